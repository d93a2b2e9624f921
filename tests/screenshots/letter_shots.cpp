// The pictures of the two patient letters for the established demonstration patient: the letter panels on the Exit
// tab, and each letter as the preview saves it to PDF, turned into a picture of its page (pdftoppm).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

#include "DemoStartup.h"
#include "Shots.h"
#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/IdleClock.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "common/ShortDate.h"
#include "common/widgets/ReportPreview.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/startup_areas_probe.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"
#include "support/PreviewPdf.h"

namespace {

template <typename T = QWidget> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

void RenderLetters(Shots &shots)
{
    DemoStartup demo;
    TfrmZavuruzoredaz *w = demo.start(DemoEstablishedPatient);
    if (!w) {
        shots.fail(QStringLiteral("the start-up for the letters ended at stage %1").arg(demo.stage()));
        return;
    }
    w->resize(1280, 900);
    w->show();
    QCoreApplication::processEvents();
    QTemporaryDir pdfs;
    child<QTabWidget>(w, "pcMain")->setCurrentWidget(child(w, "tsExit"));
    // A return date two weeks ahead, on a weekday.
    QDate next = Today().addDays(14);
    while (next.dayOfWeek() > 5)
        next = next.addDays(1);
    child<QDateEdit>(w, "dtpNextApp")->setDate(next);

    child<QPushButton>(w, "btnMA")->click();
    child<QPlainTextEdit>(w, "memMA")
        ->setPlainText(QStringLiteral("Please have your INR drawn at the lab before your visit.\n"
                                      "Keep taking 5 mg every day until we talk.\n"
                                      "Bring all of your medicine bottles with you.\n"
                                      "Call us if you notice unusual bruising or bleeding.\n"
                                      "Tell us about any new medicines or antibiotics.\n"
                                      "Avoid big changes in the greens you eat.\n"
                                      "If you cannot keep this appointment, please call us."));
    QCoreApplication::processEvents();
    shots.grab(w, QStringLiteral("letters-missed-appointment-panel"));
    const QString missed = pdfs.filePath(QStringLiteral("missed.pdf"));
    if (ClickAndSavePreviewAsPdf(child<QPushButton>(w, "btnMAPreview"), missed))
        shots.savePdfPage(missed, QStringLiteral("letter-missed-appointment"));
    else
        shots.fail(QStringLiteral("the missed appointment letter was not saved as PDF"));

    // A changed weekly schedule with half tablets, put in through the
    // dosing group as the clinician does.
    child<QPushButton>(w, "btnDD")->click();
    const char *days[] = {"edtCTSun", "edtCTMon", "edtCTTue", "edtCTWed", "edtCTThu", "edtCTFri", "edtCTSat"};
    const char *tablets[] = {"1.5", "1", "1", "1.5", "1", "1", "0.5"};
    const char *mgDays[] = {"edtCMSun", "edtCMMon", "edtCMTue", "edtCMWed", "edtCMThu", "edtCMFri", "edtCMSat"};
    const char *milligrams[] = {"7.5", "5", "5", "7.5", "5", "5", "2.5"};
    for (int d = 0; d < 7; ++d) {
        child<QLineEdit>(w, days[d])->setText(QString::fromLatin1(tablets[d]));
        child<QLineEdit>(w, mgDays[d])->setText(QString::fromLatin1(milligrams[d]));
    }
    child<QPushButton>(w, "btnDD")->click();
    child<QTabWidget>(w, "pcMain")->setCurrentWidget(child(w, "tsExit"));

    child<QPushButton>(w, "btnCV")->click();
    child<QRadioButton>(w, "rbMC")->setChecked(true);
    child<QCheckBox>(w, "ckbTake")->setChecked(true);
    child<QLineEdit>(w, "edtTTabs")->setText(QStringLiteral("1.5"));
    child<QPushButton>(w, "btnCVL")->click();
    QCoreApplication::processEvents();
    shots.grab(w, QStringLiteral("letters-completed-visit-panel"));
    const QString completed = pdfs.filePath(QStringLiteral("completed.pdf"));
    if (ClickAndSavePreviewAsPdf(child<QPushButton>(w, "btnCVL"), completed))
        shots.savePdfPage(completed, QStringLiteral("letter-completed-visit"));
    else
        shots.fail(QStringLiteral("the completed visit letter was not saved as PDF"));
}
