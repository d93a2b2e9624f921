#pragma once
// The call log: the last calls made through the call helpers, oldest first,
// each kept as the lines the "Broker Calls" window shows.
//
// A record: the procedure's name; "Context: " + the active context when it
// differs from the base context; " "; "Params ---..."; one line per parameter
// (kind word, tab, value; a list's entries follow as tab "(" subscript ")="
// value); " "; "Results ---..."; the result lines.
#include <string>
#include <vector>

#include "broker/TParams.h"

using CallRecord = std::vector<std::string>;

inline constexpr char CallRecordParamsLine[] =
    "Params ------------------------------------------------------------------";
inline constexpr char CallRecordResultsLine[] =
    "Results -----------------------------------------------------------------";

// Lines 1 to 5 of a record for the prepared call.
CallRecord BuildCallRecordHead(const std::string &procedure, const TParams &params, const std::string &activeContext,
                               const std::string &baseContext);
// Lines 6 to 8: " ", the results heading and the result lines.
void AppendCallRecordResults(CallRecord &record, const std::vector<std::string> &results);

int CallLogCount();
int CallLogLimit();
// n is taken only when it is above 0.
void SetCallLogLimit(int n);
// Adds a record at the end after dropping the oldest ones while the log holds
// CallLogLimit records or more.
void AddCallLogRecord(CallRecord record);
// lines := the record at index (0 = the oldest); nothing happens for an index
// outside the log.
void GetCallLogEntry(std::vector<std::string> &lines, int index);
// Empties the log (the end of the program; tests).
void ClearCallLog();
