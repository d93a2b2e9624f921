// Caret records, server date/time text, numbers, printable text and words.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLocale>
#include <QPlainTextEdit>

#include <optional>
#include <string>

#include "common/widgets/WQFnWidgets.h"

namespace {

// Runs the helpers for caret records, server dates, numbers, printable text and word wrapping over
// tables of cases. The record, counting and server date tables put each case through both the
// std::string and the QString form, so the two must agree. Number reading is checked with the
// system's decimal separator and with given ones. Wrapping limits are measured from sample text,
// and the line helpers are checked on a string list and on a real memo.
struct PieceCase {
    const char *text;
    char delimiter;
    int n;
    const char *expected;
};

// Pieces count from 1. A number below 1 is treated as 1, and one past the end gives an empty text.
// The caller cannot tell a missing piece from an empty one: "abc" piece 2 and "a^^c" piece 2 are
// both "".
const PieceCase pieceCases[] = {
    {"a^b^c", '^', 2, "b"},
    {"a^b^c", '^', 3, "c"},
    {"a^b^c", '^', 4, ""},
    {"a^b^c", '^', 0, "a"},
    {"a^b^c", '^', -1, "a"},
    {"a^b^c", '^', 1, "a"},
    {"", '^', 1, ""},
    {"", '^', 3, ""},
    {"abc", '^', 1, "abc"},
    {"abc", '^', 2, ""},
    {"a^^c", '^', 2, ""},
    {"a^^c", '^', 3, "c"},
    {"a^b^", '^', 3, ""},
    {"^b", '^', 1, ""},
    {"^b", '^', 2, "b"},
    {"12;3.5;x", ';', 2, "3.5"},
    {"DOE,JOHN Q", ' ', 2, "Q"},
    {"3240115.093", '.', 2, "093"},
};

TEST(Piece, TakesTheNumberedPieceOfARecord)
{
    for (const PieceCase &c : pieceCases) {
        SCOPED_TRACE(std::string(c.text) + " piece " + std::to_string(c.n));
        EXPECT_EQ(Piece(std::string(c.text), c.delimiter, c.n), c.expected);
        EXPECT_EQ(Piece(QString::fromLatin1(c.text), QChar::fromLatin1(c.delimiter), c.n),
                  QString::fromLatin1(c.expected));
    }
}

TEST(Piece, WorksOnNestedPiecesAndNonAsciiText)
{
    const QString record = QStringLiteral("1^M\u00dcLLER,J\u00dcRGEN^x");
    // The inner call takes the whole name between the carets, and the outer call then splits that
    // at the comma.
    EXPECT_EQ(Piece(Piece(record, '^', 2), ',', 2), QStringLiteral("J\u00dcRGEN"));
    // The std::string form has to hand on bytes above 127 unchanged, whatever their encoding.
    EXPECT_EQ(Piece(std::string("1^\xe9t\xe9^2"), '^', 2), "\xe9t\xe9");
}

struct PiecesCase {
    const char *text;
    int first;
    int last;
    const char *expected;
};

const PiecesCase piecesCases[] = {
    {"a^b^c", 2, 3, "b^c"}, {"a^b^c", 3, 2, ""}, {"a^b", 1, 4, "a^b^^"}, {"a^b^c", 2, 5, "b^c^^"}, {"a^b^c", 1, 1, "a"},
    {"a^b^c", 0, 1, "a^a"}, {"a^b^c", 4, 4, ""}, {"a^b^c", 4, 5, "^"},   {"", 1, 3, "^^"},
};

TEST(Pieces, JoinsARangeOfPiecesKeepingMissingOnes)
{
    for (const PiecesCase &c : piecesCases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
        EXPECT_EQ(Pieces(std::string(c.text), '^', c.first, c.last), c.expected);
        EXPECT_EQ(Pieces(QString::fromLatin1(c.text), QLatin1Char('^'), c.first, c.last),
                  QString::fromLatin1(c.expected));
    }
}

TEST(CountOccurrences, CountsNonOverlappingMatches)
{
    // The search goes on behind each match, so "aaa" holds "aa" once and "aaaa" twice. An empty
    // pattern counts as 0.
    const struct {
        const char *text;
        const char *pattern;
        int expected;
    } cases[] = {
        {"a^^b", "^", 2}, {"aaaa", "aa", 2},  {"aaa", "aa", 1},  {"", "^", 0},
        {"abc", "", 0},   {"abc", "abcd", 0}, {"^a^b^", "^", 3}, {"abab", "ab", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(CountOccurrences(std::string(c.text), std::string(c.pattern)), c.expected);
        EXPECT_EQ(CountOccurrences(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)), c.expected);
    }
}

TEST(ServerDateTime, RecognisesTheShape)
{
    // Seven digits are needed, then nothing, a lone point, or a point followed by a digit. What
    // comes after that digit is not examined, so "3240115.1x" has the shape without being a
    // number.
    for (const char *text : {"3240115", "3240115.1", "3240115.", "3240115.093", "0000000", "3240115.1x"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(IsServerDateTime(std::string(text)));
        EXPECT_TRUE(IsServerDateTime(QString::fromLatin1(text)));
    }
    // The digits must start at the first character, so a leading blank or sign is refused, and a
    // comma does not stand in for the point.
    for (const char *text : {"", "324011", "3240115,1", "3240115.x", "32401A5", " 3240115", "3240115..1", "-324011"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsServerDateTime(std::string(text)));
        EXPECT_FALSE(IsServerDateTime(QString::fromLatin1(text)));
    }
}

TEST(ServerDateTime, ConvertsToANumberOrMinusOne)
{
    // Text without the shape gives -1 and raises nothing. A lone point at the end is accepted and
    // adds nothing to the value.
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"", -1},
        {"abc", -1},
        {"324011", -1},
        {"3240115,1", -1},
        {"3240115", 3240115},
        {"3240115.", 3240115},
        {"3240115.09", 3240115.09},
        {"3240115.093015", 3240115.093015},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ServerDateTimeValue(std::string(c.text)), c.expected);
        EXPECT_DOUBLE_EQ(ServerDateTimeValue(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(ServerDateTime, RaisesAConversionErrorForAShapedTextThatIsNoNumber)
{
    // Both texts pass the shape check, since a digit follows the point, and fail only in the
    // conversion. Callers therefore have to expect an exception as well as -1.
    EXPECT_THROW(ServerDateTimeValue(std::string("3240115.1x")), EConvertError);
    EXPECT_THROW(ServerDateTimeValue(QStringLiteral("3240115.12.5")), EConvertError);
    try {
        ServerDateTimeValue(QStringLiteral("3240115.1x"));
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'3240115.1x' is not a valid floating point value");
    }
}

TEST(TextToFloatOrDefault, ConvertsNumbersAndFallsBackOnAnythingElse)
{
    // No case has -99 as its real value, so a fallback cannot be mistaken for a converted number.
    const long double fallback = -99;
    // Words such as "inf" and "nan" and hexadecimal text are refused although common C conversions
    // accept them. An incomplete exponent such as "1e" also falls back as a whole and is not read
    // as 1.
    const struct {
        const char *text;
        long double expected;
    } cases[] = {
        {"1.5", 1.5L},       {"  1.5  ", 1.5L},   {"-2", -2},
        {"+3.25", 3.25L},    {".5", 0.5L},        {"5.", 5},
        {"1e3", 1000},       {"2.5E-1", 0.25L},   {"0", 0},
        {"", fallback},      {"   ", fallback},   {"abc", fallback},
        {"1.5.2", fallback}, {"12 34", fallback}, {"inf", fallback},
        {"nan", fallback},   {"0x10", fallback},  {"1e", fallback},
        {"-", fallback},
    };
    // The cases are written with "."; the workstation's separator stands in.
    const QString separator = QLocale::system().decimalPoint();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        text.replace(QLatin1Char('.'), separator);
        EXPECT_EQ(TextToFloatOrDefault(text, fallback), c.expected);
    }
    // Picks the separator the system does not use. Where that is a comma, "1,5" must give the
    // fallback and not be read as 1 or 15.
    const QString other = separator == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    EXPECT_EQ(TextToFloatOrDefault(QStringLiteral("1") + other + QStringLiteral("5"), fallback), fallback);
}

TEST(ReadDecimalNumber, ReadsTheGivenSeparatorAndAnExponentOnlyWhereAllowed)
{
    // The exponent flag decides whether "1e3" is 1000 or no number. An empty optional means "not a
    // number", so no value has to be reserved for it. Blanks, tabs and line ends around the number
    // are ignored.
    const struct {
        const char *text;
        const char *decimal;
        bool exponent;
        std::optional<double> expected;
    } cases[] = {
        {"1,5", ",", false, 1.5},          {" \t2,25\r\n", ",", false, 2.25}, {"1.5", ",", false, std::nullopt},
        {"1.5", ".", false, 1.5},          {"+,5", ",", false, 0.5},          {"-3", ",", false, -3.0},
        {"1e3", ".", false, std::nullopt}, {"1e3", ".", true, 1000.0},        {"1,5E-1", ",", true, 0.15},
        {"", ".", true, std::nullopt},     {"inf", ".", true, std::nullopt},  {"1,2,3", ",", false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + c.decimal);
        EXPECT_EQ(ReadDecimalNumber<double>(QString::fromLatin1(c.text), QString::fromLatin1(c.decimal), c.exponent),
                  c.expected);
    }
    // The type asked for sets the precision: 0.1L differs from a double 0.1 widened afterwards
    // wherever long double is the wider type.
    EXPECT_EQ(ReadDecimalNumber<long double>(QStringLiteral("0,1"), QStringLiteral(","), false), 0.1L);
    // Control characters and blanks go from both ends while the inner blank stays. The next check
    // shows that a no-break space is not trimmed.
    EXPECT_EQ(TrimmedOfControls(QStringLiteral("\x01 a b\t\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimmedOfControls(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
}

TEST(PrintableText, MakesTextSafeForAMemo)
{
    // A tab fills up to the next multiple of the width: "ab" needs 6 blanks to reach column 8,
    // while 8 letters already there need 8 more. A removed control character takes no column.
    // Blanks and line ends at the end shrink to one blank, but an empty text stays empty. Some
    // literals are split before "b" because it would otherwise be read as part of the hex escape.
    const struct {
        const char *text;
        int tabWidth;
        const char *expected;
    } cases[] = {
        {"ab\tc", 8, "ab      c"},
        {"\tx", 8, "        x"},
        {"abcdefgh\tx", 8, "abcdefgh        x"},
        {"abcde\tf", 4, "abcde   f"},
        {"a\tb\tc", 1, "a b c"},
        {"a\nb\rc", 8, "a b c"},
        {"a\xa0"
         "b",
         8, "a b"},
        {"a\x96"
         "b\x80\x9f",
         8, "a?b??"},
        {"a\x01\x08\x0b\x0c\x0e\x1f"
         "b",
         8, "ab"},
        {"\x01\tb", 8, "        b"},
        {"a\x7f\xa1\xe9\xff", 8, "a\x7f\xa1\xe9\xff"},
        {"note   ", 8, "note "},
        {"note\r\n\r\n", 8, "note "},
        {"note\t", 8, "note "},
        {"   ", 8, " "},
        {"", 8, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PrintableText(std::string(c.text), c.tabWidth), c.expected);
    }
}

// "a?bé?" fills 5 columns, so the tab adds 3 blanks to reach column 8. The two blanks after x
// shrink to one.
TEST(PrintableText, TreatsScreenTextAsItsWindows1252Bytes)
{
    // U+2013 is byte 150 of the code page, U+00E9 byte 233; U+4E2D has no byte.
    EXPECT_EQ(PrintableText(QStringLiteral("a\u2013b\u00e9\u4e2d\tx  "), 8), QStringLiteral("a?b\u00e9?   x "));
}

TEST(SplitWords, BreaksAtBlanksAndBreakCharacters)
{
    // A character in "after" ends its word and stays on it, and one in "before" starts the next
    // word. Neither splits when it is the first character of a word, so "a--b" gives "a-" and
    // "-b", and no empty words arise.
    const struct {
        const char *text;
        const char *after;
        const char *before;
        QStringList expected;
    } cases[] = {
        {"alpha beta\tgamma\rdelta", "", "", {"alpha", "beta", "gamma", "delta"}},
        {"  lead  trail  ", "", "", {"lead", "trail"}},
        {"", "", "", {}},
        {"a-b", "-", "", {"a-", "b"}},
        {"-b", "-", "", {"-b"}},
        {"a--b", "-", "", {"a-", "-b"}},
        {"f(x)", "", "(", {"f", "(x)"}},
        {"(x", "", "(", {"(x"}},
        {"x-(y", "-", "(", {"x-", "(y"}},
        {"ICD-10/CM", "-/", "", {"ICD-", "10/", "CM"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitWords(QString::fromLatin1(c.text), QString::fromLatin1(c.after), QString::fromLatin1(c.before)),
                  c.expected);
    }
}

// The metrics are built from the font, and members are initialised in the order of declaration, so
// the font has to stay declared first.
class WrapWords : public ::testing::Test {
protected:
    // Measures with the same metrics that are passed to the wrapping, so each limit matches its
    // sample text in whatever font is really used.
    int width(const char *text) const { return m_metrics.horizontalAdvance(QString::fromLatin1(text)); }

    QFont m_font{QStringLiteral("DejaVu Sans")};
    QFontMetrics m_metrics{m_font};
};

TEST_F(WrapWords, FillsLinesUpToTheWidthAndNeverBreaksAWord)
{
    // A line exactly as wide as the limit still fits; one pixel more does not.
    EXPECT_EQ(WrapWordsToWidth(QStringLiteral("aa aa aa"), width("aa aa"), m_metrics, {}, {}),
              (QStringList{"aa aa", "aa"}));
    EXPECT_EQ(WrapWordsToWidth(QStringLiteral("aa aa aa"), width("aa aa") - 1, m_metrics, {}, {}),
              (QStringList{"aa", "aa", "aa"}));
    // The double blank vanishes in the wrapping. The long word is wider than the limit and gets a
    // line to itself, and "e" has to start a new one.
    EXPECT_EQ(WrapWordsToWidth(QStringLiteral("aa bb  cc dddddddddd e"), width("aa bb"), m_metrics, {}, {}),
              (QStringList{"aa bb", "cc", "dddddddddd", "e"}));
    EXPECT_EQ(WrapWordsToWidth(QStringLiteral("toolongword"), width("to"), m_metrics, {}, {}),
              (QStringList{"toolongword"}));
    // An empty text gives no lines at all, not one empty line.
    EXPECT_EQ(WrapWordsToWidth(QString(), 100, m_metrics, {}, {}), QStringList());
}

TEST_F(WrapWords, RejoinsWordsSplitAtBreakCharactersWithABlank)
{
    // "a-b" is split into "a-" and "b" before lines are filled, and words on one line are joined
    // with a blank. The blank thus appears even where nothing had to wrap.
    EXPECT_EQ(WrapWordsToWidth(QStringLiteral("a-b"), 1000, m_metrics, QStringLiteral("-"), {}), (QStringList{"a- b"}));
    EXPECT_EQ(WrapWordsToWidth(QStringLiteral("heart-failure (chronic)"), width("failure"), m_metrics,
                               QStringLiteral("-"), QStringLiteral("(")),
              (QStringList{"heart-", "failure", "(chronic)"}));
}

TEST(LineLists, CopyAndAppendKeepEveryLine)
{
    QStringList lines{"old"};
    CopyLines(QStringList{"one", "two"}, lines);
    EXPECT_EQ(lines, (QStringList{"one", "two"}));
    AppendLines(QStringList{"three"}, lines);
    EXPECT_EQ(lines, (QStringList{"one", "two", "three"}));

    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("stale"));
    // A line break inside an entry starts a new line in the memo, so two entries become three
    // lines. The old text has to be gone.
    CopyLines(QStringList{"first", "second\r\nthird"}, &memo);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("first\nsecond\nthird"));
    // The empty entry must survive as a line of its own, because LinesOf reads it back between
    // "third" and "last".
    AppendLines(QStringList{"", "last"}, &memo);
    EXPECT_EQ(LinesOf(&memo), (QStringList{"first", "second", "third", "", "last"}));
    CopyLines(QStringList{}, &memo);
    // A QPlainTextEdit keeps one empty text block even when cleared, yet LinesOf must report no
    // lines for it.
    EXPECT_EQ(LinesOf(&memo), QStringList());
}

} // namespace
