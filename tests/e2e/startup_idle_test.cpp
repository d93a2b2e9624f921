// The idle time-out of the real main window: before the record is locked it
// ends the program at once; afterwards the countdown warns, and running out
// closes the window (which releases the lock); input restarts the period.
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "broker/windows/fSignon.h"
#include "broker/windows/fTimeout.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

class StartupIdleTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        SetIdleClock(&clock);
        m_previousSound = SetCountdownSound([this] { ++sounds; });
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        SetCountdownSound(m_previousSound);
    }
    std::int64_t remaining() const { return clock.remaining(*IdleWatchTimer()); }

    ManualIdleClock clock;
    int sounds = 0;

private:
    CountdownSound m_previousSound;
};

// The pharmacist's time-out on the demo server.
constexpr int kPeriod = 900000;

} // namespace

TEST_F(StartupIdleTest, BeforeTheLockATimeOutEndsTheProgramWithoutCountdown)
{
    // The bad-address warning is open while start-up is at stage 60.
    int stageAtWarning = 0;
    boxes.answerOthersWith([&](const ShownMessageBox &) {
        stageAtWarning = window().loadStage();
        clock.advance(kPeriod);
        return IDOK;
    });
    TfrmZavuruzoredaz &w = startFor(demo::BadAddress);

    EXPECT_EQ(stageAtWarning, 60);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_TRUE(w.GetTimedOut());
    EXPECT_EQ(sounds, 0); // no countdown window
    EXPECT_EQ(w.loadStage(), 60);
    EXPECT_EQ(callCount("BLIX1 ACDATA"), 0);
    EXPECT_EQ(callCount("BLIX1 LOCK"), 0);
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);
}

TEST_F(StartupIdleTest, TimeOutDuringTheSignOnEndsTheProgramQuietly)
{
    startServer();
    arguments({QStringLiteral("D=101")});
    ModalDriver modals;
    modals.on<TfrmSignon>([this](TfrmSignon &) { clock.advance(DefaultIdlePeriod); });

    TfrmZavuruzoredaz &w = run(nullptr);

    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_TRUE(w.GetTimedOut());
    EXPECT_EQ(w.loadStage(), 30);
    EXPECT_EQ(sounds, 0);
    EXPECT_TRUE(boxes.shown().empty()); // the user walked away: nothing to read
    EXPECT_TRUE(calls().empty());
}

TEST_F(StartupIdleTest, AfterStartUpTheCountdownRunsOutAndTheWindowCloses)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    ASSERT_EQ(IdleWatchTimer()->period(), kPeriod);
    ModalDriver modals;
    std::vector<int> counts;
    modals.on<TfrmTimeout>([&](TfrmTimeout &t) {
        counts.push_back(t.count());
        clock.advance(5000);
        counts.push_back(t.count());
        EXPECT_EQ(t.lblCount()->text(), "19");
        clock.advance(18000);
        EXPECT_TRUE(t.isVisible()); // 23 s in: showing 1
        clock.advance(1000);
    });
    clock.advance(kPeriod);
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(counts, (std::vector<int>{20, 19}));
    EXPECT_TRUE(w.GetTimedOut());
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 1); // the window was closed
    EXPECT_EQ(lockHolder(demo::Established), 0);
}

TEST_F(StartupIdleTest, EscapeInTheCountdownKeepsTheProgramRunning)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    ModalDriver modals;
    modals.on<TfrmTimeout>([](TfrmTimeout &t) { QTest::keyClick(&t, Qt::Key_Escape); });
    clock.advance(kPeriod);
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_FALSE(w.GetTimedOut());
    EXPECT_FALSE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);
    EXPECT_EQ(remaining(), kPeriod); // a fresh period
}

TEST_F(StartupIdleTest, KeyReleasesAndClicksRestartThePeriodMovesAndHeldKeysDoNot)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    w.show();
    QWidget *target = w.centralWidget();

    clock.advance(1000);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_EQ(remaining(), kPeriod - 1000);

    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(target, &repeated);
    EXPECT_EQ(remaining(), kPeriod - 1000);

    QKeyEvent released(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), false);
    QApplication::sendEvent(target, &released);
    EXPECT_EQ(remaining(), kPeriod);

    clock.advance(1000);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(remaining(), kPeriod);
}
