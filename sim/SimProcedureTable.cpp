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
                      // cosigner and ordering provider
                      CosignerProcedures()};
}

// Called by the client's other windows; not answered here yet.
constexpr std::string_view LaterNames[] = {
    // visit completion
    "BLIX1 COMPTEST",
    "BLIX1 PTENTER",
    "BLIX ORDER",
    "BLIX CONCOMP",
    // progress notes and consults
    "BLIX SIGCHECK",
    "BLIXX CONSULT",
    "HOB CREATE RECORD",
    "HOB UPDATE RECORD",
    "HOB SIGN RECORD",
    // flow-sheet entry edit and reminders
    "BLIX1 LOG",
    "BLIX2 REMIND",
    // clinic utilities
    "BLIX2 ALLGOAL",
    "BLIX2 PTAPPT",
    "BLIX2 NOACT",
    "BLIX1 GETPT",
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
