#pragma once
// Complications filed alone ("BLIX3 COMPENT") and how the flow sheet shows
// those that belong to no entry.
#include "sim/SimProcedures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// A complication filed alone on a day without an entry: a group of the flow
// sheet of its own, an entry line without entry number, INR or dosing (counts
// "0,k", its date, who entered it) followed by its complication lines.
struct LoneComplicationGroup {
    std::string isoDate; // the complication's date, for ordering among the entries
    std::vector<std::string> lines;
};

// The patient's complications that belong to no entry, oldest first.
std::vector<LoneComplicationGroup> LoneComplicationGroups(Session &s, std::int64_t dfn);

// The flow sheet's lines: the entries' groups in the order the entries were
// made, with each lone complication just before the first entry dated after
// it. The client takes the dosing, the outside lab and the status of the
// visit to come from the last group, so a lone complication dated after the
// last entry goes just before that entry, never after it.
std::vector<std::string> MergeLoneComplications(std::vector<std::vector<std::string>> entryGroups,
                                                const std::vector<std::string> &entryIsoDates,
                                                const std::vector<LoneComplicationGroup> &lone);

// The complication lines of one complication: "Date of complication: " and
// its date, then one line per item that is not blank.
std::vector<std::string> ComplicationLines(const Session &s, const std::string &isoDate, const std::string &items);

} // namespace sim
