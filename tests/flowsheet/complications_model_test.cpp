// The complications page's rules without widgets: the tally the boxes keep, the complication text with its comment
// lines, the report filed alone, the element filed with the visit and the checks before filing.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "common/MessageBox.h"
#include "flowsheet/mComplications.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using B = TComplicationBox;

// One click on a box: ticked or unticked.
struct Click {
    B box;
    bool ticked;
};

// The tally after a run of clicks from 0, with the comment memo empty.
int tallyAfter(std::initializer_list<Click> clicks)
{
    int code = 0;
    for (const Click &c : clicks)
        code = ToggleComplication(code, c.box, c.ticked, false).Code;
    return code;
}

TEST(ComplicationTally, EachBoxCountsInItsOwnDigit)
{
    const struct {
        const char *name;
        std::initializer_list<Click> clicks;
        int code;
    } cases[] = {
        {"other alone", {{B::OtherMajor, true}}, 1},
        {"hospitalization and transfusion", {{B::Hospitalization, true}, {B::Transfusion, true}}, 2},
        {"six major criteria",
         {{B::Hospitalization, true},
          {B::Transfusion, true},
          {B::Hemoglobin, true},
          {B::CriticalArea, true},
          {B::Death, true},
          {B::OtherMajor, true}},
         6},
        {"minor then thrombotic", {{B::Minor, true}, {B::Thrombotic, true}}, 110},
        {"minor unticked again leaves the thrombotic event",
         {{B::Minor, true}, {B::Thrombotic, true}, {B::Minor, false}},
         100},
        {"everything", {{B::Death, true}, {B::Minor, true}, {B::Thrombotic, true}}, 111},
        {"thrombotic unticked", {{B::Thrombotic, true}, {B::Death, true}, {B::Thrombotic, false}}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tallyAfter(c.clicks), c.code) << c.name;
}

TEST(ComplicationTally, UntickingAtZeroLeavesZero)
{
    // "&Cancel" empties the tally first, then unticks the boxes.
    for (B box : {B::Hospitalization, B::Transfusion, B::Hemoglobin, B::CriticalArea, B::Death, B::OtherMajor, B::Minor,
                  B::Thrombotic}) {
        const TComplicationToggle r = ToggleComplication(0, box, false, false);
        EXPECT_EQ(r.Code, 0) << static_cast<int>(box);
        EXPECT_FALSE(r.UntickComment) << static_cast<int>(box);
    }
    // A tally that does not hold what the box added still never goes below 0.
    EXPECT_EQ(ToggleComplication(1, B::Thrombotic, false, false).Code, 0);
    EXPECT_EQ(ToggleComplication(5, B::Minor, false, false).Code, 0);
    EXPECT_EQ(ToggleComplication(-3, B::Death, true, false).Code, 1);
}

TEST(ComplicationTally, OtherAndThromboticAskForACommentAndGiveItUpOnlyWhenItIsEmpty)
{
    const struct {
        B box;
        bool ticked;
        int code;
        bool commentHasLines;
        bool tick, untick;
    } cases[] = {
        {B::OtherMajor, true, 0, false, true, false},  {B::Thrombotic, true, 0, false, true, false},
        {B::OtherMajor, false, 1, false, false, true}, {B::Thrombotic, false, 100, false, false, true},
        {B::OtherMajor, false, 1, true, false, false}, {B::Thrombotic, false, 100, true, false, false},
        {B::Death, true, 0, false, false, false},      {B::Minor, false, 10, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.box));
        SCOPED_TRACE(c.ticked);
        const TComplicationToggle r = ToggleComplication(c.code, c.box, c.ticked, c.commentHasLines);
        EXPECT_EQ(r.TickComment, c.tick);
        EXPECT_EQ(r.UntickComment, c.untick);
    }
}

TEST(ComplicationTally, ACommentNeedsSomethingTicked)
{
    EXPECT_FALSE(CommentAllowed(0));
    EXPECT_TRUE(CommentAllowed(1));
    const TMessage m = SelectComplicationMessage();
    EXPECT_EQ(m.Text, "Please select a complication to comment on.");
    EXPECT_EQ(m.Caption, "Select Complication");
    EXPECT_EQ(m.Flags, 48);
}

TComplicationMarks marks(std::initializer_list<B> ticked, bool comment = false, QStringList lines = {})
{
    TComplicationMarks m;
    for (B box : ticked)
        m.setTicked(box, true);
    m.Comment = comment;
    m.CommentLines = std::move(lines);
    return m;
}

TEST(ComplicationText, ItemsFollowTheirOrderEachEndingInACaret)
{
    const struct {
        const char *name;
        TComplicationMarks marks;
        const char *text;
    } cases[] = {
        {"nothing", marks({}), ""},
        {"hospitalization, transfusion and a comment",
         marks({B::Transfusion, B::Hospitalization}, true, {"Upper GI bleed"}),
         "MB:Resulting in hospitalization^MB:Requiring transfusion of 2 or more units^C:Upper GI bleed^"},
        {"every major criterion in its order",
         marks({B::Transfusion, B::Hemoglobin, B::Hospitalization, B::CriticalArea, B::Death}),
         "MB:Death^MB:Bleed into critical area or organ^MB:Resulting in hospitalization^"
         "MB:Drop in hemoglobin of 2gm/dl or more^MB:Requiring transfusion of 2 or more units^"},
        {"other alone gives only the comment lines", marks({B::OtherMajor}, true, {"Nosebleed", "for two hours"}),
         "C:Nosebleed^C:for two hours^"},
        {"minor, thrombotic and two comments", marks({B::Thrombotic, B::Minor}, true, {"DVT left leg", "Bruises"}),
         "Minor Bleed^Thrombotic event^C:DVT left leg^C:Bruises^"},
        {"comment lines without the comment box ticked", marks({B::Minor}, false, {"left over"}), "Minor Bleed^"},
        {"a colon stays in the line", marks({B::Minor}, true, {"Site: gums"}), "Minor Bleed^C:Site: gums^"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComplicationText(c.marks), c.text) << c.name;
}

TEST(ComplicationText, ACaretInACommentLineIsRemoved)
{
    EXPECT_EQ(CleanCommentLine("a^b^^c"), "abc");
    EXPECT_EQ(CleanCommentLine("^"), "");
    EXPECT_EQ(ComplicationText(marks({B::Death}, true, {"INR^5.2", "^"})), "MB:Death^C:INR5.2^C:^");
}

TEST(ComplicationText, TheCaptionsAreThoseOfThePage)
{
    const std::vector<std::pair<B, const char *>> captions = {
        {B::Hospitalization, "Resulting in hospitalization"},
        {B::Transfusion, "Requiring transfusion of 2 or more units"},
        {B::Hemoglobin, "Drop in hemoglobin of 2gm/dl or more"},
        {B::CriticalArea, "Bleed into critical area or organ"},
        {B::Death, "Death"},
        {B::OtherMajor, "Other (add comment)"},
        {B::Minor, ""},
        {B::Thrombotic, "Thrombotic event: EXPLAIN"},
    };
    for (const auto &[box, caption] : captions)
        EXPECT_EQ(ComplicationCaption(box), caption);
}

TEST(ComplicationReport, TheTextIsFollowedByNineBlanksTheDateAndTheInitials)
{
    EXPECT_EQ(ComplicationReport("MB:Death^", QDate(2026, 3, 5), "JEC"), "MB:Death^^         entered: 03/05/26 -JEC");
    EXPECT_EQ(ComplicationReport("", QDate(2026, 12, 31), ""), "^         entered: 12/31/26 -");
}

TEST(ComplicationElement, CarriesTheTallyTheDateAndTheTextOrNothing)
{
    EXPECT_EQ(ComplicationElement(110, QDate(2026, 3, 1), "Minor Bleed^Thrombotic event^"),
              "110|03/01/26^Minor Bleed^Thrombotic event^");
    EXPECT_EQ(ComplicationElement(1, QDate(2025, 12, 24), "C:x^"), "1|12/24/25^C:x^");
    EXPECT_EQ(ComplicationElement(0, QDate(2026, 3, 1), "C:x^"), "");
}

TEST(ComplicationFiling, AFutureDateIsRefusedFirstThenAnEmptyTally)
{
    const QDate today(2026, 3, 15);
    const struct {
        int code;
        QDate date;
        TComplicationFiling result;
    } cases[] = {
        {1, today.addDays(1), TComplicationFiling::FutureDate}, {0, today.addDays(1), TComplicationFiling::FutureDate},
        {0, today, TComplicationFiling::NothingToFile},         {1, today, TComplicationFiling::File},
        {100, today.addYears(-1), TComplicationFiling::File},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckComplicationFiling(c.code, c.date, today), c.result)
            << c.code << " " << c.date.toString().toStdString();
}

TEST(ComplicationFiling, MessagesTheirCaptionsAndFlags)
{
    const struct {
        TMessage message;
        const char *text, *caption;
        int flags;
    } cases[] = {
        {FutureComplicationMessage(), "The date of the complication cannot be in the future.", "Invalid Date", 48},
        {NothingToFileOnCompletionMessage(), "Nothing to file.", "No Changes", 48},
        {NothingToFileAloneMessage(), "Nothing to file.", "No Changes Made", 64},
        {FileComplicationsOnlyQuestion(),
         "This will file JUST the complications report and exit.\r\nNo other information will be saved.",
         "File Complications Only", 65},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.message.Text, c.text);
        EXPECT_EQ(c.message.Caption, c.caption);
        EXPECT_EQ(c.message.Flags, c.flags) << c.caption;
    }
}

} // namespace
