#pragma once
// The server's own table of remote procedures: the ones it answers, and the
// ones the client is known to call that a later version of this server will
// answer (refused with "not available on this server yet" rather than
// "doesn't exist").
#include "sim/SimProcedures.h"

#include <string_view>
#include <vector>

namespace sim {

// The procedure of that exact name, or nullptr when the server does not
// answer it.
const Procedure *FindProcedure(std::string_view name);
// Every name the server answers, area by area.
std::vector<std::string_view> AnsweredProcedureNames();

// The names the client calls that this server does not answer yet.
std::vector<std::string_view> LaterProcedureNames();
bool IsLaterProcedure(std::string_view name);

} // namespace sim
