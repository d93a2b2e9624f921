#pragma once
// The time source of the inactivity timers. The program runs them on Qt's
// own timers; a test installs a manual clock, so that minutes of idleness
// pass in an instant and every tick comes exactly when it is due.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <map>

class IdleClock {
public:
    virtual ~IdleClock();
    // Starts timer afresh: it fires milliseconds from now and, unless it is
    // single-shot, every milliseconds after that. Its interval becomes
    // milliseconds.
    virtual void start(QTimer &timer, int milliseconds) = 0;
    virtual void stop(QTimer &timer) = 0;
    virtual bool isActive(const QTimer &timer) const = 0;
};

// Installs clock (nullptr: Qt's timers) and returns the one it replaces
// (nullptr for Qt's). The caller keeps ownership. Install it before the
// timers start: a timer is stopped through the clock that started it only
// while that clock is still installed.
IdleClock *SetIdleClock(IdleClock *clock);
// The clock in force: the installed one, else Qt's timers.
IdleClock &CurrentIdleClock();

// A clock that moves only when told to. Timers it starts never run on Qt's
// timers; advance() fires them, in the order they fall due, by emitting
// their timeout signal on the caller's stack.
class ManualIdleClock : public QObject, public IdleClock {
public:
    ManualIdleClock() = default;
    ~ManualIdleClock() override;
    ManualIdleClock(const ManualIdleClock &) = delete;
    ManualIdleClock &operator=(const ManualIdleClock &) = delete;

    // An interval below 1 millisecond counts as 1, so a repeating timer
    // cannot hold advance() in one instant for ever.
    void start(QTimer &timer, int milliseconds) override;
    void stop(QTimer &timer) override;
    bool isActive(const QTimer &timer) const override;

    // Milliseconds since the clock was made.
    std::int64_t now() const { return m_now; }
    // Moves time on by milliseconds (a negative value counts as 0), firing
    // every timer that falls due on the way; timers due at the same instant
    // fire in the order they were started. A handler may itself advance the
    // clock (for example from a window it shows modally); this call then goes
    // on from the time reached and never moves time back.
    void advance(std::int64_t milliseconds);
    // Milliseconds until timer next fires; -1 while it is stopped.
    std::int64_t remaining(const QTimer &timer) const;

private:
    struct Entry {
        QPointer<QTimer> timer;
        bool active = false;
        std::int64_t due = 0;
        int interval = 0;
        std::uint64_t order = 0;
    };
    std::map<const QTimer *, Entry> m_entries;
    std::int64_t m_now = 0;
    std::uint64_t m_nextOrder = 0;
};
