// The advisory figures as users see them: the Demographics tab of the two-year and the ten-year demonstration
// patients with time in range, the two-year patient with two high INRs (the poor-control badge) and a stretch
// without laboratory results (the chart's break), its chart alone, and its dosing group after a lower dose.
#include <QChartView>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

#include "DemoStartup.h"
#include "Shots.h"
#include "common/ShortDate.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fINRChart.h"

namespace {

constexpr int kLongHistory = 109;

bool settle(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(3000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Keys as a user presses them, into a box that has the focus.
void typeInto(QLineEdit *box, const QString &keys)
{
    if (box == nullptr)
        return;
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    for (const QChar c : keys) {
        const int key = c == u'.' ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - u'0');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QCoreApplication::sendEvent(box, &release);
    }
}

std::string isoDaysAgo(int days)
{
    return Today().addDays(-days).toString(Qt::ISODate).toStdString();
}

// The window's start-up for dfn, shown at a usual screen size with its chart
// laid out; nullptr (reported) when start-up did not finish.
TfrmZavuruzoredaz *showSettled(Shots &shots, DemoStartup &demo, int dfn)
{
    TfrmZavuruzoredaz *w = demo.start(dfn);
    if (w == nullptr) {
        shots.fail(QStringLiteral("the start-up for patient %1 ended at stage %2").arg(dfn).arg(demo.stage()));
        return nullptr;
    }
    w->resize(1280, 900);
    w->show();
    TINRChart *chart = w->inrChart();
    if (!settle([&] { return !chart->refreshPending() && chart->view()->chart()->plotArea().width() > 100; }))
        shots.fail(QStringLiteral("the chart of patient %1 was not laid out").arg(dfn));
    QCoreApplication::processEvents();
    return w;
}

} // namespace

void RenderInsight(Shots &shots)
{
    {
        DemoStartup demo;
        if (TfrmZavuruzoredaz *w = showSettled(shots, demo, DemoEstablishedPatient))
            shots.grab(w, "insight-101-demographics");
    }
    {
        DemoStartup demo;
        if (TfrmZavuruzoredaz *w = showSettled(shots, demo, kLongHistory))
            shots.grab(w, "insight-109-demographics");
    }
    {
        DemoStartup demo;
        // Two INRs above 5 on the latest entries that have one, and no
        // laboratory INR for three months half a year ago.
        demo.sql("UPDATE entries SET inr = '5.6', lab_location = 'DUZE' WHERE id = (SELECT id FROM entries "
                 "WHERE dfn = 101 AND inr <> '' ORDER BY entry_number DESC LIMIT 1 OFFSET 1)");
        demo.sql("UPDATE entries SET inr = '6.2', lab_location = 'DUZE' WHERE id = (SELECT id FROM entries "
                 "WHERE dfn = 101 AND inr <> '' ORDER BY entry_number DESC LIMIT 1)");
        demo.sql("UPDATE lab_results SET value = (SELECT inr FROM entries WHERE dfn = 101 AND "
                 "entries.entry_date = substr(lab_results.collected, 1, 10) AND inr <> '') "
                 "WHERE dfn = 101 AND test = 'INR' AND collected >= ? AND EXISTS (SELECT 1 FROM entries WHERE "
                 "dfn = 101 AND entries.entry_date = substr(lab_results.collected, 1, 10) AND inr <> '')",
                 {isoDaysAgo(60)});
        demo.sql("INSERT INTO lab_results (dfn, test, value, collected) SELECT 101, 'INR', inr, entry_date || "
                 "'T08:10:00' FROM entries WHERE dfn = 101 AND inr IN ('5.6', '6.2') AND NOT EXISTS (SELECT 1 "
                 "FROM lab_results l WHERE l.dfn = 101 AND l.test = 'INR' AND substr(l.collected, 1, 10) = "
                 "entries.entry_date)");
        demo.sql("DELETE FROM lab_results WHERE dfn = 101 AND test = 'INR' AND collected BETWEEN ? AND ?",
                 {isoDaysAgo(250), isoDaysAgo(160)});
        if (TfrmZavuruzoredaz *w = showSettled(shots, demo, DemoEstablishedPatient)) {
            shots.grab(w, "insight-101-poor-control-demographics");
            shots.grab(w->inrChart()->view(), "insight-101-chart-band-and-break");
            w->findChild<QTabWidget *>(QStringLiteral("pcMain"))
                ->setCurrentWidget(w->findChild<QWidget *>(QStringLiteral("tsInfo")));
            // Half the dose on two days, as the clinician types it.
            if (auto *change = w->findChild<QPushButton *>(QStringLiteral("btnDD")))
                change->click();
            for (const char *day : {"edtCMMon", "edtCMThu"})
                typeInto(w->findChild<QLineEdit *>(QString::fromLatin1(day)), QStringLiteral("2.5"));
            QCoreApplication::processEvents();
            shots.grab(w, "insight-101-poor-control-dosing");
        }
    }
}
