// The splash and about windows: their controls, pictures and the texts they
// take from the program file's version values and CRC; plus the screenshot
// renderer (disabled unless asked for).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/fAbout.h"
#include "app/fSplash.h"
#include "common/FileVersion.h"
#include "support/FormChecks.h"

namespace {

using FormChecks::find;

QString labelText(QWidget *root, const char *name)
{
    auto *label = find<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

// The test program itself carries the version values of the build.
QString programFile()
{
    return QCoreApplication::applicationFilePath();
}

// A file without a version block whose CRC-32 is the standard check value.
class PlainFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("123456789");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.bin");
};

TEST(SplashForm, IsABorderlessFixedWindowWithItsPictureAndTexts)
{
    TfrmSplashTandeo splash(nullptr, programFile());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(splash.size(), QSize(386, 412));
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());

    auto *picture = find<QLabel>(&splash, "imgSplash");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull()); // the JPEG decodes from the resources

    const QString version = FileVersionValue(programFile(), "FileVersion");
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(labelText(&splash, "lblTitle"), "Tandeo Flow Sheet");
    EXPECT_EQ(find(&splash, "lblTitle")->accessibleName(), "Tandeo Flow Sheet version " + version);
    EXPECT_EQ(labelText(&splash, "lblVersion"), "version " + version);
    auto *statement = find<QPlainTextEdit>(&splash, "memAccessibility");
    ASSERT_NE(statement, nullptr);
    EXPECT_TRUE(statement->isReadOnly());
    EXPECT_FALSE(statement->toPlainText().isEmpty());
}

TEST_F(PlainFile, SplashOfAFileWithoutVersionValuesShowsTheBarePrefix)
{
    TfrmSplashTandeo splash(nullptr, path);
    EXPECT_EQ(labelText(&splash, "lblVersion"), "version ");
    EXPECT_EQ(find(&splash, "lblTitle")->accessibleName(), "Tandeo Flow Sheet version ");
}

TEST(SplashForm, TakesTheFocusToItsTitleWhenShown)
{
    TfrmSplashTandeo splash(nullptr, programFile());
    splash.show();
    QApplication::processEvents();
    EXPECT_EQ(splash.focusWidget(), find(&splash, "lblTitle"));
}

TEST(AboutForm, ShowsTheProgramFilesVersionValues)
{
    TfrmAboutTandeo about(nullptr, programFile());
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(about.isModal());
    const auto value = [](const char *key) {
        const QString v = FileVersionValue(programFile(), QString::fromLatin1(key));
        EXPECT_FALSE(v.isEmpty()) << key;
        return v;
    };
    EXPECT_EQ(labelText(&about, "lblCompanyName"), "Developed by the " + value("CompanyName"));
    EXPECT_EQ(labelText(&about, "lblFileDescription"), "Compiled " + value("FileDescription"));
    EXPECT_EQ(labelText(&about, "lblFileVersion"), value("FileVersion"));
    EXPECT_EQ(labelText(&about, "lblInternalName"), value("InternalName"));
    EXPECT_EQ(labelText(&about, "lblOriginalFileName"), value("OriginalFilename"));
    EXPECT_EQ(labelText(&about, "lblProductName"), value("ProductName"));
    EXPECT_EQ(labelText(&about, "lblComments"), value("Comments"));
    auto *copyright = find<QPlainTextEdit>(&about, "lblLegalCopyright");
    ASSERT_NE(copyright, nullptr);
    EXPECT_TRUE(copyright->isReadOnly());
    EXPECT_EQ(copyright->toPlainText(), value("LegalCopyright"));
    EXPECT_EQ(copyright->textCursor().position(), 0);
    EXPECT_TRUE(labelText(&about, "lblCRC").contains(QRegularExpression("^CRC: [0-9A-F]{8}$")))
        << labelText(&about, "lblCRC").toStdString();
    auto *picture = find<QLabel>(&about, "imgAbout");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());

    // The product's name and the file's name are shown once each: the
    // internal name, the product's name again, is left out.
    ASSERT_EQ(value("InternalName"), value("ProductName"));
    EXPECT_TRUE(find<QLabel>(&about, "lblInternalName")->isHidden());
    int productLines = 0;
    int fileLines = 0;
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        if (label->isHidden())
            continue;
        productLines += label->text() == value("ProductName") ? 1 : 0;
        fileLines += label->text() == value("OriginalFilename") ? 1 : 0;
    }
    EXPECT_EQ(productLines, 1);
    EXPECT_EQ(fileLines, 1);
}

TEST_F(PlainFile, AboutShowsTheCrcAsEightUpperCaseHexDigits)
{
    TfrmAboutTandeo about(nullptr, path);
    EXPECT_EQ(labelText(&about, "lblCRC"), "CRC: CBF43926");
    EXPECT_EQ(labelText(&about, "lblCompanyName"), "Developed by the ");
    EXPECT_EQ(labelText(&about, "lblFileDescription"), "Compiled ");
    EXPECT_EQ(labelText(&about, "lblFileVersion"), "");
}

TEST_F(PlainFile, AboutPadsASmallCrcWithLeadingZeros)
{
    // "a" has the CRC-32 E8B7BE43, the empty file 00000000.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    TfrmAboutTandeo about(nullptr, path);
    EXPECT_EQ(labelText(&about, "lblCRC"), "CRC: 00000000");
}

TEST(AboutForm, OkClosesIt)
{
    TfrmAboutTandeo about(nullptr, programFile());
    about.open();
    ASSERT_TRUE(about.isVisible());
    auto *ok = find<QPushButton>(&about, "btnOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
