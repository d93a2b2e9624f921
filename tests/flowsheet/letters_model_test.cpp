// The letters' texts: tablet counts with fraction characters, the hold, take and schedule sentences, the next
// appointment sentence by the time mode, and the named parameters of both letters.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>

#include "common/ShortDate.h"
#include "flowsheet/mLetters.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString CRLF = "\r\n";
const QDate Tuesday(2026, 12, 22);

class LettersModel : public ::testing::Test {
protected:
    void SetUp() override { SetLongDateFormat("dddd, MMMM d, yyyy"); }
    void TearDown() override { SetLongDateFormat(QString()); }
};

TEST_F(LettersModel, TabletTextsUseTheFractionCharactersOfTheCodePage)
{
    const struct {
        const char *tablets;
        QString text;
    } cases[] = {
        {"0.5", QString(QChar(0x00BD))},
        {"1.5", "1" + QString(QChar(0x00BD))},
        {"2.25", "2" + QString(QChar(0x00BC))},
        {"1.75", "1" + QString(QChar(0x00BE))},
        {"0.25", QString(QChar(0x00BC))},
        {"1.50", "1.50"},
        {"2", "2"},
        {"", ""},
        {"3.125", "3.125"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TabletText(c.tablets), c.text) << c.tablets;
}

TEST_F(LettersModel, HoldSentencesByTheNumberOfDays)
{
    const QString opening =
        "Please HOLD (do not take any Warfarin (Coumadin)) as you were directed on Tuesday, December 22, 2026";
    EXPECT_EQ(HoldInstruction(1, Tuesday), opening + ".  Then continue with the schedule below." + CRLF);
    EXPECT_EQ(HoldInstruction(0, Tuesday), HoldInstruction(1, Tuesday));
    EXPECT_EQ(HoldInstruction(2, Tuesday),
              opening + " and the next day.  Then continue with the schedule below." + CRLF);
    EXPECT_EQ(HoldInstruction(3, Tuesday),
              opening + " and for the next 2 days.  " + CRLF + CRLF + "Then continue with the schedule below." + CRLF);
    EXPECT_EQ(HoldClosing(), "Please contact us if you have any questions, concerns, signs of bleeding, or if you need "
                             "to reschedule this appointment. \r\n");
}

TEST_F(LettersModel, TakeScheduleAndNoChangeSentences)
{
    EXPECT_EQ(TakeInstruction("5", "1.5", Tuesday),
              "Using a 5mg tablet please take 1.5 tablets on Tuesday, December 22, 2026.  Then continue with the "
              "schedule below.\r\n");
    EXPECT_EQ(WeeklyScheduleInstruction(), "There is a ***CHANGE*** to your weekly Warfarin (Coumadin) dosing, please "
                                           "see the weekly dosing schedule below.\r\n");
    EXPECT_EQ(NoChangeInstruction(),
              "Please do not make any changes in your weekly dosages.  Continue weekly schedule as below.");
    EXPECT_EQ(NoChangeClosing(), "Please contact us if you are taking a different dosage of warfarin or if you have "
                                 "any questions, concerns, signs of bleeding, or if you need to reschedule this "
                                 "appointment. \r\n");
    EXPECT_EQ(RightSingleQuote(), QChar(0x2019));
    EXPECT_EQ(ChangeClosing(), "Remember to let us know if you have missed Warfarin (Coumadin) doses, taken extra "
                               "Warfarin (Coumadin) doses, or if you" +
                                   QString(QChar(0x2019)) +
                                   "ve had changes in your other medications, your diet, or your health.\r\n");
}

TEST_F(LettersModel, NextAppointmentSentenceByTheTimeMode)
{
    const QTime time(14, 30);
    const struct {
        bool timeShown;
        const char *mode;
        const char *text;
    } cases[] = {
        {false, "0", "Tuesday, December 22, 2026."},
        {false, "1", "Tuesday, December 22, 2026."},
        {true, "1", "Tuesday, December 22, 2026 at 02:30 pm."},
        {false, "2", "Tuesday, December 22, 2026 in the morning."},
        {true, "3", "Tuesday, December 22, 2026 at 02:30 pm in the afternoon."},
        {false, "4", "Tuesday, December 22, 2026 per Lab procedures as directed."},
        {false, "5", "Tuesday, December 22, 2026"},
        {false, "", "Tuesday, December 22, 2026"},
        {false, "x", "Tuesday, December 22, 2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextApptText(Tuesday, c.timeShown, time, c.mode), c.text) << c.mode;
    EXPECT_EQ(NextApptText(Tuesday, true, QTime(9, 5), "0"), "Tuesday, December 22, 2026 at 09:05 am.");
}

TEST_F(LettersModel, TheDefaultLongDateIsTheLocalesAndLetterDatesSpellTheMonth)
{
    SetLongDateFormat(QString());
    EXPECT_FALSE(LongDateFormat().isEmpty());
    EXPECT_TRUE(FormatLongDate(Tuesday).contains("December")) << FormatLongDate(Tuesday).toStdString();
    EXPECT_EQ(FormatLetterDate(QDate(2026, 3, 2)), "March 02, 2026");
}

TLetterCommon demoCommon()
{
    TLetterCommon c;
    c.LetterHeading = "SPRINGFIELD MEDICAL CENTER";
    c.SiteAddress1 = "1 HOSPITAL DRIVE";
    c.SiteAddress2 = "BUILDING 2";
    c.SiteAddress3 = "SPRINGFIELD, IL 62701";
    c.ClinicFax = "217-555-0101";
    c.SalutationName = "Mr. Tamsin";
    c.INRDateCaption = "12/15/26";
    c.Address = {"12 ELM ST", "APT 4", "", "SPRINGFIELD, IL 62702"};
    c.NextAppt = "Tuesday, December 29, 2026.";
    c.LetterClinicName = "Anticoagulation Clinic";
    c.ClinicPhone = "217-555-0100";
    c.TollFreePhone = "1-800-555-0199";
    c.LetterSignature = "JANE E CARTER, PharmD";
    c.LetterSignerTitle = "Clinical Pharmacist Practitioner";
    c.Today = Tuesday;
    return c;
}

TEST_F(LettersModel, CommonParametersByTheirExactNames)
{
    const TLetterParameters expected = {
        {"Heading1", "SPRINGFIELD MEDICAL CENTER"},
        {"siteadr1", "1 HOSPITAL DRIVE"},
        {"FAX", "FAX:      217-555-0101"},
        {"siteadr2", "BUILDING 2"},
        {"siteadr3", "SPRINGFIELD, IL 62701"},
        {"X", "Mr. Tamsin"},
        {"Date", "12/15/26"},
        {"adr1", "12 ELM ST"},
        {"adr2", "APT 4"},
        {"adr3", ""},
        {"adr4", "SPRINGFIELD, IL 62702"},
        {"TDate", "December 22, 2026"},
        {"NextAppt", "Tuesday, December 29, 2026."},
        {"clinic", "Anticoagulation Clinic"},
        {"phone", "217-555-0100"},
        {"TollFreeTag", "or call Toll-free:"},
        {"TollFree", "1-800-555-0199"},
        {"sig", "JANE E CARTER, PharmD"},
        {"title", "Clinical Pharmacist Practitioner"},
    };
    EXPECT_EQ(CommonLetterParameters(demoCommon()), expected);
}

TEST_F(LettersModel, AnEmptySecondSiteLineMovesTheThirdUpAndNoTollFreeLeavesTheTagEmpty)
{
    TLetterCommon c = demoCommon();
    c.SiteAddress2.clear();
    c.TollFreePhone.clear();
    const TLetterParameters p = CommonLetterParameters(c);
    auto value = [&p](const QString &name) -> std::optional<QString> {
        for (const auto &[n, v] : p)
            if (n == name)
                return v;
        return std::nullopt;
    };
    EXPECT_EQ(value("siteadr2"), "SPRINGFIELD, IL 62701");
    EXPECT_EQ(value("siteadr3"), std::nullopt);
    EXPECT_EQ(value("TollFreeTag"), "");
    EXPECT_EQ(value("TollFree"), "");
}

TEST_F(LettersModel, EachLettersOwnParameters)
{
    EXPECT_EQ(MissedApptParameters(QDate(2026, 12, 15), {"Line one", "Line two"}),
              (TLetterParameters{{"MAppt", "Tuesday, December 15, 2026"}, {"addinfo", "Line one\r\nLine two"}}));

    TCompletedVisitLetter l;
    l.INRValue = "2.4";
    l.INRDateCaption = "12/15/26";
    l.Tablets = {"1", "0.5", "1.5", "2.25", "1.75", "1.50", "2"};
    l.Milligrams = {"5", "2.5", "7.5", "11.25", "8.75", "7.5", "10"};
    l.ExtraText = "Text";
    l.UserName = "IRWIN,PAT";
    l.ClosingNote = "Closing";
    l.PillStrength = "5";
    const QString half(QChar(0x00BD));
    const TLetterParameters expected = {
        {"INR", "Your last INR was 2.4 taken on Tuesday, December 15, 2026"},
        {"SUNT", "1"},
        {"MONT", half},
        {"TUET", "1" + half},
        {"WEDT", "2" + QString(QChar(0x00BC))},
        {"THUT", "1" + QString(QChar(0x00BE))},
        {"FRIT", "1.50"},
        {"SATT", "2"},
        {"SUNM", "5"},
        {"MONM", "2.5"},
        {"TUEM", "7.5"},
        {"WEDM", "11.25"},
        {"THUM", "8.75"},
        {"FRIM", "7.5"},
        {"SATM", "10"},
        {"addtext", "Text"},
        {"ProvN", "IRWIN,PAT"},
        {"MNote", "Closing"},
        {"Dose", "Your weekly Warfarin (Coumadin) dose is (using a 5 mg tablet):"},
    };
    EXPECT_EQ(CompletedVisitParameters(l), expected);
    l.INRDateCaption.clear();
    EXPECT_EQ(CompletedVisitParameters(l)[0].second, "");
}

TEST_F(LettersModel, InstructionLineLimitAndNumberFields)
{
    EXPECT_EQ(MemoLineCount(""), 0);
    EXPECT_EQ(MemoLineCount("a"), 1);
    EXPECT_EQ(MemoLineCount("a\nb\n"), 2);
    EXPECT_FALSE(TooManyInstructionLines("1\n2\n3\n4\n5"));
    EXPECT_TRUE(TooManyInstructionLines("1\n2\n3\n4\n5\n6"));

    const QRegularExpression days("\\A(?:" + HoldDaysPattern() + ")\\z");
    const QRegularExpression tabs("\\A(?:" + TabletsPattern() + ")\\z");
    for (const char *ok : {"", "3", "12"})
        EXPECT_TRUE(days.match(ok).hasMatch()) << ok;
    for (const char *bad : {"a", "-1", "1.", " "})
        EXPECT_FALSE(days.match(bad).hasMatch()) << bad;
    for (const char *ok : {"", "1", "1.5", ".5", "12."})
        EXPECT_TRUE(tabs.match(ok).hasMatch()) << ok;
    for (const char *bad : {"1..", "1.5.", "x", "1,5", "-1"})
        EXPECT_FALSE(tabs.match(bad).hasMatch()) << bad;
}

} // namespace
