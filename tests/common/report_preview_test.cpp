// Report pages on paper: a PDF holds the texts as typed, the preview counts as printed only after a PDF or a print
// really started, and its print button opens "Output Options".
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>

#include "common/ReportLayer.h"
#include "common/widgets/ReportPreview.h"
#include "support/ReportScripts.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

QString escapedPage()
{
    return FillReportPage("<p>Dear {{X}}:</p><p style=\"font-family:'{{@FixedFont}}'\">{{info}}</p>",
                          {{"X", "O'Neil <Jr>"}, {"info", "A & B\r\nsecond line"}}, ReportFixedFontFamily());
}

TEST(ReportPdf, TheTextsPrintAsTypedWithTheirLineBreaks)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.pdf";
    ASSERT_TRUE(SaveReportPageAsPdf(escapedPage(), path));
    const QString text = PdfText(path);
    EXPECT_TRUE(text.contains("Dear O'Neil <Jr>:")) << text.toStdString();
    EXPECT_TRUE(text.contains("A & B\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("second line")) << text.toStdString();
}

TEST(ReportPdf, AFileThatCannotBeWrittenIsReported)
{
    QString why;
    EXPECT_FALSE(SaveReportPageAsPdf("<p>x</p>", "/nonexistent-folder/page.pdf", &why));
    EXPECT_EQ(why, "The report could not be saved as \"/nonexistent-folder/page.pdf\".");
}

TEST(ReportFonts, TheFixedPitchFamilyIsCourierNewOrTheSystemsFixedFont)
{
    const QString family = ReportFixedFontFamily();
    EXPECT_FALSE(family.isEmpty());
    if (!QFontDatabase::hasFamily("Courier New")) {
        EXPECT_EQ(family, QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
    EXPECT_TRUE(QFontInfo(QFont(family)).fixedPitch()) << family.toStdString();
}

TEST(ReportPreviewWindow, SavingAsPdfCountsAsPrinted)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/letter"; // ".pdf" is added
    ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf(path));
    EXPECT_TRUE(PreviewReportPage(nullptr, escapedPage(), "test"));
    EXPECT_EQ(script.runs(), 1);
    EXPECT_TRUE(PdfText(path + ".pdf").contains("O'Neil <Jr>"));
}

TEST(ReportPreviewWindow, ClosingThePreviewOrAFailedSaveIsNotPrinted)
{
    {
        ScriptedReportPreview script(ScriptedReportPreview::closeUnprinted());
        EXPECT_FALSE(PreviewReportPage(nullptr, escapedPage(), "test"));
    }
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf("/nonexistent-folder/letter.pdf"));
    EXPECT_FALSE(PreviewReportPage(nullptr, escapedPage(), "test"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The report could not be saved as \"/nonexistent-folder/letter.pdf\".");
    EXPECT_EQ(boxes.shown()[0].caption, "Report Preview");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
}

TEST(ReportPreviewWindow, PrintOpensOutputOptionsAndCancellingPrintsNothing)
{
    ExpectModal options("Output Options");
    QString printerSeen;
    ScriptedReportPreview script([&](QPrintPreviewDialog &preview) {
        // The page is Letter unless the printer says otherwise.
        QPrinter *p = preview.printer();
        EXPECT_EQ(p->pageLayout().pageSize().id(), QPageSize::Letter);
        QAction *print = nullptr;
        for (QAction *a : preview.findChild<QToolBar *>()->actions())
            if (a->objectName() == "printAction" || a->text().remove('&') == "Print")
                print = a;
        ASSERT_NE(print, nullptr);
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            printerSeen = dialog->windowTitle();
            dialog->reject();
        });
        print->trigger();
        EXPECT_TRUE(preview.isVisible()); // nothing printed: the preview stays
        preview.reject();
    });
    EXPECT_FALSE(PreviewReportPage(nullptr, escapedPage(), "test"));
    EXPECT_EQ(printerSeen, "Output Options");
    EXPECT_EQ(options.seen(), 1);
}

TEST(ReportPreviewWindow, PrintingFromOutputOptionsCountsAsPrinted)
{
    // Without a printer on this machine the options offer printing to a
    // file, which is enough to see the page go out through them.
    QTemporaryDir dir;
    const QString path = dir.path() + "/printed.pdf";
    ExpectModal options("Output Options");
    ScriptedReportPreview script([&](QPrintPreviewDialog &preview) {
        QAction *print = nullptr;
        for (QAction *a : preview.findChild<QToolBar *>()->actions())
            if (a->objectName() == "printAction" || a->text().remove('&') == "Print")
                print = a;
        ASSERT_NE(print, nullptr);
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *file = dialog->findChild<QLineEdit *>("filename");
            ASSERT_NE(file, nullptr);
            file->setText(path);
            dialog->accept();
        });
        print->trigger();
    });
    EXPECT_TRUE(PreviewReportPage(nullptr, escapedPage(), "test"));
    EXPECT_TRUE(PdfText(path).contains("Dear O'Neil <Jr>:"));
}

} // namespace
