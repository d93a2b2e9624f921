// CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320), as shown for the
// program's own file in the about window.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The running CRC over count bytes of buffer, one byte at a time through the
// standard table. No initial or final inversion happens here.
std::uint32_t Crc32Update(std::uint32_t crc, const void *buffer, std::size_t count);

// The CRC-32 of a whole file: initial value all ones, the file read in blocks
// of 16383 bytes, the final value inverted. A file that cannot be opened is
// computed over no data and gives 0.
std::uint32_t FileCrc32(const QString &fileName);

// Block size FileCrc32 reads with.
inline constexpr std::size_t FileCrc32BlockSize = 0x3FFF;
