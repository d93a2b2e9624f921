// The modal-window watch of the test main: a blocking window no test scripted
// fails the test with its title and class and is closed, so the run goes on;
// announced windows and windows a test drives itself are left alone.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include "support/ModalDriver.h"
#include "support/ModalWatch.h"

namespace {

// Runs the dialog's own loop. Should the watch miss it, a backstop closes it
// well after the watch would have, so the test fails instead of hanging.
int execWithBackstop(QDialog &dialog)
{
    QTimer backstop;
    backstop.setSingleShot(true);
    QObject::connect(&backstop, &QTimer::timeout, &dialog, [&dialog] {
        ADD_FAILURE() << "the watch left \"" << dialog.windowTitle().toStdString() << "\" open";
        dialog.done(-1);
    });
    backstop.start(5000);
    return dialog.exec();
}

// A window of the program's own, named in the failure by its class.
class TfrmLookupProbe : public QDialog {
    Q_OBJECT
public:
    TfrmLookupProbe() { setWindowTitle(QStringLiteral("Lookup")); }
};

TEST(ModalWatch, AnUnscriptedWindowFailsTheTestWithItsTitleAndClassAndIsRejected)
{
    struct Case {
        std::function<QDialog *()> make;
        const char *failure;
    };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const Case cases[] = {
        {[] {
             auto *d = new QDialog;
             d->setWindowTitle(QStringLiteral("Bridging Comments"));
             return d;
         },
         "unexpected modal window \"Bridging Comments\" (QDialog) closed"},
        {[] { return new TfrmLookupProbe; }, "unexpected modal window \"Lookup\" (TfrmLookupProbe) closed"},
        {[] {
             return new QMessageBox(QMessageBox::Question, QStringLiteral("Confirm"),
                                    QStringLiteral("Delete the note?"), QMessageBox::Yes | QMessageBox::No);
         },
         "unexpected modal window \"Confirm\" (QMessageBox), text \"Delete the note?\" closed"},
        {[] {
             auto *d = new QFileDialog(nullptr, QStringLiteral("Open Layout"));
             d->setOption(QFileDialog::DontUseNativeDialog);
             return d;
         },
         "unexpected modal window \"Open Layout\" (QFileDialog) closed"},
        {[&printer] {
             auto *d = new QPrintPreviewDialog(&printer);
             d->setWindowTitle(QStringLiteral("Report Preview"));
             return d;
         },
         "unexpected modal window \"Report Preview\" (QPrintPreviewDialog) closed"},
        {[&printer] {
             auto *d = new QPrintDialog(&printer);
             d->setWindowTitle(QStringLiteral("Print"));
             return d;
         },
         "unexpected modal window \"Print\" (QPrintDialog) closed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failure);
        const std::unique_ptr<QDialog> dialog(c.make());
        int result = -2;
        EXPECT_NONFATAL_FAILURE(result = execWithBackstop(*dialog), c.failure);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST(ModalWatch, AWindowOpenedFromAScriptedOneIsCaughtOnItsOwn)
{
    ExpectModal outer(QStringLiteral("Anticoagulation Lookup"));
    QDialog lookup;
    lookup.setWindowTitle(QStringLiteral("Anticoagulation Lookup"));
    QDialog cosigner(&lookup);
    cosigner.setWindowTitle(QStringLiteral("Select Cosigner"));
    int inner = -2;
    QTimer::singleShot(0, &lookup, [&] {
        EXPECT_NONFATAL_FAILURE(inner = execWithBackstop(cosigner),
                                "unexpected modal window \"Select Cosigner\" (QDialog) closed");
        lookup.accept();
    });
    EXPECT_EQ(execWithBackstop(lookup), QDialog::Accepted);
    EXPECT_EQ(inner, QDialog::Rejected);
    EXPECT_EQ(outer.seen(), 1);
}

TEST(ExpectModal, LetsTheTestCloseTheWindowItAnnounced)
{
    ExpectModal preview(QStringLiteral("Report Preview"));
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Report Preview"));
    for (int round = 1; round <= 2; ++round) {
        // Closed only once the watch has looked at it and let it be.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            poll.stop();
            ModalWatch::checkNow();
            dialog.accept();
        });
        poll.start(0);
        EXPECT_EQ(execWithBackstop(dialog), QDialog::Accepted);
        EXPECT_EQ(preview.seen(), round);
    }
}

TEST(ExpectModal, AWindowAnnouncedButNeverShownFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE({ ExpectModal preview(QStringLiteral("Report Preview")); },
                            "modal window \"Report Preview\" expected but never shown");
    ExpectModal optional(QStringLiteral("Report Preview"));
    optional.mayNotShow();
}

TEST(ModalWatch, LeavesAloneAModalWindowTheTestShowsAndDrivesItself)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bridging Comments"));
    dialog.open();
    QApplication::processEvents();
    ModalWatch::checkNow();
    EXPECT_TRUE(dialog.isVisible());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ModalDriver, ClaimsEveryWindowAndRejectsOneNoStepExpects)
{
    ModalDriver modals;
    modals.setUnexpectedTimeout(std::chrono::milliseconds(0));
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Select Division"));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(execWithBackstop(dialog), QDialog::Rejected),
                            "unexpected modal window \"Select Division\" (QDialog) closed");
    EXPECT_EQ(modals.unexpectedTitles(), std::vector<QString>{QStringLiteral("Select Division")});
}

} // namespace

#include "modal_watch_test.moc"
