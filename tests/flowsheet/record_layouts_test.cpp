#include "flowsheet/mRecordLayouts.h"

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts as text.
static inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

TEST(PatientLine, TakesThePiecesOfThePatientLine)
{
    const TPatientLine p = ParsePatientLine("7^PATIENT,TEST^F^x^y^123456789^12/22/26@10:00^4;CLINIC^abc^3261222.1");
    EXPECT_EQ(p.DFN, "7");
    EXPECT_EQ(p.Name, "PATIENT,TEST");
    EXPECT_EQ(p.Sex, "F");
    EXPECT_EQ(p.ServerDateText, "12/22/26");
    EXPECT_EQ(p.ClinicKey, "4;CLINIC");
    EXPECT_EQ(p.TimeoutSeconds, 300); // 'abc' is no number
    EXPECT_EQ(p.VisitDateTime, "3261222.1");
    EXPECT_EQ(ParsePatientLine("1^^^^^^^^600").TimeoutSeconds, 600);
}

TEST(PatientLine, FormatsNineDigitSsnsOnly)
{
    EXPECT_EQ(FormatSSN("123456789"), "123-45-6789");
    EXPECT_EQ(FormatSSN("12345678"), "12345678");
    EXPECT_EQ(FormatSSN("12345678P"), "12345678P");
    EXPECT_EQ(FormatSSN(""), "");
}

TEST(PatientCheck, NonNumbersReadAs999)
{
    EXPECT_EQ(ParsePatientCheck("1"), 1);
    EXPECT_EQ(ParsePatientCheck("99"), 99);
    EXPECT_EQ(ParsePatientCheck(""), 999);
    EXPECT_EQ(ParsePatientCheck("x"), 999);
}

TEST(ClinicSettings, ValidityAndNamedFields)
{
    EXPECT_FALSE(ClinicSettingsValid({QString(17, '^'), "a^b^c^d^HEAD"}));
    EXPECT_FALSE(ClinicSettingsValid({"CLINIC^", "a^b^c^d^"}));
    EXPECT_FALSE(ClinicSettingsValid({"CLINIC^"}));
    const QStringList lines{"ANTICOAG^^^START^INTERIM^DISCH^1^2^3^4^5^1^1^9^^ADDR1^ADDR2^ADDR3",
                            "SIGNER^TITLE^LETTERCLINIC^555-1000|555-2000^HEADING^2.5^1^800-555",
                            "11|12|13^0|77^^^FILE^CONSULTSVC^^/reports^P1^Primary text^1", "S1^Secondary text"};
    ASSERT_TRUE(ClinicSettingsValid(lines));
    const TClinicSettings s = ParseClinicSettings(lines);
    EXPECT_EQ(s.ClinicName, "ANTICOAG");
    EXPECT_EQ(s.StartNoteTitle, "START");
    EXPECT_EQ(s.ConsultResolution, 1);
    EXPECT_EQ(s.ConsultService, "CONSULTSVC");
    EXPECT_EQ(s.EncounterFilingEnabled, "1");
    EXPECT_EQ(s.SiteAddress3, "ADDR3");
    EXPECT_EQ(s.ClinicPhone, "555-1000");
    EXPECT_EQ(s.ClinicFax, "555-2000");
    EXPECT_FLOAT_EQ(s.DefaultPillStrength, 2.5f);
    EXPECT_TRUE(s.AppointmentTimesEnabled);
    EXPECT_EQ(s.NoCountLocation, "13");
    EXPECT_EQ(s.INROrderItem, ""); // "0" counts as none
    EXPECT_EQ(s.CBCOrderItem, "77");
    EXPECT_EQ(s.ReportFolder, "/reports");
    EXPECT_TRUE(s.UseICD10);
    EXPECT_EQ(s.AutoSecondaryIndicationText, "Secondary text");

    const TClinicSettings d = ParseClinicSettings({"C^^^^^^^^^^^x", "^^^^H^abc"});
    EXPECT_EQ(d.ConsultResolution, 999);
    EXPECT_EQ(d.ConsultService, "");
    EXPECT_FLOAT_EQ(d.DefaultPillStrength, 5.0f);
    EXPECT_EQ(d.AppointmentTimeMode, "0");
    EXPECT_FALSE(d.AppointmentTimesEnabled);
}

TEST(Hct, RecognisesHemoglobinInAnyCase)
{
    EXPECT_TRUE(ParseHctLine("13.1^01/02/26^Hemoglobin").IsHgb);
    EXPECT_TRUE(ParseHctLine("13.1^01/02/26^hgb, blood").IsHgb);
    EXPECT_FALSE(ParseHctLine("40^01/02/26^HCT").IsHgb);
}

TEST(Address, ClosesGapsAndReadsTheFlags)
{
    TAddressDisplay a = ParseAddressLine("1 MAIN ST^^APT 2^TOWN^ST^12345^1^.121");
    EXPECT_EQ(a.Sadr1, "1 MAIN ST ");
    EXPECT_EQ(a.Sadr2, "APT 2 ");
    EXPECT_EQ(a.Sadr3, "");
    EXPECT_EQ(a.CSZ, "TOWN,  ST  12345 ");
    EXPECT_TRUE(a.BadAddress);
    EXPECT_TRUE(a.Temporary);

    a = ParseAddressLine("1 MAIN ST^^^TOWN^ST^12345");
    EXPECT_EQ(a.Sadr2, "TOWN,  ST  12345 ");
    EXPECT_EQ(a.CSZ, "");
    EXPECT_FALSE(a.BadAddress);
    EXPECT_FALSE(a.Temporary);

    a = ParseAddressLine("^^^^^");
    EXPECT_EQ(a.Sadr2, "");
}

TEST(RecordLines, DataPiecesStopAtTheFirstEmptyPiece)
{
    EXPECT_EQ(DataPieces("x^one^two^^three"), (QStringList{"one", "two"}));
    EXPECT_EQ(DataPieces("1"), QStringList());
    EXPECT_EQ(DataPieces(""), QStringList());
}

TEST(RecordLines, HeaderLockPiece)
{
    QStringList pieces(21);
    pieces[1] = "2.0-3.0";
    pieces[2] = "Atrial fibrillation=I48.91";
    pieces[18] = "1|USER,OTHER";
    pieces[20] = "25";
    TRecordHeader h = ParseRecordHeader(pieces.join('^'));
    EXPECT_EQ(h.Goal, "2.0-3.0");
    EXPECT_EQ(h.IndicationText, "Atrial fibrillation");
    EXPECT_EQ(h.IndicationCode, "I48.91");
    EXPECT_TRUE(h.LockedByOther);
    EXPECT_EQ(h.LockHolder, "USER,OTHER");
    EXPECT_EQ(h.NoDrawDays, "25");
    pieces[18] = "0";
    EXPECT_FALSE(ParseRecordHeader(pieces.join('^')).LockedByOther);
}

TEST(Flowsheet, GroupsEntriesWithTheirCommentsAndComplications)
{
    const QDate today(2015, 3, 10);
    const QStringList lines{
        "2,1|01/05/15^1^2.5^DUZE^5^35^5|5|5|5|5|5|5^Y^^NURSE,A^^^0",
        "first comment",
        "second comment",
        "bleed line",
        "0,0|02/05/15^2^3.1^LAB|555|556^5^30^^N^^NURSE,B^^^1",
        "|03/05/15^3^^^^^^^^^^^2",
    };
    const TFlowsheetLoad load = LoadFlowsheetLines(lines, today);
    ASSERT_EQ(load.FlowsheetLines.size(), 3);
    EXPECT_EQ(load.FlowsheetLines[1], lines[4]);
    EXPECT_EQ(load.EntryComments[0], (QStringList{"first comment", "second comment"}));
    EXPECT_EQ(load.EntryComplications[0], QStringList{"bleed line"});
    EXPECT_EQ(load.EntryComments[1], QStringList{"none"});
    EXPECT_TRUE(load.EntryComplications[1].isEmpty());
    EXPECT_TRUE(load.EntryComments[2].isEmpty()); // no counts: no list
    EXPECT_EQ(load.EntryEnteredBy[1], "NURSE,B");
    EXPECT_EQ(load.LatestEntryNumber, "3");
    EXPECT_EQ(load.LatestEntryRow, 2);
    EXPECT_EQ(load.GridRows[0], (std::array<QString, 5>{"01/05/15", "2.5", "Y", "35", " *"}));
    EXPECT_EQ(load.GridRows[1][4], "");
    EXPECT_EQ(load.OutsideINRQuery, "^^2.5^01/05/15^3.1^02/05/15");
    EXPECT_EQ(load.EntryComments.size(), size_t(lines.size()));
    EXPECT_EQ(load.FirstVisibleDataRow, 1);
}

TEST(Flowsheet, CountsBeyondTheLinesReceivedDoNotOverrun)
{
    const TFlowsheetLoad load = LoadFlowsheetLines({"5,3|01/05/15^1^2.5", "only"}, QDate(2015, 1, 6));
    ASSERT_EQ(load.FlowsheetLines.size(), 1);
    EXPECT_EQ(load.EntryComments[0], QStringList{"only"});
    EXPECT_TRUE(load.EntryComplications[0].isEmpty());
}

TEST(Flowsheet, OutsideQueryTakesEntriesOfFewerThanSixWholeMonths)
{
    const QDate today(2015, 7, 10);
    struct Case {
        const char *date;
        bool included;
    } cases[] = {{"01/10/15", false}, {"01/11/15", true}, {"02/01/15", true}, {"01/09/15", false}, {"07/10/15", true}};
    for (const auto &c : cases) {
        const QString line = QStringLiteral("|%1^1^2.0").arg(c.date);
        const TFlowsheetLoad load = LoadFlowsheetLines({line}, today);
        EXPECT_EQ(load.OutsideINRQuery != "^", c.included) << c.date;
    }
}

TEST(Flowsheet, LongHistoriesOpenOnTheLastEightEntries)
{
    for (int entries : {9, 10, 12}) {
        QStringList lines;
        for (int i = 1; i <= entries; ++i)
            lines << QStringLiteral("0,0|01/05/15^%1^2.0").arg(i);
        const TFlowsheetLoad load = LoadFlowsheetLines(lines, QDate(2016, 1, 1));
        EXPECT_EQ(load.FirstVisibleDataRow, entries >= 10 ? entries - 7 : 1) << entries;
    }
}

TEST(INRDates, CompareCalendarDaysOnly)
{
    EXPECT_EQ(CompareCalendarDates(QDate(2015, 3, 5), QDate(2015, 3, 5)), 1);
    EXPECT_EQ(CompareCalendarDates(QDate(2015, 3, 5), QDate(2015, 3, 6)), 2);
    EXPECT_EQ(CompareCalendarDates(QDate(2015, 3, 6), QDate(2015, 3, 5)), 1);
    EXPECT_EQ(CompareCalendarDates(QDate(2015, 3, 6), QDate(1899, 12, 30)), 1);
}

TEST(LastINRColour, AgainstTheGoal)
{
    struct Case {
        const char *value;
        const char *goal;
        TLastINRColour expected;
    } cases[] = {
        {"3.0", "2.0-3.0", TLastINRColour::Green},     {"3.1", "2.0-3.0", TLastINRColour::Red},
        {"1.99", "2.0-3.0", TLastINRColour::Red},      {">5", "", TLastINRColour::Red},
        {"<1.0", "2.0-3.0", TLastINRColour::Red},      {"  2.5", "2.0-3.0", TLastINRColour::Unchanged},
        {"", "2.0-3.0", TLastINRColour::Unchanged},    {"2.5", "", TLastINRColour::Unchanged},
        {"abc", "2.0-3.0", TLastINRColour::Unchanged},
    };
    for (const auto &c : cases) {
        float low = 0, high = 0;
        EXPECT_EQ(DecideLastINRColour(c.value, c.goal, low, high), c.expected) << c.value;
    }
    float low = 2, high = 3;
    EXPECT_EQ(DecideLastINRColour("3.4", "-3.5", low, high), TLastINRColour::Green);
    EXPECT_FLOAT_EQ(low, 2.0f); // an empty bound keeps the previous one
    EXPECT_FLOAT_EQ(high, 3.5f);
}

// Each reply line read by its layout: a line with every piece distinct, so a
// piece taken from the wrong place shows.
TEST(ReplyReaders, TakeTheirPiecesFromTheLayout)
{
    const TINRResultLine lab = ParseLabINRLine(">4.5^x^03/05/26^3260305.1");
    EXPECT_EQ((std::array<QString, 3>{lab.Value, lab.X, lab.Date}),
              (std::array<QString, 3>{">4.5", "3260305.1", "03/05/26"}));
    const TINRResultLine outside = ParseOutsideINRLine("2.7^46085^03/06/26");
    EXPECT_EQ((std::array<QString, 3>{outside.Value, outside.X, outside.Date}),
              (std::array<QString, 3>{"2.7", "46085", "03/06/26"}));

    const TPhoneLine phones = ParsePhoneLine("217-555-0211^217-555-0299");
    EXPECT_EQ(phones.Home, "217-555-0211");
    EXPECT_EQ(phones.Work, "217-555-0299");
    const TPercentInGoalLine percent = ParsePercentInGoalLine("62.5^8");
    EXPECT_EQ(percent.Percent, "62.5");
    EXPECT_EQ(percent.Count, "8");
    const TShowRateLine rate = ParseShowRateLine("^12");
    EXPECT_EQ(rate.Percent, "");
    EXPECT_EQ(rate.Visits, "12");
    const TIndicationLine indication = ParseIndicationLine("Atrial fibrillation^I48.91");
    EXPECT_EQ(indication.Text, "Atrial fibrillation");
    EXPECT_EQ(indication.Code, "I48.91");
    EXPECT_EQ(ClinicKeyOfLine("NORTH CLINIC^4;NORTH"), "4;NORTH");
    EXPECT_EQ(CaretPiece("a^^c", 2), "");
    EXPECT_EQ(CaretPiece("a^^c", 3), "c");
}

TEST(ReplyReaders, BridgingLineGivesEligibilityAndCommentsUpToTheFirstEmptyPiece)
{
    struct Case {
        const char *line;
        bool eligible;
        QStringList comments;
    } cases[] = {
        {"1^first^second^^after a gap", true, {"first", "second"}},
        {"0^only comment", false, {"only comment"}},
        {"", false, {}},
        {"1", true, {}},
    };
    for (const auto &c : cases) {
        const TBridgingLine bridging = ParseBridgingLine(c.line);
        EXPECT_EQ(bridging.Eligible, c.eligible) << c.line;
        EXPECT_EQ(bridging.Comments, c.comments) << c.line;
    }
}

TEST(ReplyReaders, FlowsheetEntryLineSplitsItsNestedPieces)
{
    const TFlowsheetEntryLine e = ParseFlowsheetEntryLine(
        "2,1|01/05/15^7^2.5^OUTSIDE LAB|555-0100|555-0101^5^35^5|5|5|5|5|5|5^Y^x^NURSE,A^y^z^3");
    EXPECT_EQ(e.Counts, "2,1");
    EXPECT_EQ(e.Date, "01/05/15");
    EXPECT_EQ(e.EntryNumber, "7");
    EXPECT_EQ(e.INR, "2.5");
    EXPECT_EQ(e.LabLocation, "OUTSIDE LAB");
    EXPECT_EQ(e.LabPhone, "555-0100");
    EXPECT_EQ(e.LabFax, "555-0101");
    EXPECT_EQ(e.PillStrength, "5");
    EXPECT_EQ(e.TotalWeeklyDose, "35");
    EXPECT_EQ(e.DailyMilligrams, "5|5|5|5|5|5|5");
    EXPECT_EQ(e.PatientNotice, "Y");
    EXPECT_EQ(e.EnteredBy, "NURSE,A");
    EXPECT_EQ(e.Attendance, "3");
    const TFlowsheetEntryLine empty = ParseFlowsheetEntryLine("|03/05/15^3");
    EXPECT_EQ(empty.Counts, "");
    EXPECT_EQ(empty.Date, "03/05/15");
    EXPECT_EQ(empty.LabLocation, "");
}

TEST(ReplyReaders, FlowsheetEntryLineFieldsPastTheEndAreEmpty)
{
    struct Case {
        const char *line;
        const char *date, *number, *inr, *notice, *attendance;
    };
    const Case cases[] = {
        {"1,0|01/05/15", "01/05/15", "", "", "", ""},
        {"1,0|01/05/15^8^", "01/05/15", "8", "", "", ""},
        {"^9^^^^^^^^^^^4^", "", "9", "", "", "4"},
        {"1,0|02/06/15^10^3.1^^^^^N", "02/06/15", "10", "3.1", "N", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const TFlowsheetEntryLine e = ParseFlowsheetEntryLine(QString::fromLatin1(c.line));
        EXPECT_EQ(e.Date, c.date);
        EXPECT_EQ(e.EntryNumber, c.number);
        EXPECT_EQ(e.INR, c.inr);
        EXPECT_EQ(e.PatientNotice, c.notice);
        EXPECT_EQ(e.Attendance, c.attendance);
    }
}

TEST(ReplyReaders, SalutationFollowsTheSex)
{
    struct Case {
        const char *sex;
        const char *salutation;
        const char *name;
    } cases[] = {
        {"F", "Ms. ", "Ms. MARGARET ROSE ANDERSON"},
        {"M", "Mr. ", "Mr. MARGARET ROSE ANDERSON"},
        {"", "", "MARGARET ROSE ANDERSON"},
        {"U", "", "MARGARET ROSE ANDERSON"},
    };
    for (const auto &c : cases) {
        const TSalutation s = SalutationOf(c.sex, "ANDERSON,MARGARET ROSE");
        EXPECT_EQ(s.Salutation, c.salutation) << c.sex;
        EXPECT_EQ(s.SalutationName, c.name) << c.sex;
    }
}

// The outside-INR query with today pinned to 03/15/26: which INRs are recent,
// how the literal's limit is kept, and the order the server answers in.
TEST(OutsideINRQuery, KeepsRecentINRsWithinTheLiteralLimit)
{
    const QDate today(2026, 3, 15);
    // Three INRs of 13 bytes each after the leading "^": 40 bytes in all.
    const std::vector<TQueryINR> three = {{"2.1", "03/01/26"}, {"2.2", "03/08/26"}, {"2.3", "03/15/26"}};
    struct Case {
        const char *what;
        std::vector<TQueryINR> inrs;
        qsizetype maxBytes;
        const char *expected;
    } cases[] = {
        {"all fit exactly at the limit", three, 40, "^^2.1^03/01/26^2.2^03/08/26^2.3^03/15/26"},
        {"one byte short drops the oldest", three, 39, "^^2.2^03/08/26^2.3^03/15/26"},
        {"room for none keeps the caret", three, 13, "^"},
        {"the oldest by date dropped, grid order kept",
         {{"2.3", "03/15/26"}, {"2.1", "03/01/26"}, {"2.2", "03/08/26"}},
         27,
         "^^2.3^03/15/26^2.2^03/08/26"},
        {"tomorrow is not recent", {{"2.4", "03/16/26"}, {"2.3", "03/15/26"}}, 999, "^^2.3^03/15/26"},
        {"a two-digit year read ahead is not recent", {{"2.4", "03/01/75"}, {"2.5", "03/01/76"}}, 999, "^"},
        {"five whole months are recent, six are not",
         {{"1.9", "09/15/25"}, {"2.0", "09/16/25"}},
         999,
         "^^2.0^09/16/25"},
        {"a text that is no date is not recent", {{"2.0", "nodate"}, {"2.1", ""}}, 999, "^"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildOutsideINRQuery(c.inrs, today, c.maxBytes), c.expected) << c.what;
}

// A day's INR every other day for six months: 76 of 13 bytes fit in the 999
// of one literal; the newest are kept, oldest first.
TEST(OutsideINRQuery, AnINREveryOtherDayKeepsTheNewestThatFit)
{
    const QDate today(2026, 3, 15);
    std::vector<TQueryINR> inrs;
    for (int days = 180; days >= 0; days -= 2)
        inrs.push_back({QStringLiteral("2.5"), today.addDays(-days).toString(QStringLiteral("MM/dd/yy"))});
    const QString query = BuildOutsideINRQuery(inrs, today);
    EXPECT_EQ(query.size(), 1 + 76 * 13);
    EXPECT_TRUE(query.startsWith(QStringLiteral("^^2.5^") + today.addDays(-150).toString(QStringLiteral("MM/dd/yy"))))
        << query.left(20).toStdString();
    EXPECT_TRUE(query.endsWith(QStringLiteral("^2.5^03/15/26")));
    // The flow-sheet load builds the same query from the entry lines.
    QStringList lines;
    for (const TQueryINR &inr : inrs)
        lines << QStringLiteral("0,0|%1^1^%2").arg(inr.Date, inr.Value);
    EXPECT_EQ(LoadFlowsheetLines(lines, today).OutsideINRQuery, query);
}

// The limit counts bytes on the wire: a character beyond Latin-1 that the
// code page carries is still one byte.
TEST(OutsideINRQuery, CountsWireBytes)
{
    const QDate today(2026, 3, 15);
    const std::vector<TQueryINR> inrs = {{QStringLiteral("2\u20AC"), "03/15/26"}};
    EXPECT_EQ(BuildOutsideINRQuery(inrs, today, 13), QStringLiteral("^^2\u20AC^03/15/26"));
    EXPECT_EQ(BuildOutsideINRQuery(inrs, today, 12), "^");
}
