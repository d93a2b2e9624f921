// The flow sheet's calls to the server in screen text, counted and timed.
#include "flowsheet/rCalls.h"

#include "broker/TParams.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "common/Win1252.h"

namespace {

TRpcStatistics statistics;

// Adds the call's time to the statistics whichever way the call ends.
class CallTimer {
public:
    CallTimer() : m_start(std::chrono::steady_clock::now()) {}
    ~CallTimer()
    {
        ++statistics.Calls;
        statistics.Waiting += std::chrono::steady_clock::now() - m_start;
    }
    CallTimer(const CallTimer &) = delete;
    CallTimer &operator=(const CallTimer &) = delete;

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace

QStringList BrokerResults()
{
    QStringList lines;
    if (AppBroker == nullptr)
        return lines;
    lines.reserve(static_cast<qsizetype>(AppBroker->Results.size()));
    for (const std::string &line : AppBroker->Results)
        lines.append(Win1252ToUnicode(line));
    return lines;
}

QStringList RpcLines(const std::string &name, const RpcValues &values)
{
    {
        const CallTimer timer;
        CallRpc(name, values);
    }
    return BrokerResults();
}

QStringList RpcLinesWithList(const std::string &name, const QStringList &elements)
{
    return RpcLinesWithList(name, elements, {});
}

QStringList RpcLinesWithList(const std::string &name, const QStringList &elements, const QStringList &literals)
{
    SetParam(name, {});
    TParamRecord &list = AppBroker->Param[0];
    list.Value.clear();
    list.Mult.Clear();
    list.Kind = ParamKind::List;
    for (qsizetype i = 0; i < elements.size(); ++i)
        list.Mult.Set(std::to_string(i), UnicodeToWin1252(elements[i]));
    for (qsizetype i = 0; i < literals.size(); ++i) {
        TParamRecord &literal = AppBroker->Param[int(i) + 1];
        literal.Kind = ParamKind::Literal;
        literal.Value = UnicodeToWin1252(literals[i]);
    }
    {
        const CallTimer timer;
        CallBroker();
    }
    return BrokerResults();
}

QString RpcLine(const std::string &name, const RpcValues &values)
{
    std::string line;
    {
        const CallTimer timer;
        line = CallRpcLine(name, values);
    }
    return Win1252ToUnicode(line);
}

void ResetBrokerResults()
{
    EnsureBroker();
    AppBroker->Results.clear();
    AppBroker->setClearParameters(true);
    AppBroker->setClearResults(true);
}

TRpcStatistics RpcStatistics()
{
    return statistics;
}

void ResetRpcStatistics()
{
    statistics = {};
}
