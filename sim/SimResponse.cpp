// Response writer of the stand-in server.
#include "sim/SimResponse.h"

namespace sim {
namespace {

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
    return WriteResponse({}, {}, JoinResultLines(reply.lines));
}

std::string WriteUnreadable()
{
    return WriteResponse({}, "U411", {});
}

} // namespace sim
