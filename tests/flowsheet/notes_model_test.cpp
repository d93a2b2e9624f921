// The progress notes' texts byte for byte: the six-character columns, the complication block with comments printed
// in full, the intake and interim notes, the discharge sentences, the text list and the checks of the answers.
#include <gtest/gtest.h>

#include "flowsheet/mNotes.h"

// Shows a text between quotes in a failure message, which makes leading and trailing blanks
// visible in these column checks.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The smallest filled-in patient: every optional part of the notes is off or empty. Tests change
// their own copy, so what they add is exactly what differs in the expected lines.
TNoteInputs sampleInputs()
{
    TNoteInputs in;
    in.CodeSystem = QStringLiteral("ICD-10-CM");
    in.Indication = QStringLiteral("ATRIAL FIBRILLATION");
    in.Code = QStringLiteral("I48.91");
    in.Goal = QStringLiteral("2.0-3.0");
    in.ClinicName = QStringLiteral("WARFARIN SERVICE");
    in.StartDate = QStringLiteral("01/05/24");
    in.CurrentINR = QStringLiteral("2.4");
    in.LastLabValue = QStringLiteral("41.2");
    in.LastLabDate = QStringLiteral("03/01/26");
    return in;
}

// The function returns just the blanks, not the padded value: six minus the length, and none from
// six characters up. "1.5" gives three blanks, "1234567" an empty text rather than a negative
// count.
TEST(NotePadToSix, BlanksRightAlignInSixColumns)
{
    const std::pair<const char *, const char *> cases[] = {{"", "      "}, {"0", "     "}, {"1.5", "   "},
                                                           {"10", "    "}, {"123456", ""}, {"1234567", ""}};
    for (const auto &[value, pad] : cases)
        EXPECT_EQ(PadToSix(QString::fromLatin1(value)), QString::fromLatin1(pad)) << value;
}

// After the three-letter label each day takes six columns and the total nine, which puts the right
// edge of every number under the last letter of its day. The long value for Saturday gets no
// blanks, so it touches the 5 before it and moves the total one column to the right.
TEST(NoteDosingTable, ValuesLineUpUnderTheDaysAndALongValuePushesItsRow)
{
    TNoteDosing d;
    d.Tablets = {"1.5", "10", "0", "1", "1", "1", "1"};
    d.TotalTablets = QStringLiteral("15.5");
    d.Milligrams = {"7.5", "50", "0", "5", "5", "5", "1234567"};
    // Totals are printed as they are handed in and not added up from the days: 77.5 stands
    // although the Saturday value is over a million.
    d.TotalMilligrams = QStringLiteral("77.5");
    const QStringList lines = DosingTableLines(d);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "      Sun   Mon   Tue   Wed   Thu   Fri   Sat      Tot");
    EXPECT_EQ(lines[1], "tab   1.5    10     0     1     1     1     1     15.5");
    EXPECT_EQ(lines[2], "mgs   7.5    50     0     5     5     51234567     77.5");
    EXPECT_EQ(lines[0].size(), lines[1].size());
}

TEST(NoteComplicationBlock, ThromboticEventWithTwoCommentsAndNoMajorBleed)
{
    // Each entry ends with "^" and its prefix decides its place: "C:" is a comment, "MB:" a major
    // bleed, anything else a line by itself. The prefix is cut off and its heading appears once,
    // before the first such entry. Later colons, as in "10:30: ER", belong to the text.
    EXPECT_EQ(ComplicationBlock(QStringLiteral("Thrombotic event^C:DVT left leg^C:Seen at 10:30: ER^")),
              (QStringList{"Complication(s):", "  Thrombotic event", "  Comments:", "    DVT left leg",
                           "    Seen at 10:30: ER", " "}));
    // Entries keep the order they came in. The second major bleed comes after the minor one and
    // gets no second heading, only its deeper indent.
    EXPECT_EQ(ComplicationBlock(QStringLiteral("MB:Death^Minor Bleed^MB:Resulting in hospitalization^")),
              (QStringList{"Complication(s):", "  Major Bleed(s):", "    Death", "  Minor Bleed",
                           "    Resulting in hospitalization", " "}));
    // A comment that names a major bleed is still a comment.
    EXPECT_EQ(ComplicationBlock(QStringLiteral("Minor Bleed^C:not an MB: gums^")),
              (QStringList{"Complication(s):", "  Minor Bleed", "  Comments:", "    not an MB: gums", " "}));
    // Without complications there is not even a heading or the closing blank line, so the note
    // shows no gap.
    EXPECT_TRUE(ComplicationBlock(QString()).isEmpty());
}

// With the optional inputs unset, their blocks and the blank lines belonging to them are left out.
// The clinic name has no "clinic" in it, so the sentence adds the word and a full stop.
TEST(NoteStartNote, PlainIntakeNoteLineByLine)
{
    TNoteInputs in = sampleInputs();
    EXPECT_EQ(
        StartNoteLines(in),
        (QStringList{"Patient is currently enrolled in the WARFARIN SERVICE Clinic.", "",
                     "Primary Indication: ATRIAL FIBRILLATION (ICD-10-CM I48.91)", " ", "  INR Target Range: 2.0-3.0",
                     "       Current INR: 2.4", "          Last HCT: 41.2 on 03/01/26", " ",
                     "To see the anticoagulation flow sheet for this patient, go to the Reports",
                     "Tab. Click on Tandeo."}));
}

TEST(NoteStartNote, BothAutomaticIndicationsRisksLetterDoseAndComplications)
{
    TNoteInputs in = sampleInputs();
    // A name that already contains "clinic", in whatever case, is used as it is, with neither the
    // word nor the full stop added.
    in.ClinicName = QStringLiteral("Anticoag clinic");
    // An automatic text takes the place of the primary indication, and the one chosen for the
    // patient moves down to the additional indications, code included.
    in.AutoPrimaryText = QStringLiteral("LONG-TERM ANTICOAGULANT USE");
    in.AutoSecondaryText = QStringLiteral("ENCOUNTER FOR DRUG MONITORING");
    in.IncludeRisks = true;
    in.RiskLines = {"Falls", "CKD"};
    in.IncludeLetter = true;
    in.LetterLines = {"Take 1 tablet daily."};
    in.LastLabIsHgb = true;
    // With value and date both empty, the line keeps its label and drops the " on " that would
    // join them.
    in.LastLabValue.clear();
    in.LastLabDate.clear();
    in.RecordTotalWeeklyDose = true;
    in.PillStrength = QStringLiteral("5");
    in.Dosing.Tablets = {"1", "1", "1", "1", "1", "1", "1"};
    in.Dosing.TotalTablets = QStringLiteral("7");
    in.Dosing.Milligrams = {"5", "5", "5", "5", "5", "5", "5"};
    in.Dosing.TotalMilligrams = QStringLiteral("35");
    in.Complications = QStringLiteral("Minor Bleed^");
    // As long as "  Add'l Indication: ", so that the second additional indication starts directly
    // below the first.
    const QString twenty(20, QLatin1Char(' '));
    EXPECT_EQ(StartNoteLines(in),
              (QStringList{"Patient is currently enrolled in the Anticoag clinic",
                           "",
                           "Primary Indication: LONG-TERM ANTICOAGULANT USE",
                           "",
                           "  Add'l Indication: ENCOUNTER FOR DRUG MONITORING",
                           twenty + "ATRIAL FIBRILLATION (ICD-10-CM I48.91)",
                           " Secondary Indication(s)/Risks:",
                           "  Falls",
                           "  CKD",
                           " ",
                           "  INR Target Range: 2.0-3.0",
                           "       Current INR: 2.4",
                           "          Last Hgb: ",
                           " ",
                           "Patient Instructions (from Letter):",
                           "Take 1 tablet daily.",
                           " ",
                           " Total Weekly Dose: 35 mg.",
                           " ",
                           "Current Dosing is (using a 5 mg tablet):",
                           "      Sun   Mon   Tue   Wed   Thu   Fri   Sat      Tot",
                           "tab     1     1     1     1     1     1     1        7",
                           "mgs     5     5     5     5     5     5     5       35",
                           " ",
                           "Complication(s):",
                           "  Minor Bleed",
                           " ",
                           "To see the anticoagulation flow sheet for this patient, go to the Reports",
                           "Tab. Click on Tandeo."}));
    // Only the primary: the chosen indication follows "Add'l Indication:".
    in.AutoSecondaryText.clear();
    // The line with twenty blanks disappears together with the secondary text. The chosen
    // indication moves up to index 4, and the risks heading follows at once, even though two
    // indications are still named.
    const QStringList lines = StartNoteLines(in);
    EXPECT_EQ(lines[4], "  Add'l Indication: ATRIAL FIBRILLATION (ICD-10-CM I48.91)");
    EXPECT_EQ(lines[5], " Secondary Indication(s)/Risks:");
}

// The interim note shares the INR and laboratory lines with the intake note but adds the start
// date of the treatment. Its opening sentence depends on whether the clinic has changed.
TEST(NoteClinicNote, InterimNoteLineByLine)
{
    TNoteInputs in = sampleInputs();
    in.ClinicChanged = true;
    EXPECT_EQ(ClinicNoteLines(in),
              (QStringList{"Patient will now be followed in the WARFARIN SERVICE Clinic.", "",
                           "Primary Indication: ATRIAL FIBRILLATION (ICD-10-CM I48.91)", "",
                           "Patient was started on Warfarin (Coumadin): 01/05/24.", "  INR Target Range: 2.0-3.0",
                           "       Current INR: 2.4", "          Last HCT: 41.2 on 03/01/26", " ",
                           "To see the anticoagulation flow sheet for this patient, go to the Reports",
                           "Tab. Click on Tandeo."}));
    // Without a change of clinic the sentence says "continues to be followed", and the upper-case
    // "CLINIC" in the name again keeps the word from being added twice.
    in.ClinicChanged = false;
    in.ClinicName = QStringLiteral("ANTICOAGULATION CLINIC");
    EXPECT_EQ(ClinicNoteLines(in)[0], "Patient continues to be followed in the ANTICOAGULATION CLINIC");
}

// All reasons run over the same filled-in inputs, which shows what each one leaves out. "Other",
// for instance, ends with an empty line for the user to fill and does not print the reason lines,
// while "Discontinued" does.
TEST(NoteDischargeSentence, EachReasonsOpeningSentence)
{
    TDischargeInputs in;
    in.ClinicName = QStringLiteral("ANTICOAGULATION CLINIC");
    in.MovedTo = QStringLiteral("Dr. Lee, Riverside");
    in.DateText = QStringLiteral("03/15/26");
    in.DiscontinuedBy = QStringLiteral("Dr. Ames");
    in.ReasonLines = {"bleeding risk", "falls"};
    const std::pair<TDischargeReason, const char *> cases[] = {
        {TDischargeReason::Moved, "Patient has moved from the ANTICOAGULATION CLINIC service area and will be "
                                  "transferring anticoagulation management to Dr. Lee, Riverside"},
        {TDischargeReason::Violation,
         "Patient has not maintained conditions of Anticoagulation Treatment Agreement.  They were notified that they "
         "have been discharged from this clinic, and will no longer receive warfarin from this facility."},
        {TDischargeReason::Discontinued, "Anticoagulation discontinued on 03/15/26 by Dr. Ames for the following "
                                         "reason: \r\nbleeding risk\r\nfalls"},
        {TDischargeReason::Other, "Patient discharged from Anticoagulation Clinic for the following reason(s): \r\n"},
        {TDischargeReason::None, ""},
    };
    for (const auto &[reason, sentence] : cases) {
        in.Reason = reason;
        EXPECT_EQ(DischargeSentence(in), QString::fromLatin1(sentence));
    }
    // The new text is split at its CR LF and replaces only the first line of the memo. An empty
    // memo simply receives the new lines. A text ending in CR LF leaves an empty line before the
    // ones that were kept.
    EXPECT_EQ(ReplaceFirstLine({}, QStringLiteral("A\r\nB")), (QStringList{"A", "B"}));
    EXPECT_EQ(ReplaceFirstLine({"old", "kept"}, QStringLiteral("A\r\n")), (QStringList{"A", "", "kept"}));
}

// The first argument says that the reason is "Other", the only case in which the text matters. For
// any other reason even an empty text may be submitted.
TEST(NoteSubmitEnabling, OtherNeedsTextBeyondTheSentence)
{
    const QString sentence = QStringLiteral("Patient discharged: \r\n");
    // The memo returns "\n" where the sentence has "\r\n", so the comparison must not depend on
    // the kind of line break; otherwise the untouched sentence would count as text of the user's
    // own.
    EXPECT_FALSE(SubmitEnabledAfterChange(true, QStringLiteral("Patient discharged: \n"), sentence));
    EXPECT_FALSE(SubmitEnabledAfterChange(true, QStringLiteral("  \n"), sentence));
    EXPECT_TRUE(SubmitEnabledAfterChange(true, QStringLiteral("Patient discharged: \nmoved away"), sentence));
    EXPECT_TRUE(SubmitEnabledAfterChange(false, QString(), sentence));
}

TEST(NoteTextList, SubscriptsAndPrintableLines)
{
    // Lines are numbered from 1, and an empty one keeps its number so that those after it do not
    // move up. The tab becomes seven blanks, filling "a" up to column eight, and trailing blanks
    // shrink to one.
    const auto elements = NoteTextElements({"a\tb", "", "x  "});
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].first, "\"TEXT\",1,0");
    EXPECT_EQ(elements[0].second, "a       b");
    EXPECT_EQ(elements[1].first, "\"TEXT\",2,0");
    EXPECT_EQ(elements[2].first, "\"TEXT\",3,0");
    EXPECT_EQ(elements[2].second, "x ");
    EXPECT_EQ(NoteVisitString("101", "3260315.093", "A"), "101;3260315.093;A");
}

TEST(NoteAnswers, CreationNeedsANumberAboveZeroAndTheUpdateAWholeNumber)
{
    // What counts is the part before "^", which must be a whole number above zero. "42^" passes;
    // "0^No such patient." fails whatever its message says, and "4.5" fails for not being whole.
    const std::pair<const char *, bool> created[] = {
        {"42", true}, {"42^", true}, {"0", false}, {"0^No such patient.", false},
        {"", false},  {"-3", false}, {"x", false}, {"4.5", false}};
    for (const auto &[answer, ok] : created)
        EXPECT_EQ(NoteCreated(QString::fromLatin1(answer)), ok) << answer;
    // The answer to the update is read in the same way: "1^ok" passes on its first piece, while
    // zero, a negative number, a word and an empty answer count as failures.
    const std::pair<const char *, bool> updated[] = {{"42", true}, {"1^ok", true}, {"0^bad", false},
                                                     {"", false},  {"x", false},   {"-1", false}};
    for (const auto &[answer, ok] : updated)
        EXPECT_EQ(LocationsUpdated(QString::fromLatin1(answer)), ok) << answer;
}

} // namespace
