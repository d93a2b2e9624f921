// The pictures of the INR chart: four hundred weekly results opened on the
// latest, zoomed out and over the whole history; and the demonstration
// patients as start-up shows them against a stand-in server in this process
// (the Demographics and Flowsheet tabs of the two-year and the ten-year
// patients, the ten-year chart over its whole history, a value above the
// scale).
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QGraphicsSimpleTextItem>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Shots.h"
#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/IdleClock.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "common/ShortDate.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/startup_areas_probe.h"
#include "sim/SimDb.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"

namespace {

// Processes events until done() holds or the time is up.
bool waitFor(const std::function<bool()> &done, int milliseconds = 3000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int visibleMarks(const TfrmZavuruzoredazProbe &probe)
{
    int n = 0;
    for (const QGraphicsSimpleTextItem *mark : probe.markItems())
        n += mark->isVisible() ? 1 : 0;
    return n;
}

// Shows the window at a usual screen size and lets the chart lay itself
// out; false when it showed no marks.
bool showLaidOut(TfrmZavuruzoredaz &w, TfrmZavuruzoredazProbe &probe)
{
    w.resize(1280, 900);
    w.show();
    QCoreApplication::processEvents();
    const bool marks = waitFor([&] { return !probe.chartRefreshPending() && visibleMarks(probe) > 0; });
    QCoreApplication::processEvents();
    return marks;
}

// Turns the mouse wheel over the chart by notches (negative: zoom out).
void wheel(QChartView *view, int notches)
{
    const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

// The demonstration patients by their numbers, and the pharmacist's codes
// (given to the broker, so no sign-on window opens).
constexpr int Established = 101;
constexpr int LongHistory = 109;
constexpr char PharmacistCodes[] = "PHARM1234;PHARM.5678";

// A fresh demonstration store served on a free loopback port, and the main
// window's start-up for one patient against it.
class DemoStartup {
public:
    explicit DemoStartup(Shots &shots) : m_shots(shots)
    {
        m_dbPath = m_dir.filePath(QStringLiteral("demo.db")).toStdString();
        sim::DemoOptions options;
        options.path = m_dbPath;
        options.variant = "standard";
        sim::CreateDemoDatabase(options);
    }
    ~DemoStartup()
    {
        m_window.reset();
        StopIdleWatch();
        SetIdleClock(nullptr);
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
        SetSignOnProcedure({});
        if (m_server)
            m_server->stop();
    }

    // Changes the store before the server starts.
    void sql(const std::string &statement, const std::vector<sim::DbValue> &values = {})
    {
        sim::Db db(m_dbPath, sim::Db::OpenMode::ExistingOnly);
        db.exec(statement, values);
    }

    // Starts the server and the window for the patient and shows it on the
    // Demographics tab; nullptr (reported) when start-up did not finish.
    TfrmZavuruzoredaz *show(int dfn)
    {
        if (!m_server) {
            sim::ServerConfig config;
            config.dbPath = m_dbPath;
            config.port = 0;
            config.log = [](std::string_view) {}; // the pictures are the output
            m_server = std::make_unique<sim::SimServer>(config);
            m_server->start();
        }
        SetProgramArguments({QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + QString::number(m_server->port()),
                             QStringLiteral("D=") + QString::number(dfn)});
        EnsureBroker();
        AppBroker->AccessVerifyPreset = PharmacistCodes;
        m_window = std::make_unique<TfrmZavuruzoredaz>();
        m_window->FormCreate();
        if (m_window->loadStage() != 99) {
            m_shots.fail(
                QStringLiteral("the start-up for patient %1 ended at stage %2").arg(dfn).arg(m_window->loadStage()));
            return nullptr;
        }
        m_probe = std::make_unique<TfrmZavuruzoredazProbe>(TfrmZavuruzoredazProbe{*m_window});
        if (!showLaidOut(*m_window, *m_probe))
            m_shots.fail(QStringLiteral("the chart of patient %1 shows no marks").arg(dfn));
        return m_window.get();
    }

    TfrmZavuruzoredazProbe &probe() { return *m_probe; }

    // Pictures of the Demographics tab, the Flowsheet tab with the last
    // entry chosen, and the complications of the last entry that has some.
    void saveTabs(const QString &name)
    {
        TfrmZavuruzoredazProbe &p = *m_probe;
        m_shots.grab(m_window.get(), name + QStringLiteral("-demographics"));
        p.find<QTabWidget>("pcMain")->setCurrentWidget(p.find("tsFlow"));
        QTableWidget *grid = p.find<QTableWidget>("stgAC");
        // The last entry chosen, as a click on its row would.
        const int last = grid->rowCount() - 1;
        grid->setCurrentCell(last, 0);
        p.stgACSelectCell(0, last + 1);
        m_shots.grab(m_window.get(), name + QStringLiteral("-flowsheet"));
        for (int r = last; r >= 0; --r) {
            if (grid->item(r, TfrmZavuruzoredaz::ColComp)->text() == QLatin1String(" *")) {
                grid->setCurrentCell(r, TfrmZavuruzoredaz::ColComp);
                p.stgACSelectCell(TfrmZavuruzoredaz::ColComp, r + 1);
                m_shots.grab(m_window.get(), name + QStringLiteral("-flowsheet-complications"));
                break;
            }
        }
        p.find<QTabWidget>("pcMain")->setCurrentWidget(p.find("tsDem"));
    }

private:
    Shots &m_shots;
    QTemporaryDir m_dir;
    std::string m_dbPath;
    std::unique_ptr<sim::SimServer> m_server;
    std::unique_ptr<TfrmZavuruzoredaz> m_window;
    std::unique_ptr<TfrmZavuruzoredazProbe> m_probe;
};

std::string isoDaysAgo(int days)
{
    return Today().addDays(-days).toString(Qt::ISODate).toStdString();
}

} // namespace

void RenderChartView(Shots &shots)
{
    TfrmZavuruzoredaz window;
    TfrmZavuruzoredazProbe probe{window};
    // Four hundred results a week apart, values between 1.5 and 3.4, and
    // one above the scale.
    for (int i = 0; i < 400; ++i)
        probe.AddINRPoint(QString::number(1.5 + (i * 7 % 20) / 10.0, 'f', 1), QString::number(1000 + 7 * i),
                          QStringLiteral("w%1").arg(i), true);
    probe.AddINRPoint("9.4", QString::number(1000 + 7 * 398 + 3), "w398b", true);
    probe.SetINRChartTitle("2.0-3.0");
    window.resize(1280, 900);
    window.show();
    auto *view = probe.find<QChartView>("chrtINR");
    if (!waitFor([&] { return !probe.chartRefreshPending() && view->chart()->plotArea().width() > 100; }))
        shots.fail(QStringLiteral("the chart of four hundred results was not laid out"));
    shots.grab(view, "chart-400-points-latest");
    wheel(view, -3);
    shots.grab(view, "chart-400-points-zoomed-out");
    probe.showWholeINRHistory();
    shots.grab(view, "chart-400-points-whole-history");
}

void RenderDemoPatients(Shots &shots)
{
    {
        DemoStartup demo(shots);
        if (demo.show(Established))
            demo.saveTabs("chart-101-two-years");
    }
    {
        DemoStartup demo(shots);
        if (TfrmZavuruzoredaz *w = demo.show(LongHistory)) {
            demo.saveTabs("chart-109-ten-years");
            demo.probe().showWholeINRHistory();
            shots.grab(w, "chart-109-ten-years-whole-history");
        }
    }
    // The Pt Preferences tab as an established patient's record fills it.
    {
        DemoStartup demo(shots);
        if (TfrmZavuruzoredaz *w = demo.show(Established)) {
            demo.probe().find<QTabWidget>("pcMain")->setCurrentWidget(demo.probe().find("tsUp"));
            shots.grab(w, "prefs-101-pt-preferences");
        }
    }
    {
        DemoStartup demo(shots);
        demo.sql("INSERT INTO lab_results (dfn, test, value, collected) VALUES (101, 'INR', '9.4', ?)",
                 {isoDaysAgo(3) + "T08:30:00"});
        if (TfrmZavuruzoredaz *w = demo.show(Established))
            shots.grab(w, "chart-101-above-scale-demographics");
    }
}

// Edit mode with the established patient's last entry chosen, and the
// Utilities tab's results for the demonstration clinic.
void RenderEditAndUtilities(Shots &shots)
{
    {
        DemoStartup demo(shots);
        if (TfrmZavuruzoredaz *w = demo.show(Established)) {
            auto &probe = demo.probe();
            probe.find<QTabWidget>("pcMain")->setCurrentWidget(probe.find("tsFlow"));
            probe.find<QPushButton>("btnEdit")->click();
            auto *grid = probe.find<QTableWidget>("stgAC");
            emit grid->cellPressed(grid->rowCount() - 1, 1);
            shots.grab(w, "edit-101-entry-chosen");
        }
    }
    {
        DemoStartup demo(shots);
        if (TfrmZavuruzoredaz *w = demo.show(Established)) {
            auto &probe = demo.probe();
            probe.find<QTabWidget>("pcMain")->setCurrentWidget(probe.find("tsSTAT"));
            probe.find<QPushButton>("btnXPC")->click();
            shots.grab(w, "utilities-percent-in-goal");
            probe.find<QPushButton>("btnTWeek")->click();
            shots.grab(w, "utilities-45-day-load");
            probe.find<QPushButton>("btnLost")->click();
            shots.grab(w, "utilities-lost-to-follow-up");
            probe.find<QPushButton>("btnUnlock")->click();
            shots.grab(w, "utilities-unlock-list");
        }
    }
}
