// The procedures the stand-in server answers, and those it leaves for later.
#include "sim/SimProcedureTable.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

std::array<std::span<const Procedure>, 3> answeredTables()
{
    return {BrokerProcedures(), StartupProcedures(), LexiconProcedures()};
}

// Called by the client's other windows; not answered here yet.
constexpr std::array<std::string_view, 25> LaterNames = {
    // patient preferences
    "BLIX APPTMTCH",
    "BLIX1 TERASE",
    // complications
    "BLIX3 COMPENT",
    // visit completion
    "BLIX1 COMPTEST",
    "BLIX1 ADDTOP",
    "BLIX1 PTENTER",
    "BLIX ORDER",
    "BLIX CONCOMP",
    // progress notes and consults
    "BLIX SIGCHECK",
    "BLIXX CONSULT",
    "HOB CREATE RECORD",
    "HOB UPDATE RECORD",
    "HOB SIGN RECORD",
    // cosigner and ordering provider
    "HOB REQUIRES COSIGNATURE",
    "WQWTPP GETCOS",
    "WQWTPP GETDCOS",
    // flow-sheet entry edit and reminders
    "BLIX1 LOG",
    "BLIX2 REMIND",
    // clinic utilities
    "BLIX2 ALLGOAL",
    "BLIX2 PTAPPT",
    "BLIX2 NOACT",
    "BLIX1 GETPT",
    // encounter data
    "RODAREVU SCSEL",
    "RODAREVU SCDIS",
    "BLIXX DOVRASET",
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
    return {LaterNames.begin(), LaterNames.end()};
}

bool IsLaterProcedure(std::string_view name)
{
    return std::find(LaterNames.begin(), LaterNames.end(), name) != LaterNames.end();
}

} // namespace sim
