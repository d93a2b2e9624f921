// Fuzz target for the stand-in server's request parser: a stream of bytes is
// read request by request, as a connection reads it. The parser must never
// crash, read outside the bytes, or claim more bytes than it was given, and a
// request it reads whole must read the same from exactly its own bytes. Every
// parameter value is also deciphered as a sign-on code would be: that must
// keep the text's length less its two row characters.
#include "sim/SimCipher.h"
#include "sim/SimRequest.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    constexpr std::size_t limit = 1 << 16; // small, so the oversize path is reached too
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::string_view rest = bytes.substr(pos);
        const sim::ParseResult r = sim::ParseRequest(rest, limit);
        if (r.status == sim::ParseStatus::NeedMore || r.status == sim::ParseStatus::Fatal)
            break;
        if (r.consumed == 0 || r.consumed > rest.size())
            __builtin_trap();
        if (r.status == sim::ParseStatus::Complete) {
            const sim::ParseResult again = sim::ParseRequest(rest.substr(0, r.consumed), limit);
            if (again.status != sim::ParseStatus::Complete || again.consumed != r.consumed ||
                again.request.name != r.request.name || !(again.request.params == r.request.params))
                __builtin_trap();
            for (const sim::SimParam &param : r.request.params) {
                const auto text = sim::CodeCipher::builtIn().decipher(param.value);
                if (text && text->size() + 2 != param.value.size())
                    __builtin_trap();
            }
        }
        pos += r.consumed;
    }
    return 0;
}
