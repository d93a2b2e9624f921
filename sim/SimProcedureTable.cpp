// The procedures the stand-in server answers, and those it leaves for later.
#include "sim/SimProcedureTable.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

auto answeredTables()
{
    return std::array{BrokerProcedures(), StartupProcedures(),
                      // patient preferences and the record-header save
                      HeaderProcedures(),
                      // encounter questions and filing
                      EncounterProcedures(),
                      // complications
                      ComplicationProcedures(),
                      // diagnosis lookup
                      LexiconProcedures(),
                      // visit completion
                      CompletionProcedures(),
                      // progress notes and consults
                      NoteProcedures(),
                      // entry edit, reminders and the clinic utilities
                      UtilityProcedures()};
}

// Called by the client's other windows; not answered here yet.
constexpr std::string_view LaterNames[] = {
    // cosigner and ordering provider
    "HOB REQUIRES COSIGNATURE",
    "WQWTPP GETCOS",
    "WQWTPP GETDCOS",
};

} // namespace

const Procedure *FindProcedure(std::string_view name)
{
    for (const auto &table : answeredTables())
        for (const Procedure &p : table)
            if (p.name == name)
                return &p;
    return nullptr;
}

std::vector<std::string_view> AnsweredProcedureNames()
{
    std::vector<std::string_view> names;
    for (const auto &table : answeredTables())
        for (const Procedure &p : table)
            names.push_back(p.name);
    return names;
}

std::vector<std::string_view> LaterProcedureNames()
{
    return {std::begin(LaterNames), std::end(LaterNames)};
}

bool IsLaterProcedure(std::string_view name)
{
    return std::find(std::begin(LaterNames), std::end(LaterNames), name) != std::end(LaterNames);
}

} // namespace sim
