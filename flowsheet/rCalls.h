#pragma once
// The flow sheet's and the encounter's calls to the server in screen text:
// parameters go out through the typed values of the call helpers (a QString is
// sent in Windows-1252), result lines come back as QString from Windows-1252.
// Every call of these windows goes through here, so this is also where calls
// are counted and timed.
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <string>

#include "broker/RpcValue.h"

// CallRpc: the result lines.
QStringList RpcLines(const std::string &name, const RpcValues &values = {});
// CallRpcLine: the first result line, empty when there is none.
QString RpcLine(const std::string &name, const RpcValues &values = {});

// A call whose one parameter is a list with the subscripts "0", "1", ... in
// element order (the layout of the record-header and entry lists): the
// result lines.
QStringList RpcLinesWithList(const std::string &name, const QStringList &elements);
// The same call with literal parameters after the list, in order.
QStringList RpcLinesWithList(const std::string &name, const QStringList &elements, const QStringList &literals);

// AppBroker's Results as they stand (the lines of the last call).
QStringList BrokerResults();
// Empties AppBroker's Results and sets its ClearParameters and ClearResults,
// so no line of one call is left over for the next.
void ResetBrokerResults();

// How many calls went through here and how long they took, from the request
// to the answer, since the last reset.
struct TRpcStatistics {
    std::int64_t Calls = 0;
    std::chrono::nanoseconds Waiting{0};
};
TRpcStatistics RpcStatistics();
void ResetRpcStatistics();
