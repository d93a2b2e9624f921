#pragma once
// The demonstration data of the encounter questions: which patients are service connected, their rated
// disabilities, and which visit-related questions apply to them.
#include "sim/SimDb.h"

namespace sim {

// Patients 109 (no question applies), 105 (only SC), 106 (Combat Vet) and
// 108 (every question). Patients left out have no question that applies.
void AddServiceConnectionDemo(Db &db);

} // namespace sim
