#pragma once
// A scripted stand-in for the sign-on windows' calls: answers each procedure
// from a queue and records what was asked.
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "broker/SignonCall.h"

class FakeSignonServer {
public:
    struct Call {
        std::string procedure;
        std::vector<std::string> literals;
    };

    FakeSignonServer &answer(const std::string &procedure, std::vector<std::string> lines)
    {
        m_answers[procedure].push_back(std::move(lines));
        return *this;
    }

    SignonCall call()
    {
        return [this](const std::string &procedure, const std::vector<std::string> &literals) {
            m_calls.push_back({procedure, literals});
            // Answers in the order given; the last one stands once they are used up.
            auto &queue = m_answers[procedure];
            if (!queue.empty()) {
                m_last[procedure] = queue.front();
                queue.pop_front();
            }
            return m_last[procedure];
        };
    }

    const std::vector<Call> &calls() const { return m_calls; }
    std::vector<Call> callsTo(const std::string &procedure) const
    {
        std::vector<Call> found;
        for (const auto &c : m_calls)
            if (c.procedure == procedure)
                found.push_back(c);
        return found;
    }

private:
    std::map<std::string, std::deque<std::vector<std::string>>> m_answers;
    std::map<std::string, std::vector<std::string>> m_last;
    std::vector<Call> m_calls;
};
