// Fuzzes the response reader: any bytes, fed whole and in chunks whose sizes
// the input chooses, with and without a limit on the data, must never crash
// and must give exactly the response the frame's rules describe: two counted
// segments, then data up to the first chunk that ends in code 4.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "broker/ResponseReader.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Where the data starts: after both segments, or nullopt when the input
// ends inside them.
std::optional<std::size_t> dataStart(std::string_view input)
{
    if (input.empty())
        return std::nullopt;
    const std::size_t errorLengthAt = 1 + static_cast<unsigned char>(input[0]);
    if (errorLengthAt >= input.size())
        return std::nullopt;
    const std::size_t start = errorLengthAt + 1 + static_cast<unsigned char>(input[errorLengthAt]);
    if (start > input.size())
        return std::nullopt;
    return start;
}

// Feeds the chunks (given by their end positions) and checks the result
// against what the rules make of them.
void checkChunks(std::string_view input, const std::vector<std::size_t> &ends, std::size_t limit)
{
    const std::optional<std::size_t> start = dataStart(input);
    // The end of the first chunk that ends in code 4 inside the data.
    std::optional<std::size_t> frameEnd;
    if (start) {
        for (const std::size_t end : ends) {
            if (end > *start && input[end - 1] == '\x04') {
                frameEnd = end;
                break;
            }
        }
    }
    const std::size_t dataBytes = !start ? 0 : frameEnd ? *frameEnd - 1 - *start : input.size() - *start;

    ResponseParser parser;
    parser.setDataLimit(limit);
    std::size_t pos = 0;
    for (const std::size_t end : ends) {
        const std::string_view piece = input.substr(pos, end - pos);
        const bool wasDone = parser.done();
        const std::size_t used = parser.feed(piece);
        check(used == (wasDone ? 0 : piece.size()));
        pos = end;
    }
    const Response r = parser.take();
    if (start) {
        const std::size_t securityLength = static_cast<unsigned char>(input[0]);
        check(r.security == input.substr(1, securityLength));
        check(r.error == input.substr(2 + securityLength, *start - 2 - securityLength));
    }
    if (start && dataBytes > limit) {
        check(r.status == ResponseStatus::TooLarge);
        check(r.data.empty());
    } else if (frameEnd) {
        check(r.status == ResponseStatus::Complete);
        check(r.data == input.substr(*start, dataBytes));
        check(r.consumed == *frameEnd);
    } else {
        check(r.status == ResponseStatus::NeedMore);
        check(r.consumed == input.size());
        if (start)
            check(r.data == input.substr(*start));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk sizes (1 + (seed + k * 7) % 61 for chunk
    // k) and a data limit (seed % 64).
    const unsigned seed = bytes[0];
    const std::string_view input(reinterpret_cast<const char *>(bytes + 1), size - 1);

    const Response whole = ReadResponse(input);
    check(whole.consumed == input.size());
    checkChunks(input, {input.size()}, ResponseParser::NoLimit);

    std::vector<std::size_t> ends;
    for (std::size_t pos = 0, k = 0; pos < input.size(); ++k) {
        pos = std::min(input.size(), pos + 1 + (seed + k * 7) % 61);
        ends.push_back(pos);
    }
    checkChunks(input, ends, ResponseParser::NoLimit);
    checkChunks(input, ends, seed % 64);
    return 0;
}
