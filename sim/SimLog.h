#pragma once
// The server's log: one line per call (time, user, procedure, number of
// parameters) and a line per connection event. Parameter values and results
// are never written, so no code or other secret reaches the log.
#include "sim/SimConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sim {

// Writes one line (time and text) where the configuration says. Every byte
// of text outside the printable codes 32 to 126, and the backslash, is
// written as "\x" and two hex digits, so a line stays one line of plain text
// whatever a client sent.
void LogLine(const ServerConfig &config, std::string_view text);
void LogCall(const ServerConfig &config, std::int64_t duz, std::string_view procedure, std::size_t paramCount,
             std::string_view outcome = {});

// text with the bytes escaped as LogLine writes them.
std::string EscapedLogText(std::string_view text);

// A log file bounded by size: before a line would take it past maxBytes the
// file is renamed to path + ".1" (replacing an older one) and begun afresh,
// so at most twice maxBytes is kept. A line longer than a whole file is cut.
// Not thread-safe on its own; LogLine guards the files it writes.
class RotatingLogFile {
public:
    RotatingLogFile(std::string path, std::size_t maxBytes);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile &) = delete;
    RotatingLogFile &operator=(const RotatingLogFile &) = delete;

    // False when the file cannot be written.
    bool write(std::string_view line);

private:
    bool open(const char *mode);

    std::string m_path;
    std::size_t m_maxBytes;
    std::FILE *m_file = nullptr;
    std::size_t m_size = 0;
};

} // namespace sim
