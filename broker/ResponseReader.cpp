// Incremental reader of broker responses.
#include "broker/ResponseReader.h"

#include <algorithm>
#include <cstring>

#include "broker/MessageFormat.h"

std::size_t ResponseParser::feed(std::string_view chunk)
{
    std::size_t pos = 0;
    while (pos < chunk.size() && m_state != State::Done) {
        switch (m_state) {
        case State::SecurityLength:
        case State::ErrorLength:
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
        case State::Data: {
            const std::size_t left = chunk.size() - pos;
            const void *end = std::memchr(chunk.data() + pos, EndOfMessage, left);
            if (!end) {
                m_data.append(chunk.data() + pos, left);
                pos = chunk.size();
            } else {
                const auto take =
                    static_cast<std::size_t>(static_cast<const char *>(end) - (chunk.data() + pos));
                m_data.append(chunk.data() + pos, take);
                pos += take + 1; // the end byte
                m_state = State::Done;
            }
            break;
        }
        case State::Done:
            break;
        }
    }
    m_consumed += pos;
    return pos;
}

Response ResponseParser::take()
{
    Response response;
    response.status = complete() ? ResponseStatus::Complete : ResponseStatus::NeedMore;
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
