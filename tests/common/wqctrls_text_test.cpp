// Display texts, piece lists, tab positions and tabbed layout of the list controls.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>

#include "common/widgets/WQCtrlsText.h"

namespace {

// Checks the text functions behind the list controls in the order in which they build on each
// other. A piece list picks parts of a record, the display text joins them with a blank or a tab,
// and tab positions become pixel stops at which the parts are laid out. Tables of cases feed the
// parsers, with the case's name or text in the failure message. Expected pixel values are measured
// from the font at run time, so they do not depend on which font is installed.
struct PieceListCase {
    const char *name;
    QString text;
    QList<int> expected;
};

TEST(WQListPieces, ParsesPieceNumbers)
{
    QString fortyOne;
    QList<int> forty;
    // Writes 41 numbers but expects only the first 40, so the last one has to be cut off without
    // an error.
    for (int i = 1; i <= 41; ++i) {
        fortyOne += QString::number(i) + ",";
        if (i <= 40)
            forty.append(i);
    }
    const PieceListCase cases[] = {
        {"empty", "", {}},
        {"plain", "2,3", {2, 3}},
        {"order kept", "3,1,2", {3, 1, 2}},
        {"blanks ignored", " 2 , 3 ", {2, 3}},
        {"below one dropped", "0,-1,2", {2}},
        {"no number dropped", "x,3,", {3}},
        {"at most forty", fortyOne, forty},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WQList::parsePieceList(c.text), c.expected) << c.name;
}

// The pieces are kept as text and go through parsePieceList first. That is how "0" ends up as an
// empty list, which then stands for the whole record.
struct DisplayCase {
    const char *name;
    QString record;
    QString pieces;
    bool tabbed;
    QString expected;
};

TEST(WQListPieces, BuildsDisplayTextFromRecord)
{
    // Only the end is trimmed: pieces 2, 3 and 4 of "7^ALPHA^" give ALPHA and two empty parts,
    // which leaves "ALPHA". An empty part in front keeps its separator, so later columns stay in
    // place.
    const DisplayCase cases[] = {
        {"chosen pieces with blanks", "7^ALPHA^BETA", "2,3", false, "ALPHA BETA"},
        {"chosen pieces with a tab", "7^ALPHA^BETA", "2,3", true, "ALPHA\tBETA"},
        {"no pieces: whole record", "7^ALPHA^BETA", "", false, "7^ALPHA^BETA"},
        {"only dropped numbers: whole record", "7^ALPHA^BETA", "0", false, "7^ALPHA^BETA"},
        {"listed order", "7^ALPHA^BETA", "3,1", false, "BETA 7"},
        {"trailing empty pieces trimmed", "7^ALPHA^", "2,3,4", true, "ALPHA"},
        {"leading empty piece kept", "7^^BETA", "2,3", false, " BETA"},
        {"trailing blanks of a piece trimmed", "7^A  ", "2", false, "A"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WQList::displayText(c.record, QLatin1Char('^'), WQList::parsePieceList(c.pieces), c.tabbed),
                  c.expected)
            << c.name;
    }
    EXPECT_EQ(WQList::displayText("a|b|c", QLatin1Char('|'), {3, 1}, false), "c a");
}

struct TabCase {
    const char *text;
    QList<int> expected;
};

TEST(WQListTabs, ParsesRisingPositions)
{
    // Zeros are skipped, so "0,5,0,45" gives 5 and 45. A negative entry is compared by its
    // distance from the left, which lets -45 follow 5.
    const TabCase cases[] = {
        {"5,45", {5, 45}},   {"", {}},          {" 5 , 45 ", {5, 45}}, {"0,5,0,45", {5, 45}}, {"5,-45", {5, -45}},
        {"-5,45", {-5, 45}}, {"5,-5", {5, -5}}, // same width, but not the same position
    };
    for (const auto &c : cases)
        EXPECT_EQ(WQList::parseTabPositions(c.text), c.expected) << c.text;
}

TEST(WQListTabs, RefusesPositionsThatDoNotRise)
{
    // "-10,5" rises as plain numbers but is refused, because distance 10 comes before 5. In the
    // same way -44 lies to the left of 45.
    for (const char *text : {"45,5", "5,5", "-5,-5", "-10,5", "5,45,-44"}) {
        try {
            WQList::parseTabPositions(text);
            ADD_FAILURE() << text << " was accepted";
        } catch (const EWQListError &error) {
            EXPECT_EQ(error.message(), "Tab positions must be in ascending order") << text;
        }
    }
    // Unlike a piece list, which drops entries that are no number, tab positions refuse the whole
    // text.
    EXPECT_THROW(WQList::parseTabPositions("5,x"), EWQListError);
}

TEST(WQListTabs, CharacterWidthIsTruncatedAveragePlusOne)
{
    for (int size : {8, 11, 17}) {
        QFont font;
        font.setPixelSize(size);
        // Integer division cuts off the fraction before one is added: 400 pixels for the 52
        // letters would give 400 / 52 = 7, plus 1 = 8.
        const int letters =
            QFontMetrics(font).horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(WQList::charWidth(font), letters / 52 + 1) << size;
    }
    EXPECT_EQ(WQList::pixelTabStops({5, -45}, false, 7), (QList<int>{35, -315}));
    EXPECT_EQ(WQList::pixelTabStops({5, -45}, true, 7), (QList<int>{5, -45}));
}

TEST(WQListTabs, LaysOutPartsAtTabStops)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const int cw = WQList::charWidth(font);
    // The measured width lets a stop be placed one pixel before the end of this part, which forces
    // the next part on to the following stop.
    const int wide = metrics.horizontalAdvance("WWWWWWWWWW");

    auto xs = [&](const QString &text, const QList<int> &stops) {
        QList<int> result;
        for (const auto &segment : WQList::layoutTabbedText(text, metrics, stops, cw))
            result.append(segment.x);
        return result;
    };
    // The second part starts at the first stop.
    EXPECT_EQ(xs("AB\tCD", {100, 300}), (QList<int>{0, 100}));
    // A first part reaching past a stop moves the next part on to the next stop.
    EXPECT_EQ(xs("WWWWWWWWWW\tCD", {wide - 1, wide + 50}), (QList<int>{0, wide + 50}));
    // A negative stop right-aligns its part there.
    EXPECT_EQ(xs("AB\tCD", {-200}), (QList<int>{0, 200 - metrics.horizontalAdvance("CD")}));
    // Past the last stop: the next multiple of eight characters.
    EXPECT_EQ(xs("A\tB\tC", {10}), (QList<int>{0, 10, 8 * cw}));
    // The total is the right end of the last part, 100 plus the width of "CD". The width of "AB"
    // does not count, as it ends before the stop.
    EXPECT_EQ(WQList::tabbedTextWidth("AB\tCD", metrics, {100}, cw), 100 + metrics.horizontalAdvance("CD"));
}

} // namespace
