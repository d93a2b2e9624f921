// Log lines of the stand-in server.
#include "sim/SimLog.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>
#include <string>

namespace sim {

void LogLine(const ServerConfig &config, std::string_view text)
{
    const WallClock now = LocalWallClock();
    const std::string line =
        (now.date.toString(Qt::ISODate) + now.time.toString(QStringLiteral(" HH:mm:ss.zzz "))).toStdString() +
        std::string(text);
    if (config.log) {
        config.log(line);
        return;
    }
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void LogCall(const ServerConfig &config, std::int64_t duz, std::string_view procedure, std::size_t paramCount,
             std::string_view outcome)
{
    std::string name;
    // Keep the line one line whatever bytes the name holds.
    for (char c : procedure.substr(0, 100))
        name.push_back(static_cast<unsigned char>(c) < 32 ? '?' : c);
    LogLine(config, "user=" + (duz > 0 ? std::to_string(duz) : std::string("-")) + " rpc=\"" + name +
                        "\" params=" + std::to_string(paramCount) + std::string(outcome));
}

} // namespace sim
