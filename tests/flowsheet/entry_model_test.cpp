#include "flowsheet/mEntry.h"

#include "common/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const TNumberFormat US{QStringLiteral("."), QStringLiteral(",")};

// Answers the questions from a script and records every message. Boxes with
// only an OK button are answered OK; a question without a scripted answer
// fails the test.
struct ScriptedAsk {
    std::deque<int> answers;
    std::vector<TMessage> shown;

    TAsk ask()
    {
        return [this](const TMessage &m) {
            shown.push_back(m);
            if ((m.Flags & 0xF) == 0)
                return IDOK;
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << m.Caption.toStdString();
                return IDCANCEL;
            }
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

// Types the keys one by one at the end of the text, as the filter lets them.
QString typeInto(const QString &keys, bool (*accepts)(QChar, const QString &, int, int, const TNumberFormat &))
{
    QString text;
    for (QChar k : keys) {
        if (accepts(k, text, int(text.size()), 0, US))
            text += k;
    }
    return text;
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetShortDateFormat(QStringLiteral("MM/dd/yy"));
        SetTodayForTesting(today);
        state.LastINRDateText = QStringLiteral("03/10/26");
    }
    void TearDown() override { SetTodayForTesting(QDate()); }

    TOutsideLabInput lab(const QDate &drawDate) const
    {
        TOutsideLabInput in;
        in.Location = QStringLiteral("KESTREL LABS");
        in.INRText = QStringLiteral("2.4");
        in.DrawDate = drawDate;
        return in;
    }

    const QDate today{2026, 3, 10};
    TPatientState state;
    ScriptedAsk script;
};

} // namespace

// ---------------------------------------------------------------------------
// Keys and pasted text

TEST(OutsideLabKeys, LabValuesKeepTheirDecimals)
{
    const struct {
        bool inr;
        const char *keys;
        const char *result;
    } cases[] = {
        {true, "12.345", "12.34"},   {false, "40.25", "40.2"}, {true, "12..3", "12.3"},
        {false, "40.2.", "40.2"},    {true, ".5", "5"}, // a lone separator is no number
        {true, "1234567", "123456"}, {true, "2a.-5", "2.5"},   {true, "0.9", "0.9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(typeInto(c.keys, c.inr ? INRBoxAcceptsKey : HCTBoxAcceptsKey), c.result);
    }
}

TEST(OutsideLabKeys, TheSelectionIsReplacedByTheKey)
{
    // "12.34" with "34" selected: "5" gives "12.5".
    EXPECT_TRUE(INRBoxAcceptsKey(u'5', "12.34", 3, 2, US));
    // "12.34" with the caret after "12": "." would give "12..34".
    EXPECT_FALSE(INRBoxAcceptsKey(u'.', "12.34", 2, 0, US));
    // "1.2" with "1" selected: "." gives "..2".
    EXPECT_FALSE(HCTBoxAcceptsKey(u'.', "1.2", 0, 1, US));
    // the whole text selected and replaced
    EXPECT_TRUE(HCTBoxAcceptsKey(u'7', "40.2", 0, 4, US));
    // a third decimal put in the middle
    EXPECT_FALSE(INRBoxAcceptsKey(u'1', "2.34", 2, 0, US));
    EXPECT_TRUE(INRBoxAcceptsKey(QChar(BackspaceKey), "12.34", 5, 0, US));
}

TEST(OutsideLabKeys, LocationAndPhoneCharacters)
{
    for (QChar c : QStringLiteral("Az09 ,"))
        EXPECT_TRUE(LocationAcceptsKey(c)) << int(c.unicode());
    for (QChar c : QStringLiteral(".-^|'\t"))
        EXPECT_FALSE(LocationAcceptsKey(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("09()-Xx"))
        EXPECT_TRUE(LabPhoneAcceptsKey(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("a ./+^|"))
        EXPECT_FALSE(LabPhoneAcceptsKey(c)) << int(c.unicode());
    EXPECT_TRUE(LocationAcceptsKey(QChar(BackspaceKey)));
    EXPECT_TRUE(LabPhoneAcceptsKey(QChar(BackspaceKey)));
}

TEST(OutsideLabKeys, PastedLocationBecomesOneLine)
{
    const struct {
        const char *pasted;
        const char *result;
    } cases[] = {
        {"KESTREL LABS\r\nDOWNTOWN", "KESTREL LABS DOWNTOWN"},
        {"KESTREL\nLABS", "KESTREL LABS"},
        {"KESTREL\rLABS", "KESTRELLABS"},
        {"LAB|555^1", "LAB5551"}, // delimiters of the filed entry line
        {"CITY LAB, 2", "CITY LAB, 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        EXPECT_EQ(CleanLocationText(c.pasted), c.result);
    }
}

TEST(OutsideLabPrefill, FromTheLastEntry)
{
    TOutsideLabPrefill p = PrefillOutsideLab("1,0|03/01/26^12^2.4^KESTREL|555-1234|555-9999^5");
    EXPECT_EQ(p.Location, "KESTREL");
    EXPECT_EQ(p.Phone, "555-1234");
    EXPECT_EQ(p.Fax, "555-9999");
    EXPECT_TRUE(p.SelectOutsideLabPage);

    p = PrefillOutsideLab("x^12^2.4^DUZE|555-1234^5");
    EXPECT_EQ(p.Location, "");
    EXPECT_EQ(p.Phone, "555-1234");
    EXPECT_FALSE(p.Fax);
    EXPECT_FALSE(p.SelectOutsideLabPage);

    for (const char *line : {"x^12^2.4^ZIVAD^5", "x^12^2.4^^5", ""}) {
        SCOPED_TRACE(line);
        p = PrefillOutsideLab(line);
        EXPECT_EQ(p.Location, "");
        EXPECT_FALSE(p.Phone);
        EXPECT_FALSE(p.SelectOutsideLabPage);
    }
}

// ---------------------------------------------------------------------------
// The outside lab's "&OK"

TEST_F(EntryTest, ChecksStopBeforeAnythingChanges)
{
    const struct {
        const char *name;
        const char *location, *inr, *hct;
        int dayOffset;
        const char *text, *caption;
        TEntryFocus focus;
    } cases[] = {
        {"no location", "", "2.4", "", 0, "A lab draw location MUST be entered.", "Location Required",
         TEntryFocus::Location},
        {"no location comes first", "", "", "", 1, "A lab draw location MUST be entered.", "Location Required",
         TEntryFocus::Location},
        {"no value", "KESTREL", "", "", 0, "Please enter an outside lab value or cancel.", "Lab Value Needed",
         TEntryFocus::INR},
        {"tomorrow", "KESTREL", "2.4", "", 1, "Future dates are not acceptable", "Future Date Entered",
         TEntryFocus::DrawDate},
        {"HCT only, tomorrow", "KESTREL", "", "40", 1, "Future dates are not acceptable", "Future Date Entered",
         TEntryFocus::DrawDate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAsk s;
        TPatientState s2 = state;
        TOutsideLabInput in = lab(today.addDays(c.dayOffset));
        in.Location = c.location;
        in.INRText = c.inr;
        in.HCTText = c.hct;
        in.LastINRValue = QStringLiteral("2.1");
        in.LastINRDate = QStringLiteral("03/01/26");
        const TOutsideLabAccept r = AcceptOutsideLab(s2, in, s.ask(), today);
        EXPECT_FALSE(r.Accepted);
        EXPECT_EQ(r.Focus, c.focus);
        ASSERT_EQ(s.shown.size(), 1u);
        EXPECT_EQ(s.shown[0].Text, c.text);
        EXPECT_EQ(s.shown[0].Caption, c.caption);
        EXPECT_EQ(s.shown[0].Flags, MB_ICONWARNING);
        EXPECT_FALSE(s2.OutsideLabEntered);
        EXPECT_EQ(s2.PreviousINRValue, "");
        EXPECT_FALSE(s2.PreviousINRDate.isValid());
        EXPECT_EQ(r.Page, TInfoPage::Unchanged);
        EXPECT_FALSE(r.UntickLocalINROrder);
    }
}

TEST_F(EntryTest, AnInrOfTodayWithoutALastInrTakesTheHeader)
{
    const TOutsideLabAccept r = AcceptOutsideLab(state, lab(today), script.ask(), today);
    EXPECT_TRUE(r.Accepted);
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(r.LastINRValue, "2.4");
    EXPECT_EQ(r.LastINRDate, "03/10/26");
    EXPECT_TRUE(r.UntickLocalINROrder);
    EXPECT_FALSE(r.AskHistorical);
    EXPECT_TRUE(r.RunUpdate);
    EXPECT_EQ(r.Page, TInfoPage::NewEntry);
    EXPECT_TRUE(r.ColourLastINR);
    EXPECT_TRUE(state.OutsideLabEntered);

    // With the entry already accepted, the entry-complete page follows.
    TPatientState accepted;
    accepted.NewEntryAccepted = 1;
    const TOutsideLabAccept a = AcceptOutsideLab(accepted, lab(today), script.ask(), today);
    EXPECT_EQ(a.Page, TInfoPage::EntryComplete);
    EXPECT_FALSE(a.RunUpdate);
}

TEST_F(EntryTest, ThePreviousInrDecidesBetweenHeaderAndHistoricalQuestion)
{
    const struct {
        const char *name;
        const char *labelValue, *labelDate; // the last-INR labels
        const char *clearedValue, *clearedDate;
        QDate draw;
        const char *entryStatus;
        bool historical;
        const char *headerValue, *headerDate;
        bool untick;
    } cases[] = {
        {"older than the last INR", "2.1", "03/08/26", "", "", {2026, 3, 1}, "", true, "2.1", "03/08/26", false},
        {"same day as the last INR", "2.1", "03/08/26", "", "", {2026, 3, 8}, "", false, "2.4", "03/08/26", true},
        {"newer than the last INR", "2.1", "03/08/26", "", "", {2026, 3, 9}, "", false, "2.4", "03/09/26", true},
        {"older than a cleared INR", "", "", "3.1", "03/08/26", {2026, 3, 1}, "", true, "3.1", "03/08/26", false},
        {"older, resumed temporary save",
         "2.1",
         "03/08/26",
         "",
         "",
         {2026, 3, 1},
         "TEMPSAVE",
         true,
         "2.4",
         "03/01/26",
         true},
        {"label with a time of day", "2.1", "03/08/26@14:30", "", "", {2026, 3, 8}, "", false, "2.4", "03/08/26", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPatientState s;
        s.ClearedINRValue = c.clearedValue;
        s.ClearedINRDate = c.clearedDate;
        s.EntryStatus = c.entryStatus;
        TOutsideLabInput in = lab(c.draw);
        in.LastINRValue = c.labelValue;
        in.LastINRDate = c.labelDate;
        ScriptedAsk a;
        const TOutsideLabAccept r = AcceptOutsideLab(s, in, a.ask(), today);
        EXPECT_TRUE(r.Accepted);
        EXPECT_TRUE(a.shown.empty());
        EXPECT_EQ(r.AskHistorical, c.historical);
        EXPECT_EQ(r.Focus, c.historical ? TEntryFocus::HistoryYes : TEntryFocus::None);
        EXPECT_EQ(r.Page, c.historical ? TInfoPage::Unchanged : TInfoPage::NewEntry);
        EXPECT_EQ(r.LastINRValue, c.headerValue);
        EXPECT_EQ(r.LastINRDate, c.headerDate);
        EXPECT_EQ(r.UntickLocalINROrder, c.untick);
        EXPECT_EQ(s.PreviousINRValue, *c.labelValue ? c.labelValue : c.clearedValue);
        EXPECT_EQ(s.PreviousINRDate.date(), QDate(2026, 3, 8));
        EXPECT_TRUE(s.OutsideLabEntered);
    }
}

TEST_F(EntryTest, ANewerHctOnRecordIsReplacedOnlyWhenAsked)
{
    TOutsideLabInput in = lab(QDate(2026, 3, 5));
    in.HCTText = QStringLiteral("40.2");
    in.LastHCTDate = QStringLiteral("03/09/26");

    script.answers = {IDYES};
    TOutsideLabAccept r = AcceptOutsideLab(state, in, script.ask(), today);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].Text, "More recent HCT already recorded for this patient.\r\ndo you want to replace it?");
    EXPECT_EQ(script.shown[0].Caption, "Newer HCT Available");
    EXPECT_EQ(script.shown[0].Flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(r.LastHCTValue, "40.2");
    EXPECT_EQ(r.LastHCTDate, "03/05/26");
    EXPECT_FALSE(r.ClearHCT);
    EXPECT_EQ(r.Page, TInfoPage::NewEntry);
    EXPECT_TRUE(r.ColourLastINR);

    TPatientState kept;
    ScriptedAsk no;
    no.answers = {IDNO};
    r = AcceptOutsideLab(kept, in, no.ask(), today);
    EXPECT_TRUE(r.ClearHCT);
    EXPECT_FALSE(r.LastHCTValue);
    EXPECT_EQ(r.Page, TInfoPage::Unchanged);
    EXPECT_FALSE(r.ColourLastINR);
    EXPECT_TRUE(kept.OutsideLabEntered);
    EXPECT_EQ(r.LastINRValue, "2.4"); // the INR itself was taken

    // An older HCT on record, or none: no question.
    for (const char *date : {"03/01/26", "03/05/26", ""}) {
        SCOPED_TRACE(date);
        TPatientState s;
        ScriptedAsk quiet;
        in.LastHCTDate = date;
        r = AcceptOutsideLab(s, in, quiet.ask(), today);
        EXPECT_TRUE(quiet.shown.empty());
        EXPECT_FALSE(r.LastHCTValue);
        EXPECT_FALSE(r.ClearHCT);
    }
}

// ---------------------------------------------------------------------------
// The historical question and the outside lab's "&Cancel"

TEST_F(EntryTest, HistoricalYesOkAndCancel)
{
    script.answers = {IDOK};
    THistoricalYes r = ConfirmHistoricalEntry(state, "2.4", QDate(2026, 3, 1), script.ask());
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].Text, "Flow sheet data will be for a past INR. All information will refer to that past "
                                    "INR.\r\n\r\nBe sure to COMPLETE (not temp save) the entry before exiting.\r\nNo "
                                    "Dovra data will be sent.");
    EXPECT_EQ(script.shown[0].Caption, "Past INR");
    EXPECT_EQ(script.shown[0].Flags, MB_ICONINFORMATION | MB_OKCANCEL);
    EXPECT_TRUE(r.Confirmed);
    EXPECT_EQ(state.HistoricalEntry, 1);
    EXPECT_TRUE(r.DoNotFileTicked);
    EXPECT_EQ(r.LastINRCaptionText, "Old INR:");
    EXPECT_EQ(r.LastINRValue, "2.4");
    EXPECT_EQ(r.LastINRDate, "03/01/26");
    EXPECT_FALSE(r.TempSaveAndDovraEnabled);
    EXPECT_TRUE(r.RunUpdate);
    EXPECT_EQ(r.Page, TInfoPage::NewEntry);

    script.answers = {IDCANCEL};
    r = ConfirmHistoricalEntry(state, "2.4", QDate(2026, 3, 1), script.ask());
    EXPECT_FALSE(r.Confirmed);
    EXPECT_EQ(state.HistoricalEntry, 0);
    EXPECT_FALSE(r.DoNotFileTicked);
    EXPECT_FALSE(r.LastINRValue);
    EXPECT_FALSE(r.LastINRCaptionText);
    EXPECT_TRUE(r.ClearINRBox);
    EXPECT_TRUE(r.HideFeeBasis);
    EXPECT_TRUE(r.TempSaveAndDovraEnabled);
    EXPECT_EQ(r.Focus, TEntryFocus::DrawDate);
    EXPECT_EQ(r.Page, TInfoPage::Unchanged);
}

TEST_F(EntryTest, OutsideLabCancelAsksOnlyAfterAnAcceptedLab)
{
    TOutsideLabCancel r = CancelOutsideLab(state, script.ask());
    EXPECT_TRUE(script.shown.empty());
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Page, TInfoPage::EntryComplete);

    state.OutsideLabEntered = true;
    script.answers = {IDNO, IDYES};
    r = DeclineHistoricalEntry(state, script.ask());
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.Page, TInfoPage::Unchanged);
    r = CancelOutsideLab(state, script.ask());
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Page, TInfoPage::EntryComplete);
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[1].Text, "Cancel outside INR data?");
    EXPECT_EQ(script.shown[1].Caption, "Update Cancelled");
    EXPECT_EQ(script.shown[1].Flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_TRUE(state.OutsideLabEntered);
}

// ---------------------------------------------------------------------------
// The new entry panel

TEST_F(EntryTest, NewEntryOkFilesNoneForAnEmptyMemo)
{
    const struct {
        const char *name;
        const char *comment, *location;
        bool outsideAccepted;
        bool none;
        TInfoPage page;
    } cases[] = {
        {"empty memo", "", "", false, true, TInfoPage::EntryComplete},
        {"with a comment", "Doing well", "", false, false, TInfoPage::EntryComplete},
        {"outside lab still to accept", "", "KESTREL", false, true, TInfoPage::OutsideLab},
        {"outside lab accepted", "x", "KESTREL", true, false, TInfoPage::EntryComplete},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPatientState s;
        s.OutsideLabEntered = c.outsideAccepted;
        const TNewEntryAccept r = AcceptNewEntry(s, c.comment, c.location);
        EXPECT_EQ(s.NewEntryAccepted, 1);
        EXPECT_EQ(r.CommentLine.has_value(), c.none);
        if (c.none) {
            EXPECT_EQ(*r.CommentLine, "NONE");
        }
        EXPECT_EQ(r.Page, c.page);
        CancelNewEntry(s);
        EXPECT_EQ(s.NewEntryAccepted, 0);
    }
}

TEST_F(EntryTest, UpdateCopiesTheHeaderAndWeeklyDose)
{
    const TEntryCopies c = UpdateEntryCopies(state, "2.4", "03/08/26", "37.5");
    EXPECT_EQ(c.INRValue, "2.4");
    EXPECT_EQ(c.INRDate, "03/08/26");
    EXPECT_EQ(c.NoteDate, "03/10/26");
    EXPECT_EQ(c.TotalWeeklyDose, "37.5");
}

TEST_F(EntryTest, ClearThenUndoRestoresValueAndDateExactly)
{
    const TClearINR cleared = ToggleClearINR(state, "C&lear INR", "2.4", "03/08/26@14:30");
    EXPECT_EQ(cleared.LastINRValue, "");
    EXPECT_EQ(cleared.LastINRDate, "");
    EXPECT_FALSE(cleared.DateTabStop);
    EXPECT_EQ(cleared.EntryINRValue, "");
    EXPECT_EQ(cleared.EntryINRDate, "");
    EXPECT_EQ(cleared.Caption, "&Undo");
    EXPECT_EQ(state.ClearedINRValue, "2.4");
    EXPECT_EQ(state.ClearedINRDate, "03/08/26@14:30");

    const TClearINR undone = ToggleClearINR(state, cleared.Caption, "", "");
    EXPECT_EQ(undone.LastINRValue, "2.4");
    EXPECT_EQ(undone.LastINRDate, "03/08/26@14:30");
    EXPECT_TRUE(undone.DateTabStop);
    EXPECT_EQ(undone.EntryINRValue, "2.4");
    EXPECT_EQ(undone.EntryINRDate, "03/08/26@14:30");
    EXPECT_EQ(undone.Caption, "C&lear INR");

    // Clearing empty labels keeps what the last clearing kept.
    ToggleClearINR(state, "C&lear INR", "", "");
    EXPECT_EQ(state.ClearedINRValue, "2.4");
    EXPECT_EQ(state.ClearedINRDate, "03/08/26@14:30");

    // Nothing was ever shown: the undo leaves the date label out of the tab order.
    TPatientState fresh;
    ToggleClearINR(fresh, "C&lear INR", "", "");
    EXPECT_FALSE(ToggleClearINR(fresh, "&Undo", "", "").DateTabStop);
}

TEST_F(EntryTest, MissedAppointmentClearsTheHeaderAndSetsCode3)
{
    const TClearINR r = MissedAppointment(state, "2.4", "03/08/26", script.ask());
    EXPECT_EQ(state.AttendanceCode, 3);
    EXPECT_EQ(r.LastINRValue, "");
    EXPECT_EQ(r.LastINRDate, "");
    EXPECT_EQ(r.Caption, "&Undo");
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].Text, "Missed appointment flag set.");
    EXPECT_EQ(script.shown[0].Caption, "Flag Set");
    EXPECT_EQ(script.shown[0].Flags, MB_ICONINFORMATION);

    // The undo gives the INR back; the missed appointment stays.
    const TClearINR undone = ToggleClearINR(state, r.Caption, "", "");
    EXPECT_EQ(undone.LastINRValue, "2.4");
    EXPECT_EQ(undone.LastINRDate, "03/08/26");
    EXPECT_EQ(state.AttendanceCode, 3);

    // Pressed while the INR is already cleared, the kept INR survives.
    TPatientState again;
    ToggleClearINR(again, "C&lear INR", "2.4", "03/08/26");
    MissedAppointment(again, "", "", script.ask());
    EXPECT_EQ(again.ClearedINRValue, "2.4");
    EXPECT_EQ(again.ClearedINRDate, "03/08/26");
}
