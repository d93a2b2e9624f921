#pragma once
// The server's log: one line per call (time, user, procedure, number of
// parameters) and a line per connection event. Parameter values and results
// are never written, so no code or other secret reaches the log.
#include "sim/SimConfig.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sim {

void LogLine(const ServerConfig &config, std::string_view text);
void LogCall(const ServerConfig &config, std::int64_t duz, std::string_view procedure, std::size_t paramCount,
             std::string_view outcome = {});

} // namespace sim
