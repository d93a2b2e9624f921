// Table-driven CRC-32 of IEEE 802.3.
#include "common/Crc32.h"

#include <QFile>

#include <array>
#include <vector>

namespace {

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeTable();
static_assert(crcTable[1] == 0x77073096u);

} // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void *buffer, std::size_t count)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    for (std::size_t i = 0; i < count; ++i)
        crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t FileCrc32(const QString &fileName)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    // Other programs may still write the file meanwhile; this platform has no
    // deny-write sharing mode to prevent it.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        std::vector<char> block(FileCrc32BlockSize);
        for (;;) {
            const qint64 got = file.read(block.data(), static_cast<qint64>(block.size()));
            if (got <= 0)
                break;
            crc = Crc32Update(crc, block.data(), static_cast<std::size_t>(got));
        }
    }
    return ~crc;
}
