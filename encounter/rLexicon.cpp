// The diagnosis lookup's calls to the server's lexicon.
#include "encounter/rLexicon.h"

#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "common/WQFn.h"
#include "common/Win1252.h"

namespace {

QStringList callHelpers(const std::string &procedure, const RpcValues &values)
{
    CallRpc(procedure, values);
    QStringList lines;
    if (AppBroker != nullptr)
        for (const std::string &line : AppBroker->Results)
            lines.append(Win1252ToUnicode(line));
    return lines;
}

LexiconTransport &transport()
{
    static LexiconTransport current;
    return current;
}

QStringList call(const std::string &procedure, const RpcValues &values)
{
    return transport() ? transport()(procedure, values) : callHelpers(procedure, values);
}

} // namespace

LexiconTransport SetLexiconTransport(LexiconTransport replacement)
{
    LexiconTransport previous = std::move(transport());
    transport() = std::move(replacement);
    return previous;
}

QString LexiconFrequency(const QString &searchText)
{
    const QStringList lines = call("WQWLEX GETFREQ", {searchText});
    return lines.isEmpty() ? QString() : lines.first();
}

QStringList LexiconSearch(const QString &searchText, double visitDate, bool extended, bool UseICD10)
{
    if (extended && UseICD10)
        return call("WQWLEX GETI10DX", {searchText, visitDate});
    return call("RODAREVU4 LEX", {searchText, "ICD", visitDate, int(extended ? 1 : 0), true});
}

QString LexiconCode(int lexIEN, double visitDate)
{
    const QStringList lines = call("RODAREVU LEXCODE", {lexIEN, "ICD", visitDate});
    return lines.isEmpty() ? QString() : Piece(lines.first(), u'^', 1);
}
