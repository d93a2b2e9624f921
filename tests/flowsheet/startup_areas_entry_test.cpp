// The dosing and the new entry as start-up fills them: the pattern from the last entry or the suggested one with its
// strength, the "&Update" copies, the fee basis, the pre-filled outside lab and a resumed temporary save.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>
#include <memory>
#include <ostream>

#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"
#include "window_fixture.h"

// Checks how start-up prepares the dosing boxes and the new entry. Each test puts history lines
// and flags into TPatientState or the widgets, calls one start-up method through the probe and
// reads the widgets and the state back. Dosing comes from the last history line, or from a
// suggested pattern when that line has none. The entry fields are filled from the last-INR labels,
// from the last entry's lab, or from the entry of an unfinished visit, which is resumed only when
// the entry status says TEMPSAVE.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class StartupEntryTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    QString caption(const char *name) { return find<QLabel>(name)->text(); }
};

// ---- Dosing ---------------------------------------------------------------

TEST_F(StartupEntryTest, TheLastEntrysDosingIsLoadedAtItsStrength)
{
    TPatientState &s = probe.state();
    s.DefaultPillStrength = 5;
    // The older entry has another strength and dose, so reading the wrong line would show up in
    // every box.
    s.FlowsheetLines = {"0,0|01/05/26^1^2.5^DUZE^2^10^2|2|2|2|2|2|2", "0,0|02/05/26^2^2.8^DUZE^5^40^5|5|7.5|5|5|7.5|5"};
    probe.LoadDosingFromLastEntry();

    EXPECT_EQ(row(kMilligramBoxNames), QStringList({"5", "5", "7.5", "5", "5", "7.5", "5"}));
    // Tablets are milligrams divided by the strength: 7.5 / 5 = 1.5. The week is 5 x 5 + 2 x 7.5 =
    // 40 mg, or 8 tablets.
    EXPECT_EQ(row(kTabletBoxNames), QStringList({"1", "1", "1.5", "1", "1", "1.5", "1"}));
    EXPECT_EQ(text("edtTotM"), "40");
    EXPECT_EQ(text("edtTotT"), "8");
    EXPECT_EQ(find<TWQComboBox>("cboPS")->Text(), "5");
    EXPECT_EQ(find<QGroupBox>("gbxDailyDosing")->title(), "Current Daily Dosing");
    EXPECT_EQ(s.LastDosing, "5|5|7.5|5|5|7.5|5");
    EXPECT_EQ(s.PillStrength, 5.0f);
}

TEST_F(StartupEntryTest, AThirdOfATabletShowsWithTwoDecimals)
{
    probe.state().FlowsheetLines = {"0,0|02/05/26^2^2.8^DUZE^3^7^1|1|1|1|1|1|1"};
    probe.LoadDosingFromLastEntry();
    // 1 mg at a strength of 3 is 0.333 of a tablet, which the box shows as 0.33.
    EXPECT_EQ(text("edtCTMon"), "0.33");
    EXPECT_EQ(find<TWQComboBox>("cboPS")->Text(), "3");
}

TEST_F(StartupEntryTest, WithoutRecordedDosingTheSuggestedPatternUsesTheRecordedStrength)
{
    TPatientState &s = probe.state();
    s.DefaultPillStrength = 5;
    // The strength is recorded but the weekly and daily doses are empty. The pattern is then one
    // tablet a day at 2.5 rather than at the default of 5, which makes 7 x 2.5 = 17.5 mg a week.
    s.FlowsheetLines = {"0,0|02/05/26^2^2.8^DUZE^2.5^^"};
    probe.LoadDosingFromLastEntry();

    EXPECT_EQ(row(kTabletBoxNames), QStringList(7, "1"));
    EXPECT_EQ(row(kMilligramBoxNames), QStringList(7, "2.5"));
    EXPECT_EQ(text("edtTotT"), "7");
    EXPECT_EQ(text("edtTotM"), "17.5");
    EXPECT_EQ(find<TWQComboBox>("cboPS")->Text(), "2.5");
    EXPECT_EQ(find<QGroupBox>("gbxDailyDosing")->title(), "Suggested Daily Dosing");
    EXPECT_EQ(s.PreviousPillStrength, 2.5f);
}

TEST_F(StartupEntryTest, ANewPatientOrOneWithoutEntriesGetsTheSuggestedPatternAtTheDefaultStrength)
{
    // Neither round has any history lines, so the flag must make no difference: one 5 mg tablet a
    // day gives 35 mg in both.
    for (int isNew : {1, 0}) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        p.state().IsNewPatient = isNew;
        p.state().DefaultPillStrength = 5;
        p.LoadDosingFromLastEntry();
        EXPECT_EQ(p.find<QLineEdit>("edtCMWed")->text(), "5") << isNew;
        EXPECT_EQ(p.find<QLineEdit>("edtTotM")->text(), "35") << isNew;
        EXPECT_EQ(p.find<TWQComboBox>("cboPS")->Text(), "5") << isNew;
    }
    // Called directly, the method uses the strength it is given: 7 x 7.5 = 52.5.
    probe.LoadSuggestedDosing(7.5f);
    EXPECT_EQ(text("edtCMSun"), "7.5");
    EXPECT_EQ(text("edtTotM"), "52.5");
    EXPECT_EQ(find<TWQComboBox>("cboPS")->Text(), "7.5");
    EXPECT_EQ(find<QGroupBox>("gbxDailyDosing")->title(), "Suggested Daily Dosing");
}

// ---- The new entry and the outside lab -------------------------------------

TEST_F(StartupEntryTest, UpdateCopiesTheLastINRTheNoteDateAndTheWeeklyDose)
{
    // The two dates differ on purpose: the note date goes to lblNdate and the INR date to
    // lblNidate, so swapping them would fail.
    probe.state().LastINRDateText = "03/15/26";
    find<QLabel>("lblINRval")->setText("2.7");
    find<QLabel>("lblINRdt")->setText("03/10/26");
    find<QLineEdit>("edtTotM")->setText("37.5");
    probe.btnNEntryClick();
    EXPECT_EQ(caption("lblNINRval"), "2.7");
    EXPECT_EQ(caption("lblNidate"), "03/10/26");
    EXPECT_EQ(caption("lblNdate"), "03/15/26");
    EXPECT_EQ(caption("lblNTWDval"), "37.5");
}

TEST_F(StartupEntryTest, TheFeeBasisButtonsSetTheCodeAndTheExpirationPicker)
{
    // The order of the rows matters: "rbFeeNo" comes last, when the picker is already showing, so
    // it has to hide it again.
    const struct {
        const char *button;
        int code;
        bool pickerShown;
    } cases[] = {{"rbFeePrim", 1, true}, {"rbFeeSec", 2, true}, {"rbFeeNo", 0, false}};
    for (const auto &c : cases) {
        // setChecked() emits toggled() but not clicked(), so the code has to follow the button's
        // state and not only the mouse.
        find<QRadioButton>(c.button)->setChecked(true);
        EXPECT_EQ(probe.state().FeeBasis, c.code) << c.button;
        EXPECT_EQ(!find("dtpExp")->isHidden(), c.pickerShown) << c.button;
        EXPECT_EQ(!find("lblExp")->isHidden(), c.pickerShown) << c.button;
    }
}

TEST_F(StartupEntryTest, TheLastEntrysOutsideLabIsPrefilled)
{
    // The location is overwritten in every case and stays empty for the clinic's labs ZIVAD and
    // DUZE. Phone and fax are written only when the line has text for them: "ZIVAD|555-1212|" sets
    // the phone and leaves the fax as "kept".
    const struct {
        const char *name;
        const char *lab; // piece 4 of the last entry
        const char *location, *phone, *fax;
        bool outsidePage;
    } cases[] = {
        {"outside lab", "Outside Lab|555-1212|555-3434", "Outside Lab", "555-1212", "555-3434", true},
        {"clinic lab ZIVAD", "ZIVAD|555-1212|", "", "555-1212", "kept", false},
        {"clinic lab DUZE", "DUZE", "", "kept", "kept", false},
        {"no lab", "", "", "kept", "kept", false},
    };
    for (const auto &c : cases) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        auto *pages = p.find<QTabWidget>("pcInfo");
        // Starting on another page makes sure that tsOLD is current only if the method switched to
        // it.
        pages->setCurrentWidget(p.find("tsNewFSEntry"));
        p.find<QLineEdit>("edtLoc")->setText("typed before");
        p.find<QLineEdit>("edtLPhone")->setText("kept");
        p.find<QLineEdit>("edtLFax")->setText("kept");
        p.state().FlowsheetLines = {"0,0|01/05/26^1^2.5^Other Lab|1|2^5",
                                    QStringLiteral("0,0|02/05/26^2^2.8^") + c.lab + "^5^35"};
        p.PrefillOutsideLab();
        EXPECT_EQ(p.find<QLineEdit>("edtLoc")->text(), c.location) << c.name;
        EXPECT_EQ(p.find<QLineEdit>("edtLPhone")->text(), c.phone) << c.name;
        EXPECT_EQ(p.find<QLineEdit>("edtLFax")->text(), c.fax) << c.name;
        EXPECT_EQ(pages->currentWidget() == p.find("tsOLD"), c.outsidePage) << c.name;
    }
}

TEST_F(StartupEntryTest, AResumedTemporarySaveRestoresTheEntryInProgress)
{
    TPatientState &s = probe.state();
    s.EntryStatus = "TEMPSAVE";
    s.LatestEntryStatus = "2";
    s.FlowsheetLines = {"0,0|01/05/26^1^2.5^DUZE^5^35^^phone",
                        "2,0|03/12/26^2^3.4^Outside Lab|555-1212|555-3434^5^35^^letter sent^^SMITH^^^2"};
    // The comment lists run parallel to the history lines, and LatestEntryRow picks the same index
    // in both.
    s.EntryComments = {{"none"}, {"Dose held", "Callback: no"}};
    s.LatestEntryRow = 1;
    probe.ResumeTempSave();

    EXPECT_EQ(find<QTabWidget>("pcMain")->currentWidget(), find("tsInfo"));
    EXPECT_FALSE(find("pnlNComm")->isHidden());
    EXPECT_FALSE(find("btnNEntry")->isHidden());
    EXPECT_FALSE(find("lblTemp")->isHidden());
    EXPECT_EQ(s.AttendanceCode, 2);
    EXPECT_EQ(caption("lblFSentry"), "Flow Sheet Entry in Progress:");
    // The "Callback: no" line is not copied into the comment box, and the line that is copied ends
    // with a line break.
    EXPECT_EQ(find<QPlainTextEdit>("memNCom")->toPlainText(), "Dose held\n");
    EXPECT_EQ(text("edtLoc"), "Outside Lab");
    EXPECT_EQ(text("edtLPhone"), "555-1212");
    EXPECT_EQ(text("edtLFax"), "555-3434");
    EXPECT_EQ(text("edtNewInr"), "3.4");
    // The year "26" has to be read as 2026, not 1926.
    EXPECT_EQ(find<QDateEdit>("dtpINR")->date(), QDate(2026, 3, 12));
    EXPECT_EQ(text("edtPtNote"), "letter sent");
}

TEST_F(StartupEntryTest, AResumedSaveOfTheClinicsOwnLabKeepsTheOutsideLabEmpty)
{
    TPatientState &s = probe.state();
    s.EntryStatus = "TEMPSAVE";
    // The line does hold a phone number and an INR, but with the clinic's own lab neither is
    // copied. The patient notice is still restored.
    s.FlowsheetLines = {"0,0|03/12/26^2^3.4^DUZE|555-1212^5^35^^phone"};
    s.EntryComments = {{"none"}};
    s.LatestEntryRow = 0;
    probe.ResumeTempSave();
    EXPECT_TRUE(text("edtLoc").isEmpty());
    EXPECT_TRUE(text("edtLPhone").isEmpty());
    EXPECT_TRUE(text("edtNewInr").isEmpty());
    // "none" stands for no comments and must not turn up as text in the box.
    EXPECT_TRUE(find<QPlainTextEdit>("memNCom")->toPlainText().isEmpty());
    EXPECT_EQ(text("edtPtNote"), "phone");
    EXPECT_EQ(s.AttendanceCode, 0);
}

TEST_F(StartupEntryTest, WithoutATemporarySaveNothingIsResumed)
{
    probe.state().EntryStatus = "";
    // Apart from the status this entry could be resumed, so the empty status alone has to keep the
    // button, the label and the lab field untouched.
    probe.state().FlowsheetLines = {"2,0|03/12/26^2^3.4^Outside Lab^5^35^^letter"};
    probe.state().EntryComments = {{"a", "b"}};
    probe.ResumeTempSave();
    EXPECT_TRUE(find("btnNEntry")->isHidden());
    EXPECT_TRUE(find("lblTemp")->isHidden());
    EXPECT_EQ(caption("lblFSentry"), "New Flow Sheet Entry:");
    EXPECT_TRUE(text("edtLoc").isEmpty());
}

} // namespace
