// The picture of the dosing calendar for the established demonstration patient: a weekly schedule with half tablets
// put in through the dosing group, a return date three weeks ahead, and the Exit tab's "Calendar" saved as PDF
// from the report preview and turned into a picture of its page (pdftoppm).
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "DemoStartup.h"
#include "Shots.h"
#include "common/ShortDate.h"
#include "common/widgets/ReportPreview.h"
#include "flowsheet/fAnticoagulator.h"
#include "support/PreviewPdf.h"

namespace {

template <typename T = QWidget> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

void RenderCalendar(Shots &shots)
{
    DemoStartup demo;
    TfrmZavuruzoredaz *w = demo.start(DemoEstablishedPatient);
    if (!w) {
        shots.fail(QStringLiteral("the start-up for the calendar ended at stage %1").arg(demo.stage()));
        return;
    }
    w->resize(1280, 900);
    w->show();
    QCoreApplication::processEvents();
    // 7.5 mg on Sundays and Wednesdays, 2.5 mg on Saturdays, 5 mg on the other days.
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
    // A return date three weeks ahead, on a weekday.
    QDate next = Today().addDays(21);
    while (next.dayOfWeek() > 5)
        next = next.addDays(1);
    child<QDateEdit>(w, "dtpNextApp")->setDate(next);
    QCoreApplication::processEvents();

    QTemporaryDir pdfs;
    const QString pdf = pdfs.filePath(QStringLiteral("calendar.pdf"));
    if (!ClickAndSavePreviewAsPdf(child<QPushButton>(w, "btnCalendar"), pdf)) {
        shots.fail(QStringLiteral("the dosing calendar was not saved as PDF"));
        return;
    }
    shots.savePdfPage(pdf, QStringLiteral("dosing-calendar"));
}
