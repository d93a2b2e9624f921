#include "broker/CallLog.h"

#include <deque>

namespace {
struct CallLogState {
    std::deque<CallRecord> records;
    int limit = 100;
};

CallLogState &state()
{
    static CallLogState s;
    return s;
}

const char *kindWord(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Literal:
        return "literal";
    case ParamKind::Reference:
        return "reference";
    case ParamKind::List:
        return "list";
    case ParamKind::Undefined:
        return "undefined";
    default:
        return ParamKindName(kind);
    }
}
} // namespace

CallRecord BuildCallRecordHead(const std::string &procedure, const TParams &params, const std::string &activeContext,
                               const std::string &baseContext)
{
    CallRecord record;
    record.push_back(procedure);
    if (activeContext != baseContext)
        record.push_back("Context: " + activeContext);
    record.push_back(" ");
    record.push_back(CallRecordParamsLine);
    for (int i = 0; i < params.Count(); ++i) {
        const TParamRecord *param = params.At(i);
        if (param == nullptr) {
            record.push_back(std::string(kindWord(ParamKind::Undefined)) + "\t");
            continue;
        }
        record.push_back(std::string(kindWord(param->Kind)) + "\t" + param->Value);
        if (param->Kind == ParamKind::List || param->Kind == ParamKind::Global)
            for (const auto &[subscript, value] : param->Mult.Entries())
                record.push_back("\t(" + subscript + ")=" + value);
    }
    return record;
}

void AppendCallRecordResults(CallRecord &record, const std::vector<std::string> &results)
{
    record.push_back(" ");
    record.push_back(CallRecordResultsLine);
    record.insert(record.end(), results.begin(), results.end());
}

int CallLogCount()
{
    return static_cast<int>(state().records.size());
}
int CallLogLimit()
{
    return state().limit;
}

void SetCallLogLimit(int n)
{
    if (n > 0)
        state().limit = n;
}

void AddCallLogRecord(CallRecord record)
{
    auto &s = state();
    while (!s.records.empty() && static_cast<int>(s.records.size()) >= s.limit)
        s.records.pop_front();
    s.records.push_back(std::move(record));
}

void GetCallLogEntry(std::vector<std::string> &lines, int index)
{
    const auto &s = state();
    if (index < 0 || index >= static_cast<int>(s.records.size()))
        return;
    lines = s.records[static_cast<std::size_t>(index)];
}

void ClearCallLog()
{
    state().records.clear();
}
