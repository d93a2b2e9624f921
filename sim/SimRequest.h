#pragma once
// The server's reading of broker requests: both wire protocols, parsed from
// bytes without sockets. Deliberately independent of the client's message
// builders, so that a fault on one side shows up against the other.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

enum class WireProtocol { Single, Callback };

enum class RequestKind {
    Connect,  // the connection request sent once after the TCP connect
    Farewell, // the last message of a connection
    Call,     // one remote procedure call
};

// Parameter kinds with their wire codes.
enum class SimParamKind : int {
    Literal = 0,
    Reference = 1,
    List = 2,
    Global = 3,
    Empty = 4,
    Stream = 5,
};

struct SimParam {
    SimParamKind kind = SimParamKind::Literal;
    std::string value;
    // Subscript/value entries of list and global parameters, in wire order.
    // An entry value sent as the byte 1 (the wire form of an empty value) is
    // read back as the empty text.
    std::vector<std::pair<std::string, std::string>> entries;

    bool operator==(const SimParam &) const = default;
};

struct SimRequest {
    WireProtocol protocol = WireProtocol::Single;
    RequestKind kind = RequestKind::Call;
    std::string version;          // remote procedure version text (calls)
    std::string name;             // remote procedure name (calls)
    std::vector<SimParam> params; // in index order
    // Connection request fields: the client's address, its listening port
    // ("0" in the single-connection protocol) and its host name.
    std::string clientAddress;
    std::string clientPort;
    std::string clientHost;
};

enum class ParseStatus {
    NeedMore,  // the bytes so far are a valid beginning; read more
    Complete,  // one request was read; `consumed` bytes belong to it
    Malformed, // the request is broken; skip `consumed` bytes and answer "U411"
    Fatal,     // the stream cannot be resynchronised (or is oversized): close it
};

struct ParseResult {
    ParseStatus status = ParseStatus::NeedMore;
    std::size_t consumed = 0;
    SimRequest request;
    std::string problem; // what was wrong, for the server's log (Malformed, Fatal)
};

// The default cap on one request; a request that grows beyond it is Fatal.
inline constexpr std::size_t DefaultMaxRequestBytes = 4 * 1024 * 1024;

// Reads the first request at the start of bytes. Never throws, never reads
// outside bytes, and runs in time linear in its size. A single-connection
// request that breaks its structure is Malformed once its end byte (code 4)
// has arrived, so that the next request starts cleanly; bytes that begin with
// neither protocol header are Fatal.
ParseResult ParseRequest(std::string_view bytes, std::size_t maxBytes = DefaultMaxRequestBytes);

} // namespace sim
