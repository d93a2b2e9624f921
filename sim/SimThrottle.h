#pragma once
// Sign-on throttling by client address: once an address has given a few
// invalid code pairs, only a few attempts a minute are answered from it, so
// that codes cannot be guessed at the speed of the network.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace sim {

struct SignOnLimits {
    // Invalid pairs remembered from one address before it is throttled.
    int failuresBeforeThrottle = 5;
    // Attempts answered from a throttled address in any minute (the
    // attempts of that minute before the throttle count too).
    int attemptsPerMinute = 6;
    // How long an invalid pair is remembered.
    std::chrono::seconds failureMemory{std::chrono::minutes(15)};
};

class SignOnThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // now: the clock (the steady clock when empty).
    explicit SignOnThrottle(Now now = {}, SignOnLimits limits = {});

    // One sign-on attempt from address: true when it is to be answered
    // (and then counted as answered), false when the address has used up the
    // attempts of the last minute.
    bool admit(const std::string &address);
    // An invalid pair from address; returns the invalid pairs remembered
    // from it now.
    int recordFailure(const std::string &address);

private:
    struct Record {
        std::deque<Clock::time_point> failures;
        std::deque<Clock::time_point> answered;
    };
    Record &recordOf(const std::string &address, Clock::time_point now);
    void forgetIdleRecords(Clock::time_point now);

    Now m_now;
    SignOnLimits m_limits;
    std::mutex m_mutex;
    std::unordered_map<std::string, Record> m_records;
};

} // namespace sim
