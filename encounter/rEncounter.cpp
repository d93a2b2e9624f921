// The encounter's calls to the server.
#include "encounter/rEncounter.h"

#include "broker/RpcValue.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "common/Win1252.h"

QStringList ServiceConnectionLines(const QString &patientDFN)
{
    CallRpc("RODAREVU SCDIS", {patientDFN});
    QStringList lines;
    for (const std::string &line : AppBroker->Results)
        lines.append(Win1252ToUnicode(line));
    return lines;
}

QString VisitQuestionLine(const QString &patientDFN, const QString &visitDateTime, const QString &location)
{
    return Win1252ToUnicode(CallRpcLine("RODAREVU SCSEL", {patientDFN, visitDateTime, location}));
}

void FileEncounterCall(const QStringList &parameters)
{
    RpcValues values;
    values.reserve(std::size_t(parameters.size()));
    for (const QString &parameter : parameters)
        values.emplace_back(parameter);
    CallRpc("BLIXX DOVRASET", values);
}
