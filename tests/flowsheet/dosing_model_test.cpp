/*
 * Checks the arithmetic and display rules of the daily dosing group without a window. Day texts go
 * in as a row of seven, are parsed with a TNumberFormat, stored as numbers in a TPatientState and
 * handed back as texts for the other row and the totals. The two rows are linked by the pill
 * strength: milligrams are tablets times strength. The state carries the last dosing and the
 * previous strength from loading to cancelling, so tests of a cancel load or set these first.
 * Rules for a single box work on the text and a few flags alone.
 */
#include "flowsheet/mDosing.h"

#include <gtest/gtest.h>

#include "common/MessageBox.h"

#include <ostream>

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The decimal separator comes first, the grouping separator second. The German format swaps them,
// which exposes code with a fixed "." or ",".
const TNumberFormat US{QStringLiteral("."), QStringLiteral(",")};
const TNumberFormat German{QStringLiteral(","), QStringLiteral(".")};

// Gives the seven days the same text; a weekly total is then seven times the value.
TDayTexts row(const QString &all)
{
    TDayTexts t;
    t.fill(all);
    return t;
}

// Lists the days from Sunday on. The index is not checked, so no more than seven texts may be
// passed; days left out stay empty.
TDayTexts row(std::initializer_list<const char *> texts)
{
    TDayTexts t;
    std::size_t i = 0;
    for (const char *s : texts)
        t[i++] = QString::fromLatin1(s);
    return t;
}

// A patient with a recorded dosing history and the clinic default of 5 mg.
TPatientState existingPatient(float strength = 5)
{
    TPatientState s;
    s.IsNewPatient = 0;
    s.DefaultPillStrength = 5;
    s.PillStrength = strength;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Number texts

TEST(DosingNumbers, ShortestTextReadsBackToTheSameSingle)
{
    // One third needs eight digits: "0.3333333" would read back as a neighbouring single. Negative
    // zero gives "0" without a sign and still passes the round trip, because the two zeros compare
    // equal.
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {7.5f, "7.5"}, {1.0f / 3.0f, "0.33333334"}, {30.0f, "30"}, {0.0f, "0"},   {-0.0f, "0"},      {0.1f, "0.1"},
        {2.5f, "2.5"}, {1234.5f, "1234.5"},         {0.5f, "0.5"}, {6.5f, "6.5"}, {1e-4f, "0.0001"}, {100.0f, "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortestDecimalText(c.value, US), c.text);
        EXPECT_EQ(DayTextValue(ShortestDecimalText(c.value, US), US).value(), c.value);
    }
    EXPECT_EQ(ShortestDecimalText(2.5f, German), "2,5");
}

TEST(DosingNumbers, FormatTotalShowsAtMostTwoDecimalsAndThousands)
{
    // Trailing zeros are dropped and digits are grouped after rounding, so 999.999 first becomes
    // 1000 and then gets its separator. Both 0.125 and its tie are exact in binary, which makes it
    // a true test of rounding away from zero.
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {7, "7"},
        {10.5f, "10.5"},
        {1.05f, "1.05"},
        {70.25f, "70.25"},
        {70, "70"},
        {70.5f, "70.5"},
        {10.05f, "10.05"},
        {1234.5f, "1,234.5"},
        {1750, "1,750"},
        {12345.678f, "12,345.68"},
        {1234567, "1,234,567"},
        {999.999f, "1,000"}, // rounds up into the thousands
        {0.004f, "0"},
        {0.125f, "0.13"}, // an exact half rounds away from zero
        {2.0f / 3.0f, "0.67"},
        {0, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTotal(c.value, US), c.text);
    }
    EXPECT_EQ(FormatTotal(1234.5f, German), "1.234,5");
}

TEST(DosingNumbers, FormatFixedRoundsHalfAwayAndCarries)
{
    // Unlike FormatTotal, this keeps the requested number of decimals. The carry may lengthen the
    // number, as 999.996 becoming "1,000.00" shows.
    EXPECT_EQ(FormatFixed(99.5, 0, US), "100");
    EXPECT_EQ(FormatFixed(0.375, 2, US), "0.38");
    EXPECT_EQ(FormatFixed(1.05f, 0, US), "1");
    EXPECT_EQ(FormatFixed(999.996, 2, US), "1,000.00");
    EXPECT_EQ(FormatFixed(1000000, 2, US), "1,000,000.00");
    // A negative value that rounds to zero loses its sign; the line below shows that other
    // negatives keep theirs and round away from zero.
    EXPECT_EQ(FormatFixed(-0.001, 2, US), "0.00");
    EXPECT_EQ(FormatFixed(-2.5, 0, US), "-3");
}

TEST(DosingNumbers, DayTextValues)
{
    // An unreadable text gives no value instead of 0, so callers can tell a typing error from a
    // real zero. Surrounding spaces and a missing digit on one side of the separator are accepted.
    EXPECT_EQ(DayTextValue("1.5", US), 1.5f);
    EXPECT_EQ(DayTextValue(" 2 ", US), 2.0f);
    EXPECT_EQ(DayTextValue("1,234.5", US), 1234.5f); // the box's own rewriting groups digits
    EXPECT_EQ(DayTextValue("5.", US), 5.0f);
    EXPECT_EQ(DayTextValue(".5", US), 0.5f);
    EXPECT_EQ(DayTextValue("2,5", German), 2.5f);
    EXPECT_FALSE(DayTextValue(".", US));
    EXPECT_FALSE(DayTextValue("", US));
    EXPECT_FALSE(DayTextValue("1.2.3", US));
    EXPECT_FALSE(DayTextValue("abc", US));
    // In the German format "." groups digits, and a group needs three of them. Ignoring the
    // separator would turn 2.5 into 25, a tenfold dose.
    EXPECT_FALSE(DayTextValue("2.5", German)); // not 25
    EXPECT_EQ(DayTextValue("1.234,5", German), 1234.5f);
    // Refused for the same reason: the group after the comma has two digits.
    EXPECT_FALSE(DayTextValue("1,23.5", US));
    EXPECT_EQ(DayTextValue("1,234,567", US), 1234567.0f);
    EXPECT_EQ(InvalidNumberText("."), "'.' is not a valid floating point value");
}

// ---------------------------------------------------------------------------
// Keys and changes of the day boxes

TEST(DayBoxKeys, DigitsBackspaceAndOneDecimalSeparator)
{
    // The text is what the box holds before the key arrives. A second separator is refused,
    // Backspace passes even when one is present, and without a minus sign no negative dose can be
    // typed.
    const struct {
        char16_t key;
        const char *text;
        bool accepted;
    } cases[] = {
        {u'0', "", true},   {u'9', "1.5", true},  {BackspaceKey, "1.5", true}, {u'.', "1", true},
        {u'.', "", true},   {u'.', "1.5", false}, {u',', "1", false},          {u'-', "", false},
        {u'a', "1", false}, {u' ', "1", false},   {u'+', "", false},           {u'e', "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, char(c.key)) + " after " + c.text);
        EXPECT_EQ(DayBoxAcceptsKey(QChar(c.key), c.text, US), c.accepted);
    }
    // The accepted separator follows the format, so "." is refused here although it would be valid
    // for grouping.
    EXPECT_TRUE(DayBoxAcceptsKey(u',', "2", German));
    EXPECT_FALSE(DayBoxAcceptsKey(u',', "2,5", German));
    EXPECT_FALSE(DayBoxAcceptsKey(u'.', "2", German));
}

TEST(DayBoxChange, NormalisesToAtMostTwoDecimals)
{
    // Longer fractions are rounded to two decimals, as "1.256" to "1.26", and the whole part is
    // grouped once a fraction has been rewritten. Unfinished texts such as "1." and "." must pass
    // unchanged, or the user could not go on typing.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"0.33333334", "0.33"}, {"1.05", "1"},    {"1.5", "1.5"},          {"1.25", "1.25"},     {"1.256", "1.26"},
        {"0.999", "1"},         {"7.50", "7.50"}, {"1234.56", "1,234.56"}, {"1234.05", "1,234"}, {"12", "12"},
        {"1.", "1."},           {".", "."},       {"1.0", "1.0"},          {"30.01", "30"},      {"2.06", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NormaliseDayText(c.typed, US), c.shown);
        // Applying the rule to its own result must change nothing, because writing a text into the
        // box is itself a change of that box.
        EXPECT_EQ(NormaliseDayText(c.shown, US), c.shown); // settled texts stay
    }
    // The fraction is looked for after "."; a comma separator is left as typed.
    EXPECT_EQ(NormaliseDayText("0,33333334", German), "0,33333334");
}

TEST(DayBoxChange, TabletBoxPartialTabletRule)
{
    // A warning needs a box with focus, finished loading, no warning yet in this visit and two
    // fraction digits other than one half. It selects the fraction so that the next key replaces
    // it: in "1,234.75" that is position 6, length 2. Without a warning the caret goes to the end,
    // and an empty box becomes a selected "0" that the next digit overwrites.
    const struct {
        const char *name;
        const char *text;
        bool focused, shown, loaded;
        const char *result;
        int selStart, selLength;
        bool warns;
    } cases[] = {
        {"quarter typed", "1.25", true, false, true, "1.25", 2, 2, true},
        {"second time in the same visit", "1.25", true, true, true, "1.25", 4, 0, false},
        {"not focused", "1.25", false, false, true, "1.25", 4, 0, false},
        {"during start-up", "1.25", true, false, false, "1.25", 4, 0, false},
        {"one fraction digit waits for the second", "1.2", true, false, true, "1.2", 3, 0, false},
        {"half", "1.5", true, false, true, "1.5", 3, 0, false},
        {"half with zero", "0.50", true, false, true, "0.50", 4, 0, false},
        {"whole with separator", "2.", true, false, true, "2.", 2, 0, false},
        {"1.05 becomes 1", "1.05", true, false, true, "1", 1, 0, false},
        {"computed third", "0.33333334", false, false, true, "0.33", 4, 0, false},
        {"three quarters, grouped", "1234.75", true, false, true, "1,234.75", 6, 2, true},
        {"empty becomes 0", "", true, false, true, "0", 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TDayBoxEdit e = EditTabletBox(c.text, c.focused, c.shown, c.loaded, US);
        EXPECT_EQ(e.Text, c.result);
        EXPECT_EQ(e.SelStart, c.selStart);
        EXPECT_EQ(e.SelLength, c.selLength);
        EXPECT_EQ(e.Warning.has_value(), c.warns);
    }
    const TDayBoxEdit quarter = EditTabletBox("1.25", true, false, true, US);
    ASSERT_TRUE(quarter.Warning);
    EXPECT_EQ(quarter.Text.mid(quarter.SelStart, quarter.SelLength), "25");
    EXPECT_EQ(quarter.Warning->Text, "Fractions of tablets other than one half are not reliable.\r\n"
                                     "You may wish to reconsider.");
    EXPECT_EQ(quarter.Warning->Caption, "Unreliable Partial Tablet");
    EXPECT_EQ(quarter.Warning->Flags, MB_ICONWARNING);
}

TEST(DayBoxChange, LeavingATabletBoxJudgesAOneDigitFraction)
{
    // The counterpart of EditTabletBox: "1.2" cannot be judged while typing, since another digit
    // may follow, so it is judged on leaving. Two-digit fractions are passed over here because
    // they were judged earlier and would otherwise be reported twice.
    const struct {
        const char *name;
        const char *text;
        bool shown, loaded;
        bool warns;
    } cases[] = {
        {"one digit, not a half", "1.2", false, true, true},
        {"already warned in this visit", "1.2", true, true, false},
        {"during start-up", "1.2", false, false, false},
        {"half", "1.5", false, true, false},
        {"zero fraction", "2.0", false, true, false},
        {"separator only", "2.", false, true, false},
        {"whole", "3", false, true, false},
        {"two digits were judged while typing", "1.25", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TMessage> m = LeaveTabletBox(c.text, c.shown, c.loaded);
        // Fatal, so that a wrong result stops the test before the caption is looked at.
        ASSERT_EQ(m.has_value(), c.warns);
        if (m) {
            EXPECT_EQ(m->Caption, "Unreliable Partial Tablet");
        }
    }
}

TEST(DayBoxChange, MilligramBoxDailyMaximumRule)
{
    // The limit itself is allowed; a warning starts above 30 and selects the whole text, five
    // characters for "33.75". The comparison uses the normalised text, which is why "30.01"
    // passes. There is no focus flag, so a value computed from the tablet row warns too.
    const struct {
        const char *name;
        const char *text;
        bool shown, loaded;
        const char *result;
        int selStart, selLength;
        bool warns;
    } cases[] = {
        {"35 mg", "35", false, true, "35", 0, 2, true},
        {"exactly 30", "30", false, true, "30", 2, 0, false},
        {"just above", "30.5", false, true, "30.5", 0, 4, true},
        {"30.01 settles at 30", "30.01", false, true, "30", 2, 0, false},
        {"second time in the same visit", "35", true, true, "35", 2, 0, false},
        {"during start-up", "45", false, false, "45", 2, 0, false},
        {"computed from tablets", "33.75", false, true, "33.75", 0, 5, true},
        {"lone separator", ".", false, true, ".", 1, 0, false},
        {"empty becomes 0", "", false, true, "0", 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TDayBoxEdit e = EditMilligramBox(c.text, c.shown, c.loaded, US);
        EXPECT_EQ(e.Text, c.result);
        EXPECT_EQ(e.SelStart, c.selStart);
        EXPECT_EQ(e.SelLength, c.selLength);
        EXPECT_EQ(e.Warning.has_value(), c.warns);
    }
    const TDayBoxEdit excessive = EditMilligramBox("35", false, true, US);
    ASSERT_TRUE(excessive.Warning);
    EXPECT_EQ(excessive.Warning->Text, "Dosage excedes daily maximum of 30 mg.\r\nYou may wish to reconsider.");
    EXPECT_EQ(excessive.Warning->Caption, "Excessive Dosage Entered");
    EXPECT_EQ(excessive.Warning->Flags, MB_ICONWARNING);
}

// ---------------------------------------------------------------------------
// Arithmetic over the two rows

TEST(DosingArithmetic, TabletsTypedGiveMilligramsAndBothTotals)
{
    TPatientState s = existingPatient(5);
    // `Own` is the row that was typed in and `Other` the one computed from it. Six days of 1 and
    // one of 1.5 make 7.5 tablets; at 5 mg that is 6 × 5 + 7.5 = 37.5 mg.
    const TKeyRelease r = ReleaseKeyInTabletRow(s, row({"1", "1.5", "1", "1", "1", "1", "1"}), US);
    ASSERT_TRUE(r.Own.Valid);
    ASSERT_TRUE(r.Other.Valid);
    EXPECT_EQ(r.Own.TotalText, "7.5");
    EXPECT_EQ(s.DailyTablets[1], 1.5f);
    EXPECT_EQ(s.WeeklyTablets, 7.5f);
    EXPECT_EQ(r.Other.DayTexts, row({"5", "7.5", "5", "5", "5", "5", "5"}));
    EXPECT_EQ(s.DailyMilligrams[1], 7.5f);
    EXPECT_EQ(s.WeeklyMilligrams, 37.5f);
    EXPECT_EQ(r.Other.TotalText, "37.5");
}

TEST(DosingArithmetic, MilligramsTypedGiveTablets)
{
    TPatientState s = existingPatient(5);
    // The opposite direction divides by the strength: 2.5 / 5 gives 0.5 tablet, and 32.5 mg a week
    // gives 6.5 tablets.
    const TKeyRelease r = ReleaseKeyInMilligramRow(s, row({"5", "2.5", "5", "5", "5", "5", "5"}), US);
    ASSERT_TRUE(r.Other.Valid);
    EXPECT_EQ(r.Own.TotalText, "32.5");
    EXPECT_EQ(r.Other.DayTexts[1], "0.5");
    EXPECT_EQ(r.Other.TotalText, "6.5");
    EXPECT_EQ(s.WeeklyTablets, 6.5f);
    // Written into Monday's tablet box, one half is a reliable fraction.
    EXPECT_FALSE(EditTabletBox(r.Other.DayTexts[1], true, false, true, US).Warning);
}

TEST(DosingArithmetic, AThirdOfATabletShowsTwoDecimalsWithoutWarning)
{
    TPatientState s = existingPatient(3);
    const TDosingRow tablets = TabletsFromMilligrams(s, row({"0", "1", "0", "0", "0", "0", "0"}), US);
    // The row hands over the shortest exact text and the state keeps the full third. Shortening to
    // "0.33" is left to the box, so the stored dose does not lose precision through the display.
    EXPECT_EQ(tablets.DayTexts[1], "0.33333334");
    EXPECT_EQ(s.DailyTablets[1], 1.0f / 3.0f);
    EXPECT_EQ(tablets.TotalText, "0.33");
    // The tablet box is not focused while milligrams are typed.
    const TDayBoxEdit shown = EditTabletBox(tablets.DayTexts[1], false, false, true, US);
    EXPECT_EQ(shown.Text, "0.33");
    EXPECT_FALSE(shown.Warning);
}

TEST(DosingArithmetic, WeeklyTotals)
{
    // Both totals are formatted by the same rules, so one table serves the two rows. Seven times
    // 0.15 summed in singles need not be exactly 1.05; the rounding to two decimals hides the
    // remainder.
    const struct {
        const char *day;
        const char *total;
    } cases[] = {{"1", "7"}, {"1.5", "10.5"}, {"0.15", "1.05"}, {"250", "1,750"}, {"0", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        TPatientState s = existingPatient(5);
        EXPECT_EQ(ComputeTabletTotal(s, row(c.day), US).TotalText, c.total);
        EXPECT_EQ(ComputeMilligramTotal(s, row(c.day), US).TotalText, c.total);
    }
    TPatientState s = existingPatient(5);
    // The box writes grouped digits itself, so the total has to be able to read them back.
    EXPECT_EQ(ComputeMilligramTotal(s, row({"1,234.5", "0", "0", "0", "0", "0", "0"}), US).TotalText, "1,234.5");
}

TEST(DosingArithmetic, ALoneSeparatorIsReportedAndChangesNothing)
{
    TPatientState s = existingPatient(5);
    // Gives the state known totals, 7 tablets and 35 mg, so that the refused row below can be seen
    // to leave them alone.
    ReleaseKeyInTabletRow(s, row("1"), US);
    const TKeyRelease r = ReleaseKeyInTabletRow(s, row({"1", "1", ".", "1", "1", "1", "1"}), US);
    EXPECT_FALSE(r.Own.Valid);
    // Days are counted from 0, so 2 is the third text of the row.
    EXPECT_EQ(r.Own.InvalidDay, 2);
    EXPECT_EQ(r.Own.ErrorText, "'.' is not a valid floating point value");
    // The other row is not computed from a faulty one; callers have to check Valid before using
    // its texts.
    EXPECT_FALSE(r.Other.Valid);
    EXPECT_EQ(s.WeeklyTablets, 7.0f);
    EXPECT_EQ(s.WeeklyMilligrams, 35.0f);
    EXPECT_EQ(s.DailyTablets[2], 1.0f);
}

TEST(DosingArithmetic, NoStrengthGivesNoTablets)
{
    // With strength 0 there is nothing to divide by, and the result is a row of zeros instead of
    // infinities.
    TPatientState s = existingPatient(0);
    const TDosingRow tablets = TabletsFromMilligrams(s, row("5"), US);
    EXPECT_EQ(tablets.DayTexts, row("0"));
    EXPECT_EQ(tablets.TotalText, "0");
}

// ---------------------------------------------------------------------------
// The whole pattern

TEST(DosingPattern, SuggestedIsOneTabletADay)
{
    const struct {
        float strength;
        const char *mg;
        const char *weekly;
        const char *key;
    } cases[] = {{5, "5", "35", "5"}, {2.5f, "2.5", "17.5", "2.5"}, {7.5f, "7.5", "52.5", "7.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Starts from a different strength, so the check of PillStrength below shows that the
        // suggestion replaces it.
        TPatientState s = existingPatient(1);
        const TDosingPattern p = LoadSuggestedDosing(s, c.strength, US);
        EXPECT_EQ(p.TabletTexts, row("1"));
        EXPECT_EQ(p.TabletTotalText, "7");
        EXPECT_EQ(p.MilligramTexts, row(c.mg));
        EXPECT_EQ(p.MilligramTotalText, c.weekly);
        EXPECT_EQ(p.StrengthKey, c.key);
        EXPECT_EQ(p.GroupCaption, "Suggested Daily Dosing");
        EXPECT_EQ(s.PillStrength, c.strength);
        // An exact comparison holds because these strengths and their sevenfold are exact in
        // binary.
        EXPECT_EQ(s.WeeklyMilligrams, c.strength * 7);
    }
}

TEST(DosingPattern, LastDosingPiecesBecomeMilligramTexts)
{
    // An empty piece and "-1" both become "0", so an unrecorded day counts as no dose.
    EXPECT_EQ(MilligramTextsOfLastDosing("5|5|2.5||5|-1|7.5"), row({"5", "5", "2.5", "0", "5", "0", "7.5"}));
    // Unreadable pieces are treated the same way, and a list that ends early is filled up with "0"
    // to seven days.
    EXPECT_EQ(MilligramTextsOfLastDosing("5|abc|.|5"), row({"5", "0", "0", "5", "0", "0", "0"}));
}

TEST(DosingPattern, LoadedFromTheLastEntry)
{
    TPatientState s = existingPatient(0);
    // The strength is the fifth "^" piece and the days are the seventh, split again at "|". The
    // "|" in the first piece must not be mistaken for a day separator.
    const TDosingPattern p = LoadDosing(s, "1,0|03/01/26^12^2.4^DUZE^2.5^25^5|5|2.5||5|-1|7.5", US);
    EXPECT_EQ(s.LastDosing, "5|5|2.5||5|-1|7.5");
    EXPECT_EQ(p.MilligramTexts, row({"5", "5", "2.5", "0", "5", "0", "7.5"}));
    EXPECT_EQ(p.MilligramTotalText, "25");
    EXPECT_EQ(s.PillStrength, 2.5f);
    EXPECT_EQ(p.StrengthKey, "2.5");
    // Each recorded dose is divided by the 2.5 mg read from the same entry: 7.5 mg gives 3
    // tablets, and the 25 mg of the week give 10.
    EXPECT_EQ(p.TabletTexts, row({"2", "2", "1", "0", "2", "0", "3"}));
    EXPECT_EQ(p.TabletTotalText, "10");
    EXPECT_EQ(p.GroupCaption, "Current Daily Dosing");
    EXPECT_TRUE(p.Valid);
}

TEST(DosingPattern, LoadingVariants)
{
    // A recorded strength of 0 falls back to the clinic default of 5. Without recorded days the
    // suggestion of one tablet a day is used, at the entry's strength if it has one: 7 × 2.5 =
    // 17.5. For a new patient the line is ignored altogether. The previous strength is filled just
    // in the case that has a strength but no days.
    const struct {
        const char *name;
        int newPatient;
        const char *line;
        float strength, previous;
        const char *caption, *mgTotal, *firstTablets;
    } cases[] = {
        {"strength not recorded", 0, "x^1^^^0^^3|3|3|3|3|3|3", 5, 0, "Current Daily Dosing", "21", "0.6"},
        {"no dosing, strength recorded", 0, "x^1^^^2.5^^", 2.5f, 2.5f, "Suggested Daily Dosing", "17.5", "1"},
        {"no dosing, strength 0", 0, "x^1^^^0^^", 5, 0, "Suggested Daily Dosing", "35", "1"},
        {"no entries", 0, "", 5, 0, "Suggested Daily Dosing", "35", "1"},
        {"new patient", 1, "x^1^^^2.5^^5|5|5|5|5|5|5", 5, 0, "Suggested Daily Dosing", "35", "1"},
        {"ugly sum", 0, "x^1^^^1.1^^1.1|1.1|1.1|1.1|1.1|1.1|1.1", 1.1f, 0, "Current Daily Dosing", "7.7", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPatientState s = existingPatient(0);
        s.IsNewPatient = c.newPatient;
        const TDosingPattern p = LoadDosing(s, c.line, US);
        EXPECT_EQ(s.PillStrength, c.strength);
        EXPECT_EQ(s.PreviousPillStrength, c.previous);
        EXPECT_EQ(p.GroupCaption, c.caption);
        EXPECT_EQ(p.MilligramTotalText, c.mgTotal);
        EXPECT_EQ(p.TabletTexts[0], c.firstTablets);
    }
}

TEST(DosingPattern, CancelRestoresTheLastEntryAndRecomputesTablets)
{
    TPatientState s = existingPatient(5);
    LoadDosing(s, "x^1^^^5^^5|7.5|5|5|5|5|5", US);
    // A change at another strength, then cancelled.
    s.PreviousPillStrength = 5;
    s.PillStrength = 2.5f;
    ReleaseKeyInMilligramRow(s, row("10"), US);
    // The milligrams come from the stored last dosing, not from the typed row. The strength goes
    // back to 5 before the tablets are computed, so 7.5 mg gives 1.5 tablets again and not 3.
    const TDosingPattern p = CancelDosingChange(s, US);
    EXPECT_EQ(p.MilligramTexts, row({"5", "7.5", "5", "5", "5", "5", "5"}));
    EXPECT_EQ(p.MilligramTotalText, "37.5");
    EXPECT_EQ(s.PillStrength, 5.0f);
    EXPECT_EQ(p.TabletTexts, row({"1", "1.5", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(p.TabletTotalText, "7.5");
    EXPECT_EQ(s.WeeklyTablets, 7.5f);
    EXPECT_EQ(p.GroupCaption, "Current Daily Dosing");

    // Without a previous strength the current one stays.
    TPatientState t = existingPatient(2.5f);
    t.LastDosing = "5|5|5|5|5|5|5";
    // Here the previous strength is unset, so 5 mg is divided by the current 2.5.
    EXPECT_EQ(CancelDosingChange(t, US).TabletTexts, row("2"));
}

TEST(DosingPattern, CancelWithoutRecordedDosingGivesTheSuggestionBack)
{
    TPatientState newPatient = existingPatient(2.5f);
    newPatient.IsNewPatient = 1;
    const TDosingPattern n = CancelDosingChange(newPatient, US);
    // A new patient has no entry to return to, so the clinic default of 5 replaces the 2.5 that
    // was set.
    EXPECT_EQ(newPatient.PillStrength, 5.0f);
    EXPECT_EQ(n.MilligramTexts, row("5"));
    EXPECT_EQ(n.GroupCaption, "Suggested Daily Dosing");

    TPatientState noDosing = existingPatient(5);
    // The entry has a strength but no days. Cancelling therefore returns to one tablet of 2.5 mg,
    // and not to the clinic default of 5.
    LoadDosing(noDosing, "x^1^^^2.5^^", US);
    ReleaseKeyInTabletRow(noDosing, row("3"), US);
    const TDosingPattern e = CancelDosingChange(noDosing, US);
    EXPECT_EQ(e.TabletTexts, row("1"));
    EXPECT_EQ(e.MilligramTexts, row("2.5"));
    EXPECT_EQ(e.GroupCaption, "Suggested Daily Dosing");
}

TEST(DosingStrength, ComboExitRules)
{
    // The prescribed milligrams stay fixed when the strength changes; the tablets are what gets
    // recomputed.
    const TDayTexts mg = row("5");
    {
        SCOPED_TRACE("new patient, empty combo");
        TPatientState s = existingPatient(5);
        s.IsNewPatient = 1;
        const TStrengthExit e = ExitStrengthCombo(s, "", mg, US);
        ASSERT_TRUE(e.Message);
        EXPECT_EQ(e.Message->Text, "Pill Strength is required for New Patients.\r\n"
                                   "Please enter a valid strenght in milligrams (e.g., 5)...");
        EXPECT_EQ(e.Message->Caption, "Pill Strength Required");
        EXPECT_EQ(e.Message->Flags, MB_ICONWARNING);
        // A refused exit computes nothing and keeps the old strength, so the caller must not
        // expect a tablet row next to a message.
        EXPECT_FALSE(e.Tablets);
        EXPECT_EQ(s.PillStrength, 5.0f);
    }
    // At 5 mg a day, strength 2.5 gives 2 tablets and strength 1 gives 5. The texts "0.5", "" and
    // "abc" leave the strength at 5 and trigger no computation.
    const struct {
        const char *text;
        float strength;
        const char *tablets; // empty: not recomputed
    } cases[] = {
        {"2.5", 2.5f, "2"}, {"1", 1, "5"}, {"0.5", 5, ""}, {"", 5, ""}, {"abc", 5, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TPatientState s = existingPatient(5);
        const TStrengthExit e = ExitStrengthCombo(s, c.text, mg, US);
        EXPECT_FALSE(e.Message);
        EXPECT_EQ(s.PillStrength, c.strength);
        // The old strength is noted even when the text is not accepted, so a later cancel has a
        // value to go back to.
        EXPECT_EQ(s.PreviousPillStrength, 5.0f);
        // Compares the first character with the terminator, so this expects a computed row just
        // where the table gives one.
        EXPECT_EQ(e.Tablets.has_value(), *c.tablets != 0);
        if (e.Tablets) {
            EXPECT_EQ(e.Tablets->DayTexts, row(c.tablets));
        }
    }
}

TEST(DosingStrength, ClinicChangeForANewPatient)
{
    TPatientState s = existingPatient(5);
    s.IsNewPatient = 1;
    s.DefaultPillStrength = 2.5f;
    // No previous strength is recorded, so the new clinic's default takes over, and 5 mg becomes
    // two tablets of 2.5.
    TStrengthChange c = ClinicChangedForNewPatient(s, row("5"), US);
    EXPECT_EQ(s.PillStrength, 2.5f);
    EXPECT_EQ(c.StrengthKey, "2.5");
    EXPECT_EQ(c.Tablets.DayTexts, row("2"));

    s.PreviousPillStrength = 10; // the user chose a strength: the clinic default does not replace it
    s.PillStrength = 10;
    c = ClinicChangedForNewPatient(s, row("5"), US);
    EXPECT_EQ(s.PillStrength, 10.0f);
    EXPECT_EQ(c.Tablets.DayTexts, row("0.5"));
}

TEST(DosingGroup, StatesOfTheGroup)
{
    // While a change is open, the day boxes are enabled and the strength box is locked; in the
    // other modes it is the reverse. A screen reader enables the totals too, but just during the
    // change, as the last row shows.
    const struct {
        TDosingMode mode;
        bool screenReader;
        bool boxes, totals, combo, cancel, focus;
        const char *button, *caption;
    } cases[] = {
        {TDosingMode::Current, false, false, false, true, false, false, "Change &daily dosing", "Current Daily Dosing"},
        {TDosingMode::Suggested, false, false, false, true, false, false, "Change &daily dosing",
         "Suggested Daily Dosing"},
        {TDosingMode::ChangeOpen, false, true, false, false, true, true, "&OK", "New Daily Dosing"},
        {TDosingMode::ChangeOpen, true, true, true, false, true, true, "&OK", "New Daily Dosing"},
        {TDosingMode::ChangeAccepted, true, false, false, true, false, false, "Change &daily dosing",
         "New Daily Dosing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const TDosingGroupView v = DosingGroupView(c.mode, c.screenReader);
        EXPECT_EQ(v.DayBoxesEnabled, c.boxes);
        EXPECT_EQ(v.TotalsEnabled, c.totals);
        EXPECT_EQ(v.StrengthComboEnabled, c.combo);
        EXPECT_EQ(v.CancelVisible, c.cancel);
        EXPECT_EQ(v.FocusSundayTablets, c.focus);
        EXPECT_EQ(v.ButtonCaption, c.button);
        EXPECT_EQ(v.GroupCaption, c.caption);
    }
    // The caption on the button decides what a press means, so these texts have to stay the same
    // as those DosingGroupView returns. A changed caption or accelerator in one place would break
    // the step from opening to accepting.
    EXPECT_EQ(DosingButtonPressed("Change &daily dosing"), TDosingMode::ChangeOpen);
    EXPECT_EQ(DosingButtonPressed("&OK"), TDosingMode::ChangeAccepted);
}
