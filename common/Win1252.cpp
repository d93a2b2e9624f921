// Windows-1252 conversion through two tables built once from glibc iconv.
#include "common/Win1252.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include <iconv.h>

namespace {

// Both directions of the code page. Characters below 256 are found by direct index, the rest by
// binary search, which relies on highToByte staying sorted.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    // Characters below 256 that some byte produces, by character; -1 for none.
    std::array<int, 256> lowToByte{};
    // The others, sorted by character.
    std::vector<std::pair<char16_t, unsigned char>> highToByte;
};

// The character iconv gives for one byte, or the byte's own number when the
// code page leaves it unassigned.
char16_t decodeByte(iconv_t cd, unsigned char byte)
{
    if (cd == reinterpret_cast<iconv_t>(-1))
        return byte;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char *inPtr = in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Puts the converter back in its initial state, so nothing left from an earlier byte affects
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Exactly two output bytes mean one UTF-16 unit. Anything else keeps the byte's own number.
    if (rc == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2)
        return byte;
    // UTF-16LE puts the low byte first: 0x80, the euro sign, arrives as AC 20 and becomes 0x20AC.
    return static_cast<char16_t>(out[0] | (out[1] << 8));
}

Tables buildTables()
{
    Tables t;
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = iconv_open("UTF-16LE", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        qWarning("Windows-1252 is not available from iconv; bytes are read as Latin-1");
    // Zero is a valid byte, so absent characters need a mark of their own.
    t.lowToByte.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const char16_t c = decodeByte(cd, static_cast<unsigned char>(b));
        t.toUnicode[b] = c;
        // Byte 0x80 maps to U+20AC and goes to the sorted list. No byte then yields U+0080, whose
        // entry stays -1 and is written as "?".
        if (c < 256)
            t.lowToByte[c] = b;
        else
            t.highToByte.emplace_back(c, static_cast<unsigned char>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    // std::lower_bound in UnicodeToWin1252 needs this order.
    std::sort(t.highToByte.begin(), t.highToByte.end());
    return t;
}

const Tables &tables()
{
    // Built on first use; C++ guarantees that the initialization runs once even when threads
    // arrive together.
    static const Tables t = buildTables();
    return t;
}

} // namespace

QString Win1252ToUnicode(std::string_view bytes)
{
    const Tables &t = tables();
    // Each byte gives exactly one QChar, so the loop fills the whole uninitialized buffer.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char ch : bytes)
        *out++ = QChar(t.toUnicode[static_cast<unsigned char>(ch)]);
    return text;
}

std::string UnicodeToWin1252(const QString &text)
{
    const Tables &t = tables();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 256) {
            const int b = t.lowToByte[c];
            bytes.push_back(b < 0 ? '?' : static_cast<char>(b));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i; // one character beyond the basic plane: one "?"
        // Byte 0 is the smallest second member, so the search lands on the first entry for c if
        // there is one. Otherwise it stops at a larger character or the end, hence both tests
        // below.
        const auto it = std::lower_bound(t.highToByte.begin(), t.highToByte.end(),
                                         std::make_pair(c, static_cast<unsigned char>(0)));
        bytes.push_back(it != t.highToByte.end() && it->first == c ? static_cast<char>(it->second) : '?');
    }
    return bytes;
}
