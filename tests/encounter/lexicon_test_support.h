// The lexicon calls answered from a script, for the lookup dialog's tests: every call is recorded with its
// parameter texts; answers are queued per procedure and search text.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "encounter/rLexicon.h"

struct LexiconCall {
    std::string procedure;
    std::vector<std::string> params;
};

class ScriptedLexicon {
public:
    ScriptedLexicon()
    {
        m_previous = SetLexiconTransport([this](const std::string &procedure, const RpcValues &values) {
            LexiconCall call{procedure, {}};
            for (const RpcValue &v : values)
                call.params.push_back(v.text());
            m_calls.push_back(call);
            const std::string key = procedure + "|" + (call.params.empty() ? std::string() : call.params[0]);
            auto it = m_answers.find(key);
            if (it == m_answers.end() || it->second.empty())
                return procedure == "WQWLEX GETFREQ" ? QStringList{"3"} : QStringList{"-1^No matches found."};
            QStringList lines = it->second.front();
            if (it->second.size() > 1)
                it->second.pop_front();
            return lines;
        });
    }
    ~ScriptedLexicon() { SetLexiconTransport(m_previous); }
    ScriptedLexicon(const ScriptedLexicon &) = delete;
    ScriptedLexicon &operator=(const ScriptedLexicon &) = delete;

    // Answers to the procedure called with that first parameter, one per
    // call; the last one stays for later calls.
    ScriptedLexicon &answer(const std::string &procedure, const std::string &first, QStringList lines)
    {
        m_answers[procedure + "|" + first].push_back(std::move(lines));
        return *this;
    }

    // The one answer from now on to the procedure with that first parameter.
    ScriptedLexicon &answerOnly(const std::string &procedure, const std::string &first, QStringList lines)
    {
        m_answers[procedure + "|" + first] = {std::move(lines)};
        return *this;
    }

    const std::vector<LexiconCall> &calls() const { return m_calls; }
    std::vector<std::string> procedures() const
    {
        std::vector<std::string> names;
        for (const LexiconCall &c : m_calls)
            names.push_back(c.procedure);
        return names;
    }
    void clear() { m_calls.clear(); }

private:
    LexiconTransport m_previous;
    std::map<std::string, std::deque<QStringList>> m_answers;
    std::vector<LexiconCall> m_calls;
};
