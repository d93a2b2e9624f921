// Log lines of the stand-in server.
#include "sim/SimLog.h"

#include <QDateTime>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sim {
namespace {

std::mutex &outputMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The open log files by path, kept for the life of the process.
RotatingLogFile &logFile(const ServerConfig &config)
{
    static std::map<std::string, std::unique_ptr<RotatingLogFile>> files;
    auto &file = files[config.logPath];
    if (!file)
        file = std::make_unique<RotatingLogFile>(config.logPath, config.logMaxBytes);
    return *file;
}

} // namespace

std::string EscapedLogText(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 126 && c != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

void LogLine(const ServerConfig &config, std::string_view text)
{
    const WallClock now = LocalWallClock();
    const std::string line =
        (now.date.toString(Qt::ISODate) + now.time.toString(QStringLiteral(" HH:mm:ss.zzz "))).toStdString() +
        EscapedLogText(text);
    if (config.log) {
        config.log(line);
        return;
    }
    std::lock_guard<std::mutex> lock(outputMutex());
    if (!config.logPath.empty() && logFile(config).write(line))
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void LogCall(const ServerConfig &config, std::int64_t duz, std::string_view procedure, std::size_t paramCount,
             std::string_view outcome)
{
    LogLine(config, "user=" + (duz > 0 ? std::to_string(duz) : std::string("-")) + " rpc=\"" +
                        std::string(procedure.substr(0, 100)) + "\" params=" + std::to_string(paramCount) +
                        std::string(outcome));
}

RotatingLogFile::RotatingLogFile(std::string path, std::size_t maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes < 2 ? 2 : maxBytes)
{
}

RotatingLogFile::~RotatingLogFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool RotatingLogFile::open(const char *mode)
{
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(m_path.c_str(), mode);
    m_size = 0;
    if (!m_file)
        return false;
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        const long at = std::ftell(m_file);
        m_size = at > 0 ? static_cast<std::size_t>(at) : 0;
    }
    return true;
}

bool RotatingLogFile::write(std::string_view line)
{
    if (!m_file && !open("ab"))
        return false;
    const std::string_view kept = line.substr(0, m_maxBytes - 1);
    if (m_size > 0 && m_size + kept.size() + 1 > m_maxBytes) {
        std::fclose(m_file);
        m_file = nullptr;
        std::rename(m_path.c_str(), (m_path + ".1").c_str());
        if (!open("wb"))
            return false;
    }
    if (std::fwrite(kept.data(), 1, kept.size(), m_file) != kept.size() || std::fputc('\n', m_file) == EOF ||
        std::fflush(m_file) != 0)
        return false;
    m_size += kept.size() + 1;
    return true;
}

} // namespace sim
