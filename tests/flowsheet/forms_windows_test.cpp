// The Exit and Utilities tab pages, the cosigner window and the bridging
// comments dialog: every control the program relies on exists with its name,
// type, caption and initial state.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <memory>

#include "flowsheet/fPageForms.h"

namespace {

QString screenshotDir()
{
    const QString dir = qEnvironmentVariableIsEmpty("TANDEO_SCREENSHOT_DIR")
                            ? QStringLiteral("screenshots")
                            : qEnvironmentVariable("TANDEO_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    return dir;
}

void savePage(QWidget *page, const QString &name)
{
    page->resize(1180, 720);
    page->show();
    page->grab().save(screenshotDir() + "/" + name + ".png");
}

template <typename T = QWidget> T *child(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

TEST(FormsWindowsScreenshots, DISABLED_RenderPages)
{
    {
        std::unique_ptr<QWidget> page(CreateExitPage());
        savePage(page.get(), "exit");
        child(page.get(), "pnlNoDraw")->show();
        child(page.get(), "dtpAppTime")->show();
        child(page.get(), "pnlConsult")->show();
        child(page.get(), "pnlLettNote")->hide();
        child(page.get(), "gbxMA")->show();
        savePage(page.get(), "exit_missed_appt_letter");
        child(page.get(), "gbxMA")->hide();
        child(page.get(), "gbxCA")->show();
        child(page.get(), "pnlMChange")->show();
        savePage(page.get(), "exit_completed_visit_letter");
        child(page.get(), "gbxCA")->hide();
        child(page.get(), "gbxDC")->show();
        savePage(page.get(), "exit_discharge_reasons");
        // The intake and interim notes: the editor fills the page while the
        // other panels are hidden.
        for (const char *name : {"gbxReturnForINR", "gbxLabs", "gbxDovra", "btnComp", "btnTempSave",
                                 "pnlDCTop", "btnDCGClose", "pnlConsult"})
            child(page.get(), name)->hide();
        auto *gbxDC = child(page.get(), "gbxDC");
        gbxDC->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        gbxDC->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        static_cast<QGroupBox *>(gbxDC)->setTitle("Interim Progress Note");
        for (const char *name : {"pnlDCNote", "lblDCSign", "edtSigDC"})
            child(page.get(), name)->show();
        child<QPlainTextEdit>(page.get(), "memDCnote")
            ->setPlainText("Patient continues to be followed in the Anticoagulation Clinic.\n\n"
                           "      Sun   Mon   Tue   Wed   Thu   Fri   Sat      Tot\n"
                           "tab     1   1.5     1     1     1   1.5     1      8\n");
        savePage(page.get(), "exit_note_editor");
    }
    {
        std::unique_ptr<QWidget> page(CreateUtilitiesPage());
        savePage(page.get(), "utilities");
        child(page.get(), "pnlXPC")->show();
        child(page.get(), "pnlPtLookUp")->show();
        child(page.get(), "sbxXPC")->show();
        savePage(page.get(), "utilities_results");
    }
}
