// Sign-on throttling by client address.
#include "sim/SimThrottle.h"

namespace sim {
namespace {

constexpr std::chrono::minutes AttemptWindow{1};
// Records are swept once this many addresses are known.
constexpr std::size_t SweepAbove = 4096;

void dropBefore(std::deque<SignOnThrottle::Clock::time_point> &times, SignOnThrottle::Clock::time_point limit)
{
    while (!times.empty() && times.front() <= limit)
        times.pop_front();
}

} // namespace

SignOnThrottle::SignOnThrottle(Now now, SignOnLimits limits)
    : m_now(now ? std::move(now) : Now([] { return Clock::now(); })), m_limits(limits)
{
}

SignOnThrottle::Record &SignOnThrottle::recordOf(const std::string &address, Clock::time_point now)
{
    if (m_records.size() > SweepAbove && !m_records.count(address))
        forgetIdleRecords(now);
    Record &r = m_records[address];
    dropBefore(r.failures, now - m_limits.failureMemory);
    dropBefore(r.answered, now - AttemptWindow);
    return r;
}

void SignOnThrottle::forgetIdleRecords(Clock::time_point now)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        dropBefore(it->second.failures, now - m_limits.failureMemory);
        dropBefore(it->second.answered, now - AttemptWindow);
        if (it->second.failures.empty() && it->second.answered.empty())
            it = m_records.erase(it);
        else
            ++it;
    }
}

bool SignOnThrottle::admit(const std::string &address)
{
    const Clock::time_point now = m_now();
    std::lock_guard<std::mutex> lock(m_mutex);
    Record &r = recordOf(address, now);
    if (static_cast<int>(r.failures.size()) >= m_limits.failuresBeforeThrottle &&
        static_cast<int>(r.answered.size()) >= m_limits.attemptsPerMinute)
        return false;
    r.answered.push_back(now);
    // Only a throttled address needs more than the last few attempts.
    while (static_cast<int>(r.answered.size()) > m_limits.attemptsPerMinute)
        r.answered.pop_front();
    return true;
}

int SignOnThrottle::recordFailure(const std::string &address)
{
    const Clock::time_point now = m_now();
    std::lock_guard<std::mutex> lock(m_mutex);
    Record &r = recordOf(address, now);
    r.failures.push_back(now);
    return static_cast<int>(r.failures.size());
}

} // namespace sim
