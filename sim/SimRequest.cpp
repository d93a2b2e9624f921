// Parser of the two request formats (single-connection and callback).
#include "sim/SimRequest.h"

#include <optional>

namespace sim {
namespace {

constexpr char EndByte = '\x04';
constexpr std::string_view SinglePrefix = "[ZPQ]";
constexpr std::string_view CallbackPrefix = "{ZPQ}";

// Outcome of reading one field: done, out of bytes, or broken.
enum class Step { Ok, Short, Bad };

// A cursor over the request bytes. Every read checks the remaining length
// first; nothing is trusted before it has been checked.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t pos() const { return m_pos; }
    std::size_t left() const { return m_bytes.size() - m_pos; }

    Step peek(char &c) const
    {
        if (left() < 1)
            return Step::Short;
        c = m_bytes[m_pos];
        return Step::Ok;
    }
    Step byte(char &c)
    {
        Step s = peek(c);
        if (s == Step::Ok)
            ++m_pos;
        return s;
    }
    Step take(std::size_t n, std::string &out)
    {
        if (left() < n)
            return Step::Short;
        out.assign(m_bytes.substr(m_pos, n));
        m_pos += n;
        return Step::Ok;
    }
    // `width` decimal digits, then that many bytes.
    Step counted(int width, std::string &out)
    {
        std::string digits;
        if (Step s = take(static_cast<std::size_t>(width), digits); s != Step::Ok)
            return s;
        std::size_t n = 0;
        for (char d : digits) {
            if (d < '0' || d > '9')
                return Step::Bad;
            n = n * 10 + static_cast<std::size_t>(d - '0');
        }
        return take(n, out);
    }
    // One length byte, then that many bytes.
    Step shortCounted(std::string &out)
    {
        char len = 0;
        if (Step s = byte(len); s != Step::Ok)
            return s;
        return take(static_cast<unsigned char>(len), out);
    }
    Step expect(char wanted)
    {
        char c = 0;
        if (Step s = byte(c); s != Step::Ok)
            return s;
        return c == wanted ? Step::Ok : Step::Bad;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// Entry values travel as the byte 1 when empty.
std::string entryValue(std::string value)
{
    if (value.size() == 1 && value[0] == '\x01')
        value.clear();
    return value;
}

ParseResult fatal(std::string problem)
{
    ParseResult r;
    r.status = ParseStatus::Fatal;
    r.problem = std::move(problem);
    return r;
}

// ---- single-connection protocol -------------------------------------------

// Reads the parameter section ("5", the parameters, then the end byte).
Step readSingleParams(Cursor &cur, int width, std::vector<SimParam> &params, std::string &problem)
{
    if (Step s = cur.expect('5'); s != Step::Ok) {
        problem = "parameter section does not start with \"5\"";
        return s;
    }
    for (;;) {
        char code = 0;
        if (Step s = cur.byte(code); s != Step::Ok)
            return s;
        if (code == EndByte)
            return Step::Ok;
        SimParam p;
        switch (code) {
        case '0':
        case '1':
        case '5':
            p.kind = static_cast<SimParamKind>(code - '0');
            if (Step s = cur.counted(width, p.value); s != Step::Ok) {
                problem = "bad parameter length";
                return s;
            }
            break;
        case '2':
        case '3': {
            p.kind = static_cast<SimParamKind>(code - '0');
            for (bool first = true;; first = false) {
                std::string sub;
                if (Step s = cur.counted(width, sub); s != Step::Ok) {
                    problem = "bad list subscript";
                    return s;
                }
                char next = 0;
                if (Step s = cur.peek(next); s != Step::Ok)
                    return s;
                // "000" followed by "f": a list without entries.
                if (first && sub.empty() && next == 'f')
                    break;
                std::string value;
                if (Step s = cur.counted(width, value); s != Step::Ok) {
                    problem = "bad list value";
                    return s;
                }
                p.entries.emplace_back(std::move(sub), entryValue(std::move(value)));
                if (Step s = cur.peek(next); s != Step::Ok)
                    return s;
                if (next == 't') {
                    cur.byte(next);
                    continue;
                }
                break;
            }
            break;
        }
        case '4':
            p.kind = SimParamKind::Empty;
            break;
        default:
            problem = "unknown parameter type";
            return Step::Bad;
        }
        if (Step s = cur.expect('f'); s != Step::Ok) {
            problem = "parameter not closed with \"f\"";
            return s;
        }
        params.push_back(std::move(p));
    }
}

ParseResult parseSingle(std::string_view bytes)
{
    ParseResult r;
    r.request.protocol = WireProtocol::Single;
    Cursor cur(bytes);
    std::string header;
    Step s = cur.take(10, header);
    std::string problem;
    auto body = [&]() -> Step {
        if (s != Step::Ok)
            return s;
        const std::string_view type = std::string_view(header).substr(5);
        const char widthChar = header[7];
        if (widthChar < '1' || widthChar > '9') {
            problem = "bad count width";
            return Step::Bad;
        }
        const int width = widthChar - '0';
        if (type[0] != '1' || type[3] != '0' || (type[1] != '1' && type[1] != '0') ||
            (type[1] == '1' && type[4] != '2') || (type[1] == '0' && type[4] != '4')) {
            problem = "unknown message type";
            return Step::Bad;
        }
        if (type[1] == '1') {
            r.request.kind = RequestKind::Call;
            if (Step t = cur.shortCounted(r.request.version); t != Step::Ok)
                return t;
            if (Step t = cur.shortCounted(r.request.name); t != Step::Ok)
                return t;
            return readSingleParams(cur, width, r.request.params, problem);
        }
        std::string command;
        if (Step t = cur.shortCounted(command); t != Step::Ok)
            return t;
        if (command == "#BYE#") {
            r.request.kind = RequestKind::Farewell;
            return cur.expect(EndByte);
        }
        if (command != "TCPConnect") {
            problem = "unknown command";
            return Step::Bad;
        }
        r.request.kind = RequestKind::Connect;
        std::vector<SimParam> params;
        if (Step t = readSingleParams(cur, width, params, problem); t != Step::Ok)
            return t;
        if (params.size() != 3) {
            problem = "connection request without its three parameters";
            return Step::Bad;
        }
        r.request.clientAddress = params[0].value;
        r.request.clientPort = params[1].value;
        r.request.clientHost = params[2].value;
        return Step::Ok;
    };
    s = body();
    if (s == Step::Ok) {
        r.status = ParseStatus::Complete;
        r.consumed = cur.pos();
        return r;
    }
    if (s == Step::Short) {
        r.status = ParseStatus::NeedMore;
        return r;
    }
    // Broken: resume after the next end byte, once it has arrived.
    const std::size_t end = bytes.find(EndByte, cur.pos() > 0 ? cur.pos() - 1 : 0);
    if (end == std::string_view::npos) {
        r.status = ParseStatus::NeedMore;
        return r;
    }
    ParseResult bad;
    bad.status = ParseStatus::Malformed;
    bad.consumed = end + 1;
    bad.problem = problem.empty() ? "malformed request" : problem;
    return bad;
}

// ---- callback protocol -------------------------------------------------------

Step readCallbackCall(Cursor &cur, SimRequest &req, std::string &problem)
{
    // '007ZPQ;;;;' is FixedPack("ZPQ;;;;", 3): a three-digit count and its text.
    std::string tag;
    if (Step s = cur.counted(3, tag); s != Step::Ok)
        return s;
    std::string call;
    if (Step s = cur.counted(5, call); s != Step::Ok) {
        problem = "bad call length";
        return s;
    }
    if (cur.left() != 0) {
        problem = "bytes after the call";
        return Step::Bad;
    }
    if (call.empty() || (call[0] != '0' && call[0] != '1')) {
        problem = "bad list flag";
        return Step::Bad;
    }
    const std::size_t caret = call.find('^', 1);
    if (caret == std::string::npos) {
        problem = "no \"^\" after the procedure name";
        return Step::Bad;
    }
    req.name = call.substr(1, caret - 1);
    Cursor inner(std::string_view(call).substr(caret + 1));
    std::string paramText;
    if (Step s = inner.counted(5, paramText); s != Step::Ok || inner.left() != 0) {
        problem = "bad parameter text";
        return Step::Bad;
    }
    Cursor params(paramText);
    while (params.left() > 0) {
        std::string item;
        if (Step s = params.counted(3, item); s != Step::Ok || item.empty()) {
            problem = "bad parameter";
            return Step::Bad;
        }
        SimParam p;
        switch (item[0]) {
        case '0':
            p.kind = SimParamKind::Literal;
            break;
        case '1':
            p.kind = SimParamKind::Reference;
            break;
        case '2':
            p.kind = SimParamKind::List;
            break;
        default:
            problem = "unknown parameter type";
            return Step::Bad;
        }
        p.value = item.substr(1);
        req.params.push_back(std::move(p));
    }
    return Step::Ok;
}

Step readCallbackLists(Cursor &cur, SimRequest &req, std::string &problem)
{
    for (SimParam &p : req.params) {
        if (p.kind != SimParamKind::List)
            continue;
        for (;;) {
            std::string sub;
            if (Step s = cur.counted(3, sub); s != Step::Ok) {
                problem = "bad list block";
                return Step::Bad;
            }
            if (sub.empty())
                break; // "000" ends the block
            std::string value;
            if (Step s = cur.counted(3, value); s != Step::Ok) {
                problem = "bad list block value";
                return Step::Bad;
            }
            p.entries.emplace_back(std::move(sub), entryValue(std::move(value)));
        }
    }
    if (cur.left() != 0) {
        problem = "bytes after the list blocks";
        return Step::Bad;
    }
    return Step::Ok;
}

ParseResult parseCallback(std::string_view bytes, std::size_t maxBytes)
{
    ParseResult r;
    r.request.protocol = WireProtocol::Callback;
    if (bytes.size() < 10)
        return r; // NeedMore
    std::size_t total = 0;
    for (char d : bytes.substr(5, 5)) {
        if (d < '0' || d > '9')
            return fatal("callback request with a bad total length");
        total = total * 10 + static_cast<std::size_t>(d - '0');
    }
    if (10 + total > maxBytes)
        return fatal("oversized request");
    if (bytes.size() < 10 + total)
        return r; // NeedMore
    const std::string_view content = bytes.substr(10, total);
    Cursor cur(content);
    std::string problem;
    Step s = Step::Ok;
    if (content == "00005#BYE#") {
        r.request.kind = RequestKind::Farewell;
    } else {
        s = cur.expect('|');
        if (s == Step::Ok)
            s = cur.shortCounted(r.request.version);
        std::string body;
        if (s == Step::Ok)
            s = cur.counted(5, body);
        if (s == Step::Ok) {
            constexpr std::string_view connect = "TCPconnect^";
            if (body.compare(0, connect.size(), connect) == 0) {
                if (cur.left() != 0) {
                    s = Step::Bad;
                    problem = "bytes after the connection request";
                } else {
                    r.request.kind = RequestKind::Connect;
                    // TCPconnect^address^port^host^
                    std::vector<std::string> fields;
                    std::size_t start = 0;
                    for (std::size_t i = 0; i < body.size(); ++i) {
                        if (body[i] == '^') {
                            fields.push_back(body.substr(start, i - start));
                            start = i + 1;
                        }
                    }
                    fields.push_back(body.substr(start));
                    if (fields.size() < 4) {
                        s = Step::Bad;
                        problem = "connection request without address, port and host";
                    } else {
                        r.request.clientAddress = fields[1];
                        r.request.clientPort = fields[2];
                        r.request.clientHost = fields[3];
                    }
                }
            } else {
                r.request.kind = RequestKind::Call;
                Cursor bodyCur(body);
                s = readCallbackCall(bodyCur, r.request, problem);
                if (s == Step::Ok)
                    s = readCallbackLists(cur, r.request, problem);
            }
        }
    }
    if (s == Step::Ok) {
        r.status = ParseStatus::Complete;
        r.consumed = 10 + total;
        return r;
    }
    // The total length framed the message, so the stream stays in step.
    ParseResult bad;
    bad.status = ParseStatus::Malformed;
    bad.consumed = 10 + total;
    bad.problem = problem.empty() ? "malformed callback request" : problem;
    return bad;
}

} // namespace

ParseResult ParseRequest(std::string_view bytes, std::size_t maxBytes)
{
    const std::size_t n = std::min(bytes.size(), SinglePrefix.size());
    const std::string_view start = bytes.substr(0, n);
    ParseResult r;
    if (start == SinglePrefix.substr(0, n)) {
        if (n < SinglePrefix.size())
            return r; // NeedMore
        r = parseSingle(bytes);
    } else if (start == CallbackPrefix.substr(0, n)) {
        if (n < CallbackPrefix.size())
            return r; // NeedMore
        r = parseCallback(bytes, maxBytes);
    } else {
        return fatal("request without a protocol header");
    }
    if (r.status == ParseStatus::NeedMore && bytes.size() >= maxBytes)
        return fatal("oversized request");
    if ((r.status == ParseStatus::Complete || r.status == ParseStatus::Malformed) && r.consumed > maxBytes)
        return fatal("oversized request");
    return r;
}

} // namespace sim
