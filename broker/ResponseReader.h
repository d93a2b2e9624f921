#pragma once
// Reads a broker response from bytes, without sockets: a security segment and
// an error segment (each one length byte, then that many bytes), then the
// data up to the first byte of code 4 that follows the two segments.
//
// Bytes of code 0 in the data are kept as ordinary data bytes: the frame ends
// only at code 4, and a stray 0 from the server must neither cut the result
// short nor be mistaken for its end (nothing is lost; the caller sees exactly
// what the server sent).
//
// Never throws; runs in time linear in the bytes fed.
#include <cstddef>
#include <string>
#include <string_view>

enum class ResponseStatus { NeedMore, Complete };

struct Response {
    ResponseStatus status = ResponseStatus::NeedMore;
    std::string security; // security segment; empty when the call was allowed
    std::string error;    // error segment; "U411": the server misread the request
    std::string data;     // the result, without its end byte
    std::size_t consumed = 0; // bytes used, the end byte included (all of them when NeedMore)
};

// Incremental reader for a transport that receives chunks. Feed chunks until
// complete(); feed() returns how many bytes of the chunk belong to this
// response (fewer than given only for the chunk holding the end byte; the rest
// belongs to whatever follows). Feeding a complete reader consumes nothing.
class ResponseParser {
public:
    std::size_t feed(std::string_view chunk);
    std::size_t feed(const char *bytes, std::size_t size) { return feed(std::string_view(bytes, size)); }

    bool complete() const { return m_state == State::Done; }
    // True once both segments have been read (data may still be arriving).
    bool segmentsRead() const { return m_state == State::Data || m_state == State::Done; }

    const std::string &security() const { return m_security; }
    const std::string &error() const { return m_error; }
    const std::string &data() const { return m_data; }
    // Total bytes consumed so far, the end byte included.
    std::size_t consumed() const { return m_consumed; }

    // Moves the parts out: status, segments, data, consumed. Leaves the
    // reader reset.
    Response take();
    // Back to the start of a new response.
    void reset();

    // Optional: the expected size of the data, to reserve room once.
    void reserveData(std::size_t bytes) { m_data.reserve(bytes); }

private:
    enum class State { SecurityLength, Security, ErrorLength, Error, Data, Done };
    State m_state = State::SecurityLength;
    std::size_t m_segmentLeft = 0;
    std::string m_security;
    std::string m_error;
    std::string m_data;
    std::size_t m_consumed = 0;
};

// One-shot form over a whole buffer. With NeedMore, the segments and data
// hold what was read so far and consumed is bytes.size().
Response ReadResponse(std::string_view bytes);
