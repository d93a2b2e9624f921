#pragma once
// The command line of tandeo-sim.
#include "sim/SimConfig.h"
#include "sim/SimDemo.h"

#include <string>
#include <vector>

namespace sim {

struct CommandLine {
    enum class Mode { Serve, CreateDemo, Help, Error };
    Mode mode = Mode::Error;
    ServerConfig server;
    DemoOptions demo;
    std::string error; // for Mode::Error
};

// Reads the arguments (without the program name). Options take their value
// as the next argument or after "=".
CommandLine ParseCommandLine(const std::vector<std::string> &args);

std::string UsageText();

} // namespace sim
