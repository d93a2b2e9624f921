// CRC-32 of buffers and files against the standard values.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "common/Crc32.h"

namespace {

std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

TEST(Crc32Update, GivesTheStandardCheckValue)
{
    const std::string text = "123456789";
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, text.data(), text.size()), 0xCBF43926u);
    // Running over two parts equals running over the whole.
    const std::uint32_t first = Crc32Update(0xFFFFFFFFu, text.data(), 4);
    EXPECT_EQ(~Crc32Update(first, text.data() + 4, 5), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(0x12345678u, text.data(), 0), 0x12345678u);
}

TEST(FileCrc32, EqualsTheStandardCrcOfFilesOfEveryBlockBoundary)
{
    // Expected values from an independent implementation (zlib's crc32) of
    // the byte pattern (i * 7 + 3) mod 256.
    const struct {
        std::size_t size;
        std::uint32_t expected;
    } cases[] = {
        {0, 0x00000000u},     {1, 0x4B0BBE37u},     {16382, 0x281C2CF8u}, {16383, 0xAC9B8F1Cu},
        {16384, 0x72A4967Au}, {32766, 0x632DD459u}, {50000, 0xE0DF0C42u},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QStringLiteral("file%1.bin").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = patternBytes(c.size);
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
        file.close();
        EXPECT_EQ(FileCrc32(path), c.expected);
    }
}

TEST(FileCrc32, IsZeroForAFileThatCannotBeOpened)
{
    QTemporaryDir dir;
    EXPECT_EQ(FileCrc32(dir.filePath(QStringLiteral("missing.bin"))), 0u);
    EXPECT_EQ(FileCrc32(dir.path()), 0u);
}

} // namespace
