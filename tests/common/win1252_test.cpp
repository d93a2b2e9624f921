// Windows-1252 at the boundary between wire bytes and screen text.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "common/Win1252.h"

namespace {

TEST(Win1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = Win1252ToUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(UnicodeToWin1252(text), all);
    // One byte, one character, all different.
    for (int i = 0; i < 256; ++i)
        for (int j = i + 1; j < 256; ++j)
            ASSERT_NE(text.at(i), text.at(j)) << i << " and " << j;
}

TEST(Win1252, MapsTheCodePageAndItsUnassignedBytes)
{
    const struct {
        unsigned char byte;
        char16_t character;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0x96, 0x2013},
        {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Win1252ToUnicode(byte), QString(QChar(c.character)));
        EXPECT_EQ(UnicodeToWin1252(QString(QChar(c.character))), byte);
    }
}

TEST(Win1252, CharactersWithoutAByteBecomeQuestionMarks)
{
    EXPECT_EQ(UnicodeToWin1252(QStringLiteral("a\u0080b\u4e2dc\u0100")), "a?b?c?");
    // A character beyond the basic plane is one character, so one "?".
    EXPECT_EQ(UnicodeToWin1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), "x?y");
    // A lone surrogate is no character either.
    EXPECT_EQ(UnicodeToWin1252(QString(QChar(0xD800)) + QLatin1Char('z')), "?z");
    EXPECT_EQ(UnicodeToWin1252(QString()), "");
    EXPECT_EQ(Win1252ToUnicode(std::string()), QString());
}

TEST(Win1252, ConvertsTextWithEmbeddedNulBytes)
{
    const std::string bytes("a\0b", 3);
    const QString text = Win1252ToUnicode(bytes);
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text.at(1), QChar(0));
    EXPECT_EQ(UnicodeToWin1252(text), bytes);
}

} // namespace
