#pragma once
// Reads a broker response from bytes, without sockets: a security segment and
// an error segment (each one length byte, 0 to 255, then that many bytes),
// then the data, which ends with the first chunk whose last byte is code 4.
//
// The reader is fed the chunks exactly as the socket delivered them, and the
// chunk is what ends the data: a byte of code 4 inside a chunk is an ordinary
// data byte and the reading goes on; only a chunk that ends in code 4 ends the
// response (that byte is dropped). So nothing the server sent is lost, and a
// response is never taken to end in the middle of what one read returned.
// The segments are counted, so a code 4 inside them is always text. Bytes of
// code 0 in the data are kept as ordinary data bytes.
//
// A limit on the data, when set, ends a response whose data would grow past
// it with TooLarge instead of holding ever more bytes.
//
// Never throws (beyond running out of memory); runs in time linear in the
// bytes fed.
//
// The data's room grows so that a large result is written about once:
// small results double their room, as a string does, but data that passes
// DataRoomDoublingEnd gets DataRoomFirstReserve of room at once, and data
// that passes that gets DataRoomReserve (see GrownDataRoom). Room that is
// never written is address space only, not memory, so this costs a result
// nothing it does not use: a result up to the first reserve is read without
// a further move, and a larger one copies along at most that first reserve,
// where doubling copies every byte along about once more and touches about
// twice the pages. The first reserve holds nearly every real result and is
// small enough for the memory allocator to hand out again from memory it
// keeps. Large rooms are marked for huge pages where the system offers them,
// so that writing one takes far fewer page faults.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

enum class ResponseStatus { NeedMore, Complete, TooLarge };

// The room below which the data's room doubles as it grows.
inline constexpr std::size_t DataRoomDoublingEnd = std::size_t(64) << 10;
// The room data gets once it passes DataRoomDoublingEnd.
inline constexpr std::size_t DataRoomFirstReserve = std::size_t(8) << 20;
// The room data gets once it passes DataRoomFirstReserve: as much as a
// connection in debug mode takes, more than any real result needs.
inline constexpr std::size_t DataRoomReserve = std::size_t(256) << 20;

// The room to reserve when data of need bytes no longer fits a room of
// capacity bytes: twice the larger of the two below DataRoomDoublingEnd,
// DataRoomFirstReserve from there up to that size, DataRoomReserve from
// there up to that size, twice need beyond it; never more than the larger of
// limit and need.
std::size_t GrownDataRoom(std::size_t capacity, std::size_t need, std::size_t limit);

struct Response {
    ResponseStatus status = ResponseStatus::NeedMore;
    std::string security;     // security segment; empty when the call was allowed
    std::string error;        // error segment; "U411": the server misread the request
    std::string data;         // the result, without its end byte
    std::size_t consumed = 0; // bytes used, the end byte included
};

// Incremental reader for a transport that receives chunks. Feed each chunk as
// it was received until done(); feed() returns how many bytes of the chunk it
// used: all of them while the response is under way, none once it is done.
class ResponseParser {
public:
    static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

    std::size_t feed(std::string_view chunk);
    std::size_t feed(const char *bytes, std::size_t size) { return feed(std::string_view(bytes, size)); }

    // The response is complete: both segments and the data with its end.
    bool complete() const { return m_state == State::Done; }
    // The data grew past the limit before its end came; the data read so
    // far has been let go.
    bool tooLarge() const { return m_state == State::TooLarge; }
    // Complete or too large: nothing more is taken.
    bool done() const { return complete() || tooLarge(); }
    // The next byte expected is a segment's length byte.
    bool awaitingLength() const { return m_state == State::SecurityLength || m_state == State::ErrorLength; }
    // True once the security segment has been read.
    bool securityRead() const { return m_state != State::SecurityLength && m_state != State::Security; }
    // True once both segments have been read (data may still be arriving).
    bool segmentsRead() const { return securityRead() && m_state != State::ErrorLength && m_state != State::Error; }

    const std::string &security() const { return m_security; }
    const std::string &error() const { return m_error; }
    const std::string &data() const { return m_data; }
    // Total bytes consumed so far, the end byte included.
    std::size_t consumed() const { return m_consumed; }

    // The most data bytes a response may hold; NoLimit (the default) for
    // none. Kept across take() and reset().
    void setDataLimit(std::size_t bytes) { m_dataLimit = bytes; }
    std::size_t dataLimit() const { return m_dataLimit; }

    // Moves the parts out: status, segments, data, consumed. Leaves the
    // reader reset.
    Response take();
    // Back to the start of a new response. The data's room is kept.
    void reset();
    // Exchanges the data read so far with other's contents: a caller lends a
    // cleared buffer before reading, to have the data read into the room that
    // buffer already has, and takes the data back the same way.
    void swapData(std::string &other) { m_data.swap(other); }

    // Optional: the expected size of the data, to reserve room once.
    void reserveData(std::size_t bytes) { m_data.reserve(bytes); }

private:
    enum class State { SecurityLength, Security, ErrorLength, Error, Data, Done, TooLarge };
    // Room for more bytes of data (GrownDataRoom).
    void makeRoom(std::size_t more);
    State m_state = State::SecurityLength;
    std::size_t m_segmentLeft = 0;
    std::size_t m_dataLimit = NoLimit;
    std::string m_security;
    std::string m_error;
    std::string m_data;
    std::size_t m_consumed = 0;
};

// One-shot form over a whole buffer, taken as a single chunk: complete when
// the buffer ends in code 4 after both segments. With NeedMore, the segments
// and data hold what was read so far.
Response ReadResponse(std::string_view bytes);
