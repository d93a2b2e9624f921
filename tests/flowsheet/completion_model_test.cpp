// What a visit's completion files, built without widgets: the 13-piece flow-sheet entry line, the lab extras, the
// status suffix for each kind of visit and its single use in the comments, the entry list, the draw date of a lab
// order and the attendance rule.
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <ostream>

#include "common/ShortDate.h"
#include "flowsheet/mCompletion.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class CompletionModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTodayForTesting(QDate(2026, 3, 15));
        SetShortDateFormat(QStringLiteral("MM/dd/yy"));
        SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    }
    void TearDown() override
    {
        SetTodayForTesting(QDate());
        SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    }
    static TEntryLineData established()
    {
        TEntryLineData e;
        e.LastINRDateText = "03/14/26";
        e.INRValue = "2.4";
        e.LabLocation = "DUZE";
        e.PillStrength = 5;
        e.WeeklyMilligrams = "35";
        e.DailyMilligrams = {"5", "5", "5", "5", "5", "5", "5"};
        e.PatientNotice = "Phone";
        e.VisitDateTime = "3260315.093";
        e.UserDUZ = "201";
        e.Indication = "ATRIAL FIBRILLATION";
        e.Goal = "2.0-3.0";
        return e;
    }
};

TEST_F(CompletionModel, EntryLineHasThirteenPiecesForEachKindOfEntry)
{
    TEntryLineData outside = established();
    outside.LabLocation = EntryLabLocation(true, "KESTREL^LAB", "217-555|0100", "217^555");
    outside.PillStrength = 2.5f;
    outside.WeeklyMilligrams = "---";
    outside.DailyMilligrams = {"2.5", "5", "2.5", "5", "2.5", "5", "2^.5"};
    outside.PatientNotice = "Letter ^sent";
    outside.AttendanceCode = 2;
    TEntryLineData missed = established();
    missed.LastINRDateText = "03/01/26"; // the INR date "C&lear INR" kept
    missed.INRValue = "";
    missed.PillStrength = 7.5f;
    missed.AttendanceCode = 3;
    const struct {
        const char *name;
        TEntryLineData entry;
        const char *line;
    } cases[] = {
        {"established", established(),
         "03/14/26^^2.4^DUZE^5^35^5|5|5|5|5|5|5^Phone^3260315.093^201^ATRIAL FIBRILLATION^2.0-3.0^0"},
        {"historical outside", outside,
         "03/14/26^^2.4^KESTRELLAB|217-5550100|217555^2.5^---^2.5|5|2.5|5|2.5|5|2.5^Letter sent^3260315.093^201^"
         "ATRIAL FIBRILLATION^2.0-3.0^2"},
        {"missed appointment", missed,
         "03/01/26^^^DUZE^7.5^35^5|5|5|5|5|5|5^Phone^3260315.093^201^ATRIAL FIBRILLATION^2.0-3.0^3"},
    };
    for (const auto &c : cases) {
        const QString line = BuildEntryLine(c.entry);
        EXPECT_EQ(line, QString::fromLatin1(c.line)) << c.name;
        EXPECT_EQ(line.count(u'^'), 12) << c.name;
    }
    EXPECT_EQ(EntryLabLocation(false, "KESTREL", "1", "2"), "DUZE");
    EXPECT_EQ(PillStrengthText(0.5f), "0.5");
    EXPECT_EQ(PillStrengthText(10), "10");
}

TEST_F(CompletionModel, LabExtrasCarryNoDrawDaysClinicAndHematocrit)
{
    const struct {
        TLabExtras extras;
        const char *element;
    } cases[] = {
        {{"135", "1;101", "", QDate(2026, 3, 14), "KESTREL"}, "135^1^^"},
        {{"0", "2;103", "38.5", QDate(2026, 3, 14), "KESTREL|X"}, "^2^^38.5|03/14/26|KESTRELX"},
        {{"", "1", "41", QDate(2026, 3, 1), ""}, "^1^^41|03/01/26|"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildLabExtras(c.extras), QString::fromLatin1(c.element));
}

TEST_F(CompletionModel, StatusSuffixForEachKindOfVisit)
{
    TStatusSuffixData base;
    base.NextDrawText = "04/12/26";
    base.NextDrawDate = QDate(2026, 4, 12);
    base.UserInitials = "RPK";
    TStatusSuffixData complex = base;
    complex.Complex = true;
    TStatusSuffixData callback = base;
    callback.NextDayCallback = true;
    TStatusSuffixData missed = base;
    missed.AttendanceCode = 3;
    TStatusSuffixData discharged = complex;
    discharged.Discharged = true;
    discharged.TempSave = true;
    TStatusSuffixData temp = complex;
    temp.TempSave = true;
    const struct {
        const char *name;
        TStatusSuffixData data;
        const char *suffix;
    } cases[] = {
        {"established", base, "Next draw: 04/12/26 -RPK"},
        {"complex", complex, "COMPLEX PATIENT\r\nNext draw: 04/12/26 -RPK"},
        {"callback", callback, "Next draw: 04/12/26\r\nCallback: 04/13/26 -RPK"},
        {"missed", missed, "Missed Appt; return: 04/12/26 -RPK"},
        {"discharge", discharged, "Patient d/c'd from clinic - RPK"},
        {"temporary save", temp, "ENTRY IN PROGRESS - rpk"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildStatusSuffix(c.data), QString::fromLatin1(c.suffix)) << c.name;
}

TEST_F(CompletionModel, SuffixIsAddedOnceAndAnEmptyMemoGetsAnEmptyFirstLine)
{
    const QString suffix = "COMPLEX PATIENT\r\nNext draw: 04/12/26 -RPK";
    EXPECT_EQ(WithStatusSuffix({}, suffix), QStringList({"", "COMPLEX PATIENT", "Next draw: 04/12/26 -RPK"}));
    const QStringList once = WithStatusSuffix({"Held one dose"}, suffix);
    EXPECT_EQ(once, QStringList({"Held one dose", "COMPLEX PATIENT", "Next draw: 04/12/26 -RPK"}));
    // Pressed again: the earlier suffix comes off before the new one goes on.
    EXPECT_EQ(WithStatusSuffix(WithoutStatusSuffix(once, suffix), "Next draw: 04/13/26 -RPK"),
              QStringList({"Held one dose", "Next draw: 04/13/26 -RPK"}));
    EXPECT_EQ(WithoutStatusSuffix(WithStatusSuffix({}, suffix), suffix), QStringList());
    EXPECT_EQ(WithoutStatusSuffix({"Held one dose"}, suffix), QStringList({"Held one dose"}));
}

TEST_F(CompletionModel, EntryListHoldsCountsBeforeTheirLines)
{
    EXPECT_EQ(BuildEntryList("101", "LINE", "SAVE", "^1^^", "", {"", "Next draw: x -RPK"}, {}),
              QStringList({"101", "LINE", "SAVE", "^1^^", "", "2", "", "Next draw: x -RPK", "0"}));
    EXPECT_EQ(BuildEntryList("101", "LINE", "TEMPSAVE", "^1^^", "10|03/15/26^Minor bleed^", {"a"}, {"Take 5 mg"}),
              QStringList({"101", "LINE", "TEMPSAVE", "^1^^", "10|03/15/26^Minor bleed^", "1", "a", "1", "Take 5 mg"}));
}

TEST_F(CompletionModel, OrderDrawDateAddsHoursAndMinutesOfTheTrimmedLongTime)
{
    EXPECT_EQ(OrderDrawDate(QDate(2026, 4, 12), std::nullopt), "04/12/26");
    EXPECT_EQ(OrderDrawDate(QDate(2026, 4, 12), QTime(10, 30)), "04/12/26@10:30");
    SetLongTimeFormat(QStringLiteral(" h:mm AP "));
    EXPECT_EQ(OrderDrawDate(QDate(2026, 4, 12), QTime(9, 5)), "04/12/26@9:05");
}

TEST_F(CompletionModel, AttendanceByCalendarDaysAndAMissedAppointmentStays)
{
    const QDate next(2026, 3, 14);
    EXPECT_EQ(AttendanceAfterDraw(2, QDate(2026, 3, 14), next), 0);
    EXPECT_EQ(AttendanceAfterDraw(0, QDate(2026, 3, 13), next), 1);
    EXPECT_EQ(AttendanceAfterDraw(0, QDate(2026, 3, 15), next), 1);
    EXPECT_EQ(AttendanceAfterDraw(0, QDate(2026, 3, 10), next), 2);
    EXPECT_EQ(AttendanceAfterDraw(0, QDate(2026, 3, 14), QDate()), 2);
    EXPECT_EQ(AttendanceAfterDraw(3, QDate(2026, 3, 14), next), 3);
    EXPECT_EQ(AttendanceAfterDraw(1, QDate(), next), 1);
}

TEST_F(CompletionModel, OrderAnswerFailsOnPieceOneZero)
{
    EXPECT_TRUE(ParseOrderAnswer("0^Lab orderable 9 is not defined.").Failed);
    EXPECT_EQ(ParseOrderAnswer("0^Lab orderable 9 is not defined.").Message, "Lab orderable 9 is not defined.");
    EXPECT_FALSE(ParseOrderAnswer("1^INR order placed.").Failed);
}

} // namespace
