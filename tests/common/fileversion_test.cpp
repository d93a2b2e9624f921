// Version values embedded by the build and read back from a program file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "common/FileVersion.h"

extern "C" const char TandeoVersionBlock[];

namespace {

TEST(FileVersionValue, ReadsTheBuildValuesBackFromThisProgramFile)
{
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(FileVersionValue(self, QStringLiteral("CompanyName")), QStringLiteral("Pandrel"));
    EXPECT_EQ(FileVersionValue(self, QStringLiteral("ProductName")), QStringLiteral("Tandeo"));
    const QString version = FileVersionValue(self, QStringLiteral("FileVersion"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$")).match(version).hasMatch())
        << version.toStdString();
    for (const QString &key : StandardVersionKeys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(FileVersionValue(self, key).isEmpty());
        EXPECT_EQ(FileVersionValue(self, key), EmbeddedVersionValue(key));
    }
    // Names are matched as the platform's version resources match them.
    EXPECT_EQ(FileVersionValue(self, QStringLiteral("companyname")), QStringLiteral("Pandrel"));
    EXPECT_EQ(FileVersionValue(self, QStringLiteral("NoSuchKey")), QString());
    EXPECT_EQ(FileVersionValue(self, QString()), QString());
}

class VersionBlockFile : public ::testing::Test {
protected:
    QString write(const std::string &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("program%1").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // The opening marker, copied from this program's own block.
    static std::string marker() { return {TandeoVersionBlock, std::strlen(TandeoVersionBlock) + 1}; }

    static std::string pair(const std::string &name, const std::string &value)
    {
        return name + std::string(1, '\0') + value + std::string(1, '\0');
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(VersionBlockFile, IsEmptyForAFileWithoutABlock)
{
    EXPECT_EQ(FileVersionValue(write(std::string(5000, 'x')), QStringLiteral("CompanyName")), QString());
    EXPECT_EQ(FileVersionValue(write(std::string()), QStringLiteral("CompanyName")), QString());
    EXPECT_EQ(FileVersionValue(m_dir.filePath(QStringLiteral("missing")), QStringLiteral("CompanyName")), QString());
}

TEST_F(VersionBlockFile, TheFirstTranslationSelectsTheTable)
{
    const std::string block = std::string(100, '\x7f') + marker() + pair("\\VarFileInfo\\Translation", "041D04B0") +
                              pair("\\VarFileInfo\\Translation", "040904E4") +
                              pair("\\StringFileInfo\\040904E4\\CompanyName", "Wrong") +
                              pair("\\StringFileInfo\\041D04B0\\CompanyName", "Right") + std::string(1, '\0') +
                              pair("\\StringFileInfo\\041D04B0\\Comments", "after end");
    const QString path = write(block);
    EXPECT_EQ(FileVersionValue(path, QStringLiteral("CompanyName")), QStringLiteral("Right"));
    EXPECT_EQ(FileVersionValue(path, QStringLiteral("Comments")), QString());
}

TEST_F(VersionBlockFile, ATruncatedBlockGivesEmptyValues)
{
    const std::string block = marker() + pair("\\VarFileInfo\\Translation", "040904E4") +
                              "\\StringFileInfo\\040904E4\\CompanyName" + std::string(1, '\0') + "Pand";
    EXPECT_EQ(FileVersionValue(write(block), QStringLiteral("CompanyName")), QString());
    EXPECT_EQ(FileVersionValue(write(marker()), QStringLiteral("CompanyName")), QString());
}

} // namespace
