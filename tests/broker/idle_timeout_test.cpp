// The process-wide idle timer as the main window uses it: what input restarts
// the period, the time-out without the countdown while loading, the countdown
// afterwards, the time-out closing a modal window, and the watch's lifecycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <vector>

#include "broker/IdleClock.h"
#include "broker/windows/IdleTimeout.h"
#include "broker/windows/fTimeout.h"
#include "support/ModalDriver.h"

namespace {

// Stands in for the main window: the condition and action it registers, and
// its start-up stage.
class StandInMainWindow : public QWidget {
public:
    // Below 70 TimeoutCondition returns true and the time-out acts at once; from 70 on the
    // countdown comes first. The default of 10 keeps the countdown out of tests that don't set it.
    int LoadStage = 10;
    int conditionCalls = 0;
    int actionCalls = 0;
    // When set, the action stops the watch from inside the watch's own callback.
    bool stopWatchOnAction = false;

    bool TimeoutCondition()
    {
        ++conditionCalls;
        return LoadStage < 70;
    }
    void TimeOutAction()
    {
        ++actionCalls;
        if (stopWatchOnAction)
            StopIdleWatch(); // as ending the program does
        // Closing only hides the window, so tests can see the action in isVisible and show the
        // window again afterwards.
        close();
    }

protected:
    // Takes the keys so that test key events are accepted.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent *event) override { event->accept(); }
};

class IdleWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousClock = SetIdleClock(&clock);
        m_previousSound = SetCountdownSound([this] { ++sounds; });
        window.resize(300, 200);
        showWindow();
    }
    void TearDown() override
    {
        // The watch goes first: its timer was started on the manual clock and its callbacks point
        // into this fixture. Several tests have already stopped it by now, so a repeated stop has
        // to be harmless.
        StopIdleWatch();
        SetCountdownSound(m_previousSound);
        SetIdleClock(m_previousClock);
    }

    // Also used to reopen the window after an action has closed it. A failed assertion here leaves
    // only this helper, not the calling test.
    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
    void startWatch()
    {
        // The action comes first, then the condition. The window is passed as owner, which ties
        // both callbacks to its lifetime.
        StartIdleWatch([this] { window.TimeOutAction(); }, [this] { return window.TimeoutCondition(); }, &window);
    }

    ManualIdleClock clock;
    StandInMainWindow window;
    // A countdown adds one when it opens and one at its first tick, so 1 means it was ended early
    // and 2 that it got at least five seconds in.
    int sounds = 0;

private:
    IdleClock *m_previousClock = nullptr;
    CountdownSound m_previousSound;
};

// Sends one single mouse event, where QTest's click would send a press and a release. Delivery is
// synchronous, so the watch has seen the event before the test moves the clock. A move reports no
// buttons held.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(10, 10);
    QMouseEvent event(type, at, w->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST_F(IdleWatchTest, KeyReleasesAndMouseButtonsRestartThePeriodMovementAndHeldKeysDoNot)
{
    // One kind of input and whether it should restart the idle period.
    struct Input {
        const char *name;
        std::function<void(QWidget *)> send;
        bool restarts;
    };
    const std::vector<Input> inputs{
        {"key click", [](QWidget *w) { QTest::keyClick(w, Qt::Key_A); }, true},
        {"key release", [](QWidget *w) { QTest::keyRelease(w, Qt::Key_Shift); }, true},
        {"key pressed and held", [](QWidget *w) { QTest::keyPress(w, Qt::Key_A); }, false},
        {"auto-repeated key",
         [](QWidget *w) {
             for (int i = 0; i < 5; ++i) {
                 // Both events carry the auto-repeat flag, so this includes releases that must not
                 // count, unlike the release of a real key.
                 QTest::simulateEvent(w, true, Qt::Key_A, Qt::NoModifier, "a", true);
                 QTest::simulateEvent(w, false, Qt::Key_A, Qt::NoModifier, "a", true);
             }
         },
         false},
        {"left click", [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }, true},
        {"right button press", [](QWidget *w) { QTest::mousePress(w, Qt::RightButton); }, true},
        {"middle button release", [](QWidget *w) { sendMouse(w, QEvent::MouseButtonRelease, Qt::MiddleButton); }, true},
        {"double click", [](QWidget *w) { sendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton); }, true},
        {"wheel",
         [](QWidget *w) {
             const QPointF at(10, 10);
             QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(w, &wheel);
         },
         true},
        {"mouse movement",
         [](QWidget *w) {
             for (int x = 1; x < 200; x += 20)
                 QTest::mouseMove(w, QPoint(x, x / 2));
             // Sent directly as well, so at least one move event reaches the widget however the
             // platform treats the simulated moves.
             sendMouse(w, QEvent::MouseMove, Qt::NoButton);
         },
         false},
    };
    // Measured from the start of the watch, the input comes at 100 s. Without a restart the action
    // runs at 120 s. With one it is due at 220 s, so it is checked as absent at 120 s and at
    // 219.999 s and present 1 ms later.
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        // The action of the previous case closed the window.
        showWindow();
        window.actionCalls = 0;
        startWatch();
        clock.advance(100000);
        input.send(&window);
        clock.advance(20000); // the first period is over
        if (input.restarts) {
            EXPECT_EQ(window.actionCalls, 0);
            clock.advance(99999);
            EXPECT_EQ(window.actionCalls, 0);
            clock.advance(1); // a full period after the input
        }
        EXPECT_EQ(window.actionCalls, 1);
        EXPECT_EQ(sounds, 0);
        // Without this the next startWatch would be ignored, as a running watch keeps its first
        // registration.
        StopIdleWatch();
    }
}

TEST_F(IdleWatchTest, WhileLoadingTheTimeOutEndsTheProgramWithoutTheCountdown)
{
    window.LoadStage = 60;
    startWatch();
    EXPECT_FALSE(IdleTimedOut());
    clock.advance(119999);
    // The condition is consulted when the period ends, not before.
    EXPECT_EQ(window.conditionCalls, 0);

    clock.advance(1);

    EXPECT_EQ(window.conditionCalls, 1);
    EXPECT_EQ(window.actionCalls, 1);
    EXPECT_EQ(sounds, 0) << "no countdown window";
    EXPECT_TRUE(IdleTimedOut());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(IdleWatchTimer()->running()) << "the timer stays stopped";
    // Another hour brings no second action, so the watch does not re-arm after a time-out.
    clock.advance(3600000);
    EXPECT_EQ(window.actionCalls, 1);
}

TEST_F(IdleWatchTest, AfterLoadingTheCountdownRunsOutAndEndsTheProgram)
{
    // The lowest stage at which the condition is false, so this is the boundary for showing the
    // countdown.
    window.LoadStage = 70;
    window.stopWatchOnAction = true;
    startWatch();
    QString shownFirst;
    std::int64_t openedAt = -1;
    std::int64_t closedAt = -1;
    ModalDriver modals;
    // Runs inside the advance to 120000 below, while the countdown is open. Its own advances are
    // therefore nested, and the outer call returns only after the countdown and the action are
    // finished.
    modals.on<TfrmTimeout>([&](TfrmTimeout &w) {
        openedAt = clock.now();
        shownFirst = w.lblCount()->text();
        clock.advance(5000);
        EXPECT_EQ(w.lblCount()->text(), "19");
        // The limit of 60 s ends the loop if the window never closes, so a fault shows as a failed
        // check and not as a hang.
        while (w.isVisible() && clock.now() < openedAt + 60000)
            clock.advance(1000);
        closedAt = clock.now();
        EXPECT_EQ(window.actionCalls, 0) << "the action comes after the countdown";
    });

    clock.advance(120000);

    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(openedAt, 120000);
    EXPECT_EQ(shownFirst, "20");
    // Five seconds to the first tick, then 19 steps of one second.
    EXPECT_EQ(closedAt - openedAt, 24000);
    EXPECT_EQ(window.actionCalls, 1);
    // The result stays readable although the action has already stopped the watch.
    EXPECT_TRUE(IdleTimedOut());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(IdleWatchTimer(), nullptr) << "the action ended the watch";
}

TEST_F(IdleWatchTest, PressingTheButtonKeepsTheProgramRunningWithAFreshPeriod)
{
    window.LoadStage = 99;
    startWatch();
    ModalDriver modals;
    // Each registration serves one window: this one takes the first countdown and the next one
    // waits for the second.
    modals.on<TfrmTimeout>([&](TfrmTimeout &w) {
        clock.advance(7000);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    modals.on<TfrmTimeout>([&](TfrmTimeout &w) { QTest::mouseClick(w.cmdContinue(), Qt::LeftButton); });

    // The handler's 7000 are nested in this advance, so the clock stands at 127000 afterwards.
    clock.advance(120000);
    EXPECT_EQ(modals.pending(), 1u);
    EXPECT_FALSE(IdleTimedOut());
    EXPECT_EQ(window.actionCalls, 0);
    EXPECT_TRUE(window.isVisible());

    // Escape came 127 s in: the next period ends 120 s after that.
    clock.advance(119999);
    EXPECT_EQ(modals.pending(), 1u);
    clock.advance(1);
    EXPECT_EQ(modals.pending(), 0u);
    // Once for each expired period, at 120 s and at 247 s.
    EXPECT_EQ(window.conditionCalls, 2);
    EXPECT_FALSE(IdleTimedOut());
    EXPECT_EQ(window.actionCalls, 0);
    EXPECT_TRUE(IdleWatchTimer()->running());
}

// The period runs out while a dialog's own event loop is active. A time-out must end that loop
// too, with the dialog rejected, while a user who continues gets the dialog back and can still
// accept it.
TEST_F(IdleWatchTest, TimeOutWhileAModalWindowIsOpenClosesIt)
{
    struct Case {
        const char *name;
        int loadStage;
        bool userContinues;
        bool timedOut;
    };
    for (const Case &c : {Case{"loading: no countdown", 30, false, true}, Case{"countdown runs out", 99, false, true},
                          Case{"user continues", 99, true, false}}) {
        SCOPED_TRACE(c.name);
        showWindow();
        window.LoadStage = c.loadStage;
        window.actionCalls = 0;
        sounds = 0;
        startWatch();
        QDialog dialog(&window);
        dialog.setWindowTitle("Some Question");
        bool dialogOpenAfterCountdown = false;
        ModalDriver modals;
        // Lets the idle period end from within dialog.exec, so a countdown opens on top of the
        // dialog.
        modals.onTitle("Some Question", [&](QWidget &) { clock.advance(120000); });
        // While loading no countdown appears, so a handler for it would never be used.
        if (c.loadStage >= 70) {
            modals.on<TfrmTimeout>([&](TfrmTimeout &w) {
                if (c.userContinues)
                    w.cmdContinue()->click();
                else
                    clock.advance(24000);
                // Read after the countdown has been answered or has run out but before control
                // returns to the watch: the dialog may be closed only after that.
                dialogOpenAfterCountdown = dialog.isVisible();
            });
        }
        // A second handler for the same title, used once the countdown is gone. Without it nothing
        // would close the dialog and exec would not return.
        if (c.userContinues)
            modals.onTitle("Some Question", [&](QWidget &) { dialog.accept(); });

        const int result = dialog.exec();

        EXPECT_TRUE(modals.waitUntilDone()) << modals.pending() << " windows not seen";
        EXPECT_EQ(IdleTimedOut(), c.timedOut);
        EXPECT_EQ(window.actionCalls, c.timedOut ? 1 : 0);
        EXPECT_EQ(result, c.timedOut ? QDialog::Rejected : QDialog::Accepted);
        // None while loading, one when the user continues at once, two when the count passes its
        // first tick.
        EXPECT_EQ(sounds, c.loadStage < 70 ? 0 : c.userContinues ? 1 : 2);
        if (c.loadStage >= 70) {
            EXPECT_TRUE(dialogOpenAfterCountdown) << "the countdown opens over the dialog";
        }
        modals.allowUnused();
        // Each case needs its own registration and a fresh period.
        StopIdleWatch();
    }
}

TEST_F(IdleWatchTest, InputDuringTheCountdownDoesNotStackASecondCountdown)
{
    window.LoadStage = 99;
    startWatch();
    // With 10 s against a countdown of 24 s, a timer restarted by input would expire again while
    // the window is still open and stack a second countdown on it.
    SetIdleTimeout(10000); // shorter than the countdown
    ModalDriver modals;
    modals.on<TfrmTimeout>([&](TfrmTimeout &w) {
        // The click lands on the count label, not the button, so it is input that leaves the
        // countdown open.
        QTest::mouseClick(w.lblCount(), Qt::LeftButton);
        QTest::keyClick(w.lblCount(), Qt::Key_Shift);
        clock.advance(24000);
    });
    clock.advance(10000);
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(sounds, 2) << "one countdown only";
    EXPECT_EQ(window.actionCalls, 1);
    EXPECT_FALSE(IdleWatchTimer()->running()) << "input during the countdown left the timer stopped";
}

// The new period counts from the call: set at 60000, it would end at 360000. The key at 260000
// moves the end to 560000, which is the final time checked.
TEST_F(IdleWatchTest, SetIdleTimeoutSetsThePeriodFromNowAndAfterEachInput)
{
    SetIdleTimeout(1000); // no timer yet: no effect
    startWatch();
    clock.advance(60000);
    SetIdleTimeout(300000);
    clock.advance(200000);
    QTest::keyClick(&window, Qt::Key_Tab);
    clock.advance(299999);
    EXPECT_EQ(window.actionCalls, 0);
    clock.advance(1);
    EXPECT_EQ(window.actionCalls, 1);
    EXPECT_EQ(clock.now(), 560000);
}

TEST_F(IdleWatchTest, ANonPositivePeriodDisablesTheTimeOut)
{
    startWatch();
    SetIdleTimeout(0);
    // Input restarts a period only if there is one, so this key must not start the timer again.
    QTest::keyClick(&window, Qt::Key_A);
    clock.advance(24 * 3600 * 1000LL);
    EXPECT_EQ(window.actionCalls, 0);
    EXPECT_FALSE(IdleWatchTimer()->running());

    // A positive period brings the same watch back to life without a new StartIdleWatch.
    SetIdleTimeout(1000);
    clock.advance(1000);
    EXPECT_EQ(window.actionCalls, 1);
}

TEST_F(IdleWatchTest, ASecondStartKeepsTheFirstRegistration)
{
    startWatch();
    SetIdleTimeout(300000);
    int otherCalls = 0;
    // Its condition is always true, so if this registration had been taken, its action would run
    // without a countdown and be counted.
    StartIdleWatch([&] { ++otherCalls; }, [] { return true; });
    clock.advance(120000);
    EXPECT_EQ(window.actionCalls, 0) << "the period was not reset to 2 minutes";
    // Completes the 300000 set earlier, and the first registration's action is the one that runs.
    clock.advance(180000);
    EXPECT_EQ(window.actionCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(IdleWatchTest, StopIdleWatchEndsWatchingAndAllowsAFreshStart)
{
    startWatch();
    clock.advance(120000);
    ASSERT_TRUE(IdleTimedOut());
    StopIdleWatch();
    EXPECT_EQ(IdleWatchTimer(), nullptr);
    // The action closed the window, so it is shown again to give the key a target.
    showWindow();
    QTest::keyClick(&window, Qt::Key_A);
    clock.advance(3600000);
    EXPECT_EQ(window.actionCalls, 1);

    int otherCalls = 0;
    StartIdleWatch([&] { ++otherCalls; }, [] { return true; });
    EXPECT_FALSE(IdleTimedOut()) << "a new watch has not timed out";
    ASSERT_NE(IdleWatchTimer(), nullptr);
    // The new watch must listen for input again and start from the default period, whatever the
    // previous watch was left with.
    EXPECT_TRUE(IdleWatchTimer()->hooked());
    EXPECT_EQ(IdleWatchTimer()->period(), DefaultIdlePeriod);
    clock.advance(120000);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(window.actionCalls, 1);
}

// The owner dies before the period ends. Its condition would have returned true and skipped the
// countdown, so the countdown appearing shows that the condition is no longer asked. The time-out
// itself still counts, only without an action.
TEST_F(IdleWatchTest, CallbacksOfADestroyedOwnerAreNotCalled)
{
    int actionCalls = 0;
    {
        QObject owner;
        StartIdleWatch([&] { ++actionCalls; }, [] { return true; }, &owner);
    }
    // Without a condition the countdown is shown; it runs out.
    ModalDriver modals;
    modals.on<TfrmTimeout>([&](TfrmTimeout &) { clock.advance(24000); });
    clock.advance(120000);
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_TRUE(IdleTimedOut());
    EXPECT_EQ(actionCalls, 0);
}

// Has no fixture, so no manual clock is installed and the watch runs in real time.
TEST(IdleWatchOnQtTimersTest, ExpiresOnTheProgramsOwnTimer)
{
    // Null selects Qt's timers, and the null returned shows that earlier tests put the clock back.
    ASSERT_EQ(SetIdleClock(nullptr), nullptr) << "Qt's timers in force";
    int actionCalls = 0;
    StartIdleWatch([&] { ++actionCalls; }, [] { return true; });
    ASSERT_TRUE(IdleWatchTimer()->isActive());
    EXPECT_EQ(IdleWatchTimer()->interval(), DefaultIdlePeriod);
    // Shortens the real wait from the default period to 20 ms.
    SetIdleTimeout(20);
    QElapsedTimer waited;
    waited.start();
    // The cap of five seconds turns a watch that never expires into a failed check instead of an
    // endless loop.
    while (actionCalls == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(actionCalls, 1);
    EXPECT_TRUE(IdleTimedOut());
    EXPECT_FALSE(IdleWatchTimer()->isActive());
    StopIdleWatch();
}

} // namespace
