// The time source of the inactivity timers: Qt's timers, or a manual clock.
#include "broker/IdleClock.h"

#include <QMetaObject>

#include <algorithm>

namespace {

class QtIdleClock final : public IdleClock {
public:
    void start(QTimer &timer, int milliseconds) override { timer.start(milliseconds); }
    void stop(QTimer &timer) override { timer.stop(); }
    bool isActive(const QTimer &timer) const override { return timer.isActive(); }
};

QtIdleClock qtClock;
IdleClock *installedClock = nullptr;

} // namespace

IdleClock::~IdleClock() = default;

IdleClock *SetIdleClock(IdleClock *clock)
{
    IdleClock *previous = installedClock;
    installedClock = clock;
    return previous;
}

IdleClock &CurrentIdleClock()
{
    return installedClock ? *installedClock : qtClock;
}

ManualIdleClock::~ManualIdleClock()
{
    if (installedClock == this)
        installedClock = nullptr;
}

void ManualIdleClock::start(QTimer &timer, int milliseconds)
{
    auto found = m_entries.find(&timer);
    if (found == m_entries.end()) {
        found = m_entries.emplace(&timer, Entry{}).first;
        found->second.timer = &timer;
        const QTimer *key = &timer;
        connect(&timer, &QObject::destroyed, this, [this, key] { m_entries.erase(key); });
    }
    timer.setInterval(milliseconds);
    Entry &entry = found->second;
    entry.active = true;
    entry.interval = std::max(milliseconds, 1);
    entry.due = m_now + entry.interval;
    entry.order = m_nextOrder++;
}

void ManualIdleClock::stop(QTimer &timer)
{
    const auto found = m_entries.find(&timer);
    if (found != m_entries.end())
        found->second.active = false;
}

bool ManualIdleClock::isActive(const QTimer &timer) const
{
    const auto found = m_entries.find(&timer);
    return found != m_entries.end() && found->second.active;
}

std::int64_t ManualIdleClock::remaining(const QTimer &timer) const
{
    const auto found = m_entries.find(&timer);
    if (found == m_entries.end() || !found->second.active)
        return -1;
    return found->second.due - m_now;
}

void ManualIdleClock::advance(std::int64_t milliseconds)
{
    const std::int64_t target = m_now + std::max<std::int64_t>(milliseconds, 0);
    for (;;) {
        Entry *next = nullptr;
        for (auto &[key, entry] : m_entries) {
            if (!entry.active || !entry.timer || entry.due > target)
                continue;
            if (!next || entry.due < next->due || (entry.due == next->due && entry.order < next->order))
                next = &entry;
        }
        if (!next)
            break;
        m_now = std::max(m_now, next->due);
        // Re-armed before it fires, as Qt does: a handler that stops or
        // restarts the timer has the last word.
        if (next->timer->isSingleShot()) {
            next->active = false;
        } else {
            next->due = m_now + next->interval;
            next->order = m_nextOrder++;
        }
        const QPointer<QTimer> timer = next->timer;
        // The handler may start, stop or destroy timers: nothing of the map
        // is used after this.
        QMetaObject::invokeMethod(timer.data(), "timeout", Qt::DirectConnection);
    }
    m_now = std::max(m_now, target);
}
