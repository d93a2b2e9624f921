// Response writer of the stand-in server.
#include "sim/SimResponse.h"

#include <malloc.h>

namespace sim {
namespace {

// From this size on, the heap is trimmed once the response has been sent.
constexpr std::size_t LargeResponseBytes = std::size_t(1) << 20;

void appendSegment(std::string &out, std::string_view text)
{
    if (text.size() > 255)
        text = text.substr(0, 255);
    out.push_back(static_cast<char>(static_cast<unsigned char>(text.size())));
    out.append(text);
}

void appendData(std::string &out, std::string_view data)
{
    for (char c : data)
        out.push_back(c == '\0' || c == '\x04' ? ' ' : c);
}

} // namespace

std::string JoinResultLines(const std::vector<std::string> &lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
    }
    // One empty line is sent as a bare break: an empty reply holds no line on
    // the client, and "no line" and "one empty line" mean different things.
    if (lines.size() == 1 && lines[0].empty())
        out = "\r\n";
    return out;
}

std::string WriteResponse(std::string_view security, std::string_view error, std::string_view data)
{
    std::string out;
    out.reserve(data.size() + security.size() + error.size() + 3);
    appendSegment(out, security);
    appendSegment(out, error);
    appendData(out, data);
    out.push_back('\x04');
    return out;
}

std::string WriteReply(const Reply &reply)
{
    if (!reply.security.empty())
        return WriteResponse(reply.security, {}, {});
    if (!reply.serverError.empty())
        return WriteResponse({}, {}, "\x18" + reply.serverError);
    if (reply.lines.size() == 1 && reply.lines[0].empty())
        return WriteResponse({}, {}, "\r\n");
    // The lines straight into the response, sized once: a large answer is
    // held twice at most (its lines and its bytes), never three times.
    std::size_t size = 3;
    for (const std::string &line : reply.lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    appendSegment(out, {});
    appendSegment(out, {});
    for (std::size_t i = 0; i < reply.lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        appendData(out, reply.lines[i]);
    }
    out.push_back('\x04');
    return out;
}

void ReleaseResponse(std::string &&bytes)
{
    const bool large = bytes.capacity() >= LargeResponseBytes;
    std::string().swap(bytes);
    if (large)
        ::malloc_trim(0);
}

std::string WriteUnreadable()
{
    return WriteResponse({}, "U411", {});
}

} // namespace sim
