#pragma once
// The server's writing of broker responses: a security segment, an error
// segment, the data and the end byte (code 4). Written independently of the
// client's response reader.
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What a procedure hands back: result lines, a refusal through the security
// segment, or a server-side error (sent after the byte 24).
struct Reply {
    std::vector<std::string> lines;
    std::string security;    // non-empty: the call was refused with this text
    std::string serverError; // non-empty: a server-side error with this description

    static Reply line(std::string text) { return Reply{{std::move(text)}, {}, {}}; }
    static Reply refuse(std::string text) { return Reply{{}, std::move(text), {}}; }
    static Reply error(std::string text) { return Reply{{}, {}, std::move(text)}; }
};

// Lines joined by CR LF (no break after the last line; one empty line is a
// bare CR LF, so that the client still receives it). Bytes 0 and 4 would
// end the text early on the client, so they are written as blanks.
std::string JoinResultLines(const std::vector<std::string> &lines);

// The response bytes. Segments longer than 255 bytes are cut to 255; bytes 0
// and 4 in the data are written as blanks.
std::string WriteResponse(std::string_view security, std::string_view error, std::string_view data);

// The response for a reply: lines as data, a refusal in the security
// segment, a server-side error as the byte 24 and its description.
std::string WriteReply(const Reply &reply);

// The answer to a request the server could not read.
std::string WriteUnreadable();

// Frees sent response bytes. After a large response the process also hands
// its free heap pages back to the system: the lines and bytes of one large
// answer would otherwise stay resident in the thread's heap long after it
// was sent.
void ReleaseResponse(std::string &&bytes);

} // namespace sim
