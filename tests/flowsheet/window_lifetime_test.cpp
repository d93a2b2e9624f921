// Taking the main window down runs none of its handlers: the pages' last signals and events, sent while Qt deletes
// them, find no tab rule, hook or chart behind them; the chart goes first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fINRChart.h"
#include "startup_areas_probe.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

// A window shown active after start-up, with one entry in the grid and thirty
// weekly results on the chart, the chart laid out.
std::unique_ptr<TfrmZavuruzoredaz> shownWithHistory(bool clinicChosen)
{
    auto window = std::make_unique<TfrmZavuruzoredaz>();
    TfrmZavuruzoredazProbe probe{*window};
    if (clinicChosen) {
        auto *site = probe.find<TWQComboBox>("cbxSite");
        site->Items.Add(QStringLiteral("ANTICOAG CLINIC^1"));
        site->setItemIndex(0);
    }
    probe.LoadFlowsheet({"0,0|02/20/26^9^3.1^DUZE^5^37.5^^phone^^SMITH"});
    for (int i = 0; i < 30; ++i)
        probe.AddINRPoint(QStringLiteral("2.%1").arg(i % 10), QString::number(1000 + 7 * i),
                          QStringLiteral("w%1").arg(i), true);
    window->resize(1280, 900);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    probe.setLoadStage(99);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !probe.chartRefreshPending(); }, 3000));
    return window;
}

// Qt deletes the pages after this class's part of the window is gone; their
// last events and signals must reach none of its handlers, though every rule
// is armed: no clinic (a tab change would ask for one), an open dosing change
// on the Flowsheet tab (leaving it would ask to accept it). A handler reached
// then is a use after destruction, which the sanitizer build reports.
TEST(WindowLifetime, TakingTheWindowDownAsksNothing)
{
    struct Case {
        const char *name;
        bool clinicChosen;
        const char *page;
        bool dosingChangeOpen;
    } cases[] = {
        {"no clinic, on the Demographics tab", false, "tsDem", false},
        {"dosing change open, on the Flowsheet tab", true, "tsFlow", true},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TfrmZavuruzoredaz> window = shownWithHistory(c.clinicChosen);
        TfrmZavuruzoredazProbe probe{*window};
        probe.find<QTabWidget>("pcMain")->setCurrentWidget(probe.find(c.page));
        if (c.dosingChangeOpen)
            probe.find<QPushButton>("btnDD")->setText(QStringLiteral("&OK"));
        // The focus inside a page, so that it moves as the pages go.
        probe.find<QTableWidget>("stgAC")->setFocus();
        QCoreApplication::processEvents();

        ScriptedMessageBoxes boxes; // a box fails the test
        window.reset();
        for (const ShownMessageBox &box : boxes.shown())
            ADD_FAILURE() << c.name << ": " << box.describe();
    }
}

// The chart object goes first and takes its filters and connections with it;
// the view, its navigation row and the chart drawn go with the page.
TEST(WindowLifetime, TheChartEndsBeforeItsViewAndLeavesNothingBehind)
{
    std::unique_ptr<TfrmZavuruzoredaz> window = shownWithHistory(true);
    TfrmZavuruzoredazProbe probe{*window};
    QPointer<TINRChart> chart = window->inrChart();
    QPointer<QChartView> view = probe.find<QChartView>("chrtINR");
    QPointer<QScrollBar> bar = probe.find<QScrollBar>("sbINRTime");
    ASSERT_TRUE(chart && view && bar);
    bool chartGoneFirst = false;
    QObject::connect(view.data(), &QObject::destroyed, [&] { chartGoneFirst = chart.isNull(); });
    window.reset();
    EXPECT_TRUE(chartGoneFirst);
    EXPECT_TRUE(chart.isNull());
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(bar.isNull());
}

} // namespace
