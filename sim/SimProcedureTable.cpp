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
                      UtilityProcedures(),
                      // cosigner and ordering provider
                      CosignerProcedures()};
}

// Called by the client's windows but not answered here yet: none today. A
// name listed here is answered "not available on this server yet" instead
// of "doesn't exist".
constexpr std::array<std::string_view, 0> LaterNames{};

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
