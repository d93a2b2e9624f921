// Incremental reader of broker responses.
#include "broker/ResponseReader.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "broker/MessageFormat.h"

namespace {

// Asks the system to back the whole 2 MB blocks inside a large room with huge
// pages, so that writing the room takes one fault per block instead of one
// per 4 KB page. Only advice: where huge pages are off, nothing changes.
void adviseHugePages([[maybe_unused]] char *room, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t block = std::uintptr_t(2) << 20;
    if (size < 2 * block)
        return;
    const auto from = (reinterpret_cast<std::uintptr_t>(room) + block - 1) & ~(block - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(room) + size) & ~(block - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace

std::size_t GrownDataRoom(std::size_t capacity, std::size_t need, std::size_t limit)
{
    const std::size_t base = std::max(capacity, need);
    std::size_t room;
    if (base < DataRoomDoublingEnd)
        room = 2 * base;
    else if (need <= DataRoomFirstReserve)
        room = DataRoomFirstReserve;
    else if (need <= DataRoomReserve)
        room = DataRoomReserve;
    else
        room = need > SIZE_MAX / 2 ? need : 2 * need;
    return std::min(room, std::max(limit, need));
}

void ResponseParser::makeRoom(std::size_t more)
{
    const std::size_t need = m_data.size() + more;
    if (need <= m_data.capacity())
        return;
    const std::size_t room = GrownDataRoom(m_data.capacity(), need, m_dataLimit);
    try {
        m_data.reserve(room);
    } catch (const std::bad_alloc &) {
        // The system gives no address space ahead (strict accounting, or a
        // small machine): grow as a string does.
        m_data.reserve(need);
    }
    adviseHugePages(m_data.data(), m_data.capacity());
}

std::size_t ResponseParser::feed(std::string_view chunk)
{
    if (done())
        return 0;
    std::size_t pos = 0;
    while (pos < chunk.size() && m_state != State::Data) {
        switch (m_state) {
        case State::SecurityLength:
        case State::ErrorLength:
            // The length is a byte from 0 to 255, never a signed char.
            m_segmentLeft = static_cast<unsigned char>(chunk[pos++]);
            if (m_state == State::SecurityLength)
                m_state = m_segmentLeft ? State::Security : State::ErrorLength;
            else
                m_state = m_segmentLeft ? State::Error : State::Data;
            break;
        case State::Security:
        case State::Error: {
            const std::size_t take = std::min(m_segmentLeft, chunk.size() - pos);
            (m_state == State::Security ? m_security : m_error).append(chunk.data() + pos, take);
            pos += take;
            m_segmentLeft -= take;
            if (m_segmentLeft == 0)
                m_state = m_state == State::Security ? State::ErrorLength : State::Data;
            break;
        }
        case State::Data:
        case State::Done:
        case State::TooLarge:
            break;
        }
    }
    if (m_state == State::Data && pos < chunk.size()) {
        // The rest of the chunk is data; the chunk's last byte says whether
        // it is the end. Only that byte is looked at, so reading stays linear.
        const std::string_view rest = chunk.substr(pos);
        const bool ends = rest.back() == EndOfMessage;
        const std::size_t dataBytes = rest.size() - (ends ? 1 : 0);
        if (dataBytes > m_dataLimit || m_data.size() > m_dataLimit - dataBytes) {
            m_state = State::TooLarge;
            std::string().swap(m_data); // its room goes too
        } else {
            makeRoom(dataBytes);
            m_data.append(rest.data(), dataBytes);
            if (ends)
                m_state = State::Done;
        }
        pos = chunk.size();
    }
    m_consumed += pos;
    return pos;
}

Response ResponseParser::take()
{
    Response response;
    response.status = complete()   ? ResponseStatus::Complete
                      : tooLarge() ? ResponseStatus::TooLarge
                                   : ResponseStatus::NeedMore;
    response.security = std::move(m_security);
    response.error = std::move(m_error);
    response.data = std::move(m_data);
    response.consumed = m_consumed;
    reset();
    return response;
}

void ResponseParser::reset()
{
    m_state = State::SecurityLength;
    m_segmentLeft = 0;
    m_security.clear();
    m_error.clear();
    m_data.clear();
    m_consumed = 0;
}

Response ReadResponse(std::string_view bytes)
{
    ResponseParser parser;
    parser.feed(bytes);
    return parser.take();
}
