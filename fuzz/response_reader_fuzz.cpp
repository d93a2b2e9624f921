// Fuzzes the response reader: any bytes, fed whole and in chunks whose sizes
// the input chooses, must give the same response, never crash, and obey the
// frame's rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "broker/ResponseReader.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk sizes: 1 + (seed + k * 7) % 61 for chunk k.
    const unsigned seed = bytes[0];
    const std::string_view input(reinterpret_cast<const char *>(bytes + 1), size - 1);

    const Response whole = ReadResponse(input);
    check(whole.consumed <= input.size());
    if (whole.status == ResponseStatus::Complete) {
        const auto securityLength = static_cast<unsigned char>(input[0]);
        check(whole.security.size() == securityLength);
        check(whole.error.size() == static_cast<unsigned char>(input[1 + securityLength]));
        check(whole.security.size() + whole.error.size() + whole.data.size() + 3 == whole.consumed);
        check(input[whole.consumed - 1] == '\x04');
        check(whole.data.find('\x04') == std::string_view::npos);
    } else {
        check(whole.consumed == input.size());
    }

    ResponseParser parser;
    std::size_t pos = 0;
    for (unsigned k = 0; pos < input.size() && !parser.complete(); ++k) {
        const std::size_t chunk = 1 + (seed + k * 7) % 61;
        const std::string_view piece = input.substr(pos, chunk);
        const std::size_t used = parser.feed(piece);
        check(used <= piece.size());
        check(used == piece.size() || parser.complete());
        pos += piece.size();
    }
    const Response chunked = parser.take();
    check(chunked.status == whole.status);
    check(chunked.security == whole.security);
    check(chunked.error == whole.error);
    check(chunked.data == whole.data);
    check(chunked.consumed == whole.consumed);
    return 0;
}
