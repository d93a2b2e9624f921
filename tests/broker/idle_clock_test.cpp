// The manual clock that drives the idle timers in tests: timers fire in the
// order they fall due, re-arm like Qt's, obey handlers that stop or restart
// them, and a handler may advance the clock itself.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "broker/IdleClock.h"

namespace {

// One firing as the tests compare it: the timer's name and the manual clock's time at that moment,
// so a whole run can be checked as one vector.
struct Fired {
    std::string name;
    std::int64_t at;
    bool operator==(const Fired &other) const { return name == other.name && at == other.at; }
};

// Lets a failed vector comparison print entries such as fast@200 instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Fired &f)
{
    return out << f.name << "@" << f.at;
}

class ManualClockTest : public ::testing::Test {
protected:
    // Logs each timeout of the timer. The handler reads the clock while it runs, so the entry
    // holds the time the timer fell due, not the target of the advance. The name is captured by
    // value because the caller's string is gone by then.
    void record(QTimer &timer, const std::string &name)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, name] { fired.push_back({name, clock.now()}); });
    }

    ManualIdleClock clock;
    std::vector<Fired> fired;
};

TEST_F(ManualClockTest, FiresTimersInDueOrderAndRearmsRepeatingOnes)
{
    QTimer slow;
    QTimer fast;
    QTimer once;
    once.setSingleShot(true);
    record(slow, "slow");
    record(fast, "fast");
    record(once, "once");
    // The order of the starts matters for ties: fast and once both fall due at 200, and fast,
    // started first, is expected first.
    clock.start(slow, 300);
    clock.start(fast, 200);
    clock.start(once, 200);

    clock.advance(650);

    // At 600 slow comes before fast: it was started earlier and also re-armed earlier, at 300
    // against 400.
    const std::vector<Fired> expected{{"fast", 200}, {"once", 200}, {"slow", 300},
                                      {"fast", 400}, {"slow", 600}, {"fast", 600}};
    EXPECT_EQ(fired, expected);
    // The clock ends at the target of the advance, not at the last firing at 600.
    EXPECT_EQ(clock.now(), 650);
    EXPECT_FALSE(clock.isActive(once));
    // Fast last fired at 600 and is due again at 800, which leaves 150 from 650.
    EXPECT_EQ(clock.remaining(fast), 150);
    EXPECT_EQ(slow.interval(), 300);
    EXPECT_FALSE(slow.isActive()) << "a manual timer never runs on Qt's timers";
}

TEST_F(ManualClockTest, HandlerThatRestartsOrStopsItsTimerHasTheLastWord)
{
    QTimer timer;
    int ticks = 0;
    // The restart inside the first tick must replace the automatic re-arming. If the old 5000
    // period were applied after the handler, the second tick would come at 10000 instead of 6000.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        fired.push_back({"tick", clock.now()});
        if (++ticks == 1)
            clock.start(timer, 1000); // first tick after 5000, then every 1000
        else if (ticks == 3)
            clock.stop(timer);
    });
    clock.start(timer, 5000);
    // Runs far past the third tick at 7000, so a timer that survived its stop would add entries.
    clock.advance(60000);

    const std::vector<Fired> expected{{"tick", 5000}, {"tick", 6000}, {"tick", 7000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.remaining(timer), -1);
}

TEST_F(ManualClockTest, NestedAdvanceGoesOnFromTheTimeReached)
{
    QTimer outer;
    QTimer inner;
    // Single shot, since a repeating timer would fall due again during the advance made by its own
    // handler.
    outer.setSingleShot(true);
    record(inner, "inner");
    QObject::connect(&outer, &QTimer::timeout, [&] {
        fired.push_back({"outer", clock.now()});
        clock.advance(2500); // as a modal window's driver would
    });
    clock.start(outer, 100);
    clock.start(inner, 1000);

    // Outer fires at 100 and its handler moves the clock on by 2500 to 2600, which fires inner at
    // 1000 and 2000. The outer advance then resumes with its target of 500 already behind it and
    // must leave the time alone.
    clock.advance(500);

    const std::vector<Fired> expected{{"outer", 100}, {"inner", 1000}, {"inner", 2000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.now(), 2600) << "time never moves back";
}

TEST_F(ManualClockTest, DestroyedTimerIsForgotten)
{
    auto timer = std::make_unique<QTimer>();
    QTimer other;
    record(other, "other");
    QObject::connect(timer.get(), &QTimer::timeout, [&] {
        fired.push_back({"doomed", clock.now()});
        timer.reset(); // a handler may destroy its own timer
    });
    clock.start(*timer, 10);
    clock.start(other, 30);
    // A clock that still held the destroyed timer would touch it again at 20, 30 and 40.
    clock.advance(45);

    const std::vector<Fired> expected{{"doomed", 10}, {"other", 30}};
    EXPECT_EQ(fired, expected);
}

TEST(IdleClockTest, InstalledClockIsInForceUntilReplaced)
{
    ManualIdleClock clock;
    IdleClock *previous = SetIdleClock(&clock);
    EXPECT_EQ(&CurrentIdleClock(), &clock);
    QTimer timer;
    CurrentIdleClock().start(timer, 50);
    EXPECT_TRUE(clock.isActive(timer));
    EXPECT_FALSE(timer.isActive());
    // The local clock must be taken out of force before it goes out of scope, or the process-wide
    // pointer would dangle.
    SetIdleClock(previous);
    EXPECT_NE(&CurrentIdleClock(), &clock);

    // Qt's own clock really starts the timer.
    CurrentIdleClock().start(timer, 50);
    EXPECT_TRUE(timer.isActive());
    CurrentIdleClock().stop(timer);
    EXPECT_FALSE(timer.isActive());
}

} // namespace
