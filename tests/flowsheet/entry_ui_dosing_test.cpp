// Changing the daily dosing in the real window: the group's states, typing in the day boxes with the recomputation of
// the other row and the totals, the partial-tablet and daily-maximum warnings, the key filters, the strength combo, the
// clinic-change reset and the screen-reader tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

#include "entry_ui_probe.h"
#include "flowsheet/mDosing.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kPartialTablet = QStringLiteral("Fractions of tablets other than one half are not reliable.\r\n"
                                              "You may wish to reconsider.");
const QString kExcessiveDose = QStringLiteral("Dosage excedes daily maximum of 30 mg.\r\nYou may wish to reconsider.");

// An existing patient whose last entry recorded 5 mg a day at `strength` mg.
QString lastEntry(const char *strength, const char *dosing = "5|5|5|5|5|5|5")
{
    return QStringLiteral("0,0|03/01/26^1^2.5^DUZE^%1^35^%2^phone").arg(strength, dosing);
}

class DosingChangeTest : public EntryUiTest {
protected:
    void SetUp() override
    {
        EntryUiTest::SetUp();
        showInfoPage("tsNewFSEntry");
    }
    // Loads the last entry and opens a change with "Change &daily dosing".
    void openChange(const QString &line)
    {
        loadLastEntry(line);
        click("btnDD");
        ASSERT_EQ(find<QPushButton>("btnDD")->text(), "&OK");
    }
    void leaveTo(const char *name) { edit(name)->setFocus(Qt::TabFocusReason); }
};

TEST_F(DosingChangeTest, TheGroupOpensAcceptsAndCancelsAChangeAsItsStatesSay)
{
    loadLastEntry(lastEntry("5"));
    auto *group = find<QGroupBox>("gbxDailyDosing");
    auto *button = find<QPushButton>("btnDD");
    auto *cancel = find<QPushButton>("btnCanDose");
    auto *strength = find<TWQComboBox>("cboPS");
    auto expectState = [&](bool open, const char *buttonCaption, const char *groupCaption) {
        for (const char *name : kTabletBoxNames)
            EXPECT_EQ(edit(name)->isEnabled(), open) << name;
        for (const char *name : kMilligramBoxNames)
            EXPECT_EQ(edit(name)->isEnabled(), open) << name;
        EXPECT_FALSE(edit("edtTotT")->isEnabled()); // enabled only for a screen reader
        EXPECT_FALSE(edit("edtTotM")->isEnabled());
        EXPECT_EQ(strength->isEnabled(), !open);
        EXPECT_EQ(button->text(), buttonCaption);
        EXPECT_EQ(cancel->isVisible(), open);
        EXPECT_EQ(group->title(), groupCaption);
    };
    expectState(false, "Change &daily dosing", "Current Daily Dosing");

    click("btnDD");
    expectState(true, "&OK", "New Daily Dosing");
    EXPECT_TRUE(edit("edtCTSun")->hasFocus());

    click("btnDD");
    expectState(false, "Change &daily dosing", "New Daily Dosing");

    click("btnDD");
    click("btnCanDose");
    expectState(false, "Change &daily dosing", "Current Daily Dosing");
}

TEST_F(DosingChangeTest, TabletsTypedGiveMilligramsAndBothWeeklyTotals)
{
    openChange(lastEntry("5"));
    typeInto("edtCTMon", "1.5");

    EXPECT_EQ(text("edtCTMon"), "1.5");
    EXPECT_EQ(row(kMilligramBoxNames), QStringList({"5", "7.5", "5", "5", "5", "5", "5"}));
    EXPECT_EQ(text("edtTotT"), "7.5");
    EXPECT_EQ(text("edtTotM"), "37.5");
    EXPECT_FLOAT_EQ(probe.state().WeeklyMilligrams, 37.5f);
    EXPECT_FLOAT_EQ(probe.state().DailyTablets[1], 1.5f);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DosingChangeTest, MilligramsTypedGiveTabletsWithoutAPartialTabletWarning)
{
    const struct {
        const char *strength;
        const char *milligrams;
        const char *tablets;
        const char *weeklyTablets;
    } cases[] = {
        {"5", "2.5", "0.5", "6.5"}, // one half
        {"3", "1", "0.33", "6.33"}, // the third rewritten with two decimals; the tablet box has no focus
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.strength);
        openChange(lastEntry(c.strength, c.strength == QLatin1String("3") ? "3|3|3|3|3|3|3" : "5|5|5|5|5|5|5"));
        typeInto("edtCMMon", c.milligrams);
        EXPECT_EQ(text("edtCMMon"), c.milligrams);
        EXPECT_EQ(text("edtCTMon"), c.tablets);
        EXPECT_EQ(text("edtTotT"), c.weeklyTablets);
        EXPECT_TRUE(boxes.shown().empty());
        click("btnCanDose");
    }
}

TEST_F(DosingChangeTest, AQuarterTabletWarnsOnceWithItsDigitsSelected)
{
    openChange(lastEntry("5"));
    boxes.answer(IDOK);
    typeInto("edtCTMon", "1.25");

    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], kPartialTablet, "Unreliable Partial Tablet", 48);
    EXPECT_EQ(text("edtCTMon"), "1.25");
    EXPECT_EQ(edit("edtCTMon")->selectedText(), "25");
    EXPECT_EQ(text("edtCMMon"), "6.25");
    EXPECT_EQ(text("edtTotT"), "7.25");

    // Typing on in the same box: the selected digits are replaced, no second warning.
    QTest::keyClicks(edit("edtCTMon"), "75");
    EXPECT_EQ(text("edtCTMon"), "1.75");
    EXPECT_EQ(text("edtCMMon"), "8.75");
    EXPECT_EQ(boxes.shown().size(), 1u);

    // Leaving the box ends its visit: the next visit warns again.
    leaveTo("edtCTTue");
    EXPECT_EQ(boxes.shown().size(), 1u);
    boxes.answer(IDOK);
    typeInto("edtCTMon", "0.75");
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(edit("edtCTMon")->selectedText(), "75");
}

// Behind a warning the rows and totals already show what the box holds.
TEST_F(DosingChangeTest, TheRowsFollowTheTextBeforeItsWarningShows)
{
    struct Case {
        const char *box;
        const char *keys;
        const char *caption;
        const char *otherBox;
        const char *otherText;
        const char *weeklyMilligrams;
    } cases[] = {
        {"edtCTMon", "1.25", "Unreliable Partial Tablet", "edtCMMon", "6.25", "36.25"},
        {"edtCMMon", "35", "Excessive Dosage Entered", "edtCTMon", "7", "65"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        openChange(lastEntry("5"));
        QString behind, totalBehind, entryBehind;
        boxes.answerOthersWith([&](const ShownMessageBox &) {
            behind = text(c.otherBox);
            totalBehind = text("edtTotM");
            entryBehind = label("lblNTWDval");
            return IDOK;
        });
        typeInto(c.box, c.keys);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, c.caption);
        EXPECT_EQ(behind, c.otherText);
        EXPECT_EQ(totalBehind, c.weeklyMilligrams);
        EXPECT_EQ(entryBehind, c.weeklyMilligrams);
        click("btnCanDose");
        boxes.clear();
    }
}

// The entry's "TWD:" copy follows the weekly milligrams at every change, not
// only when "&Update" runs.
TEST_F(DosingChangeTest, TheEntrysWeeklyTotalFollowsTheDosingAtOnce)
{
    openChange(lastEntry("5"));
    EXPECT_EQ(label("lblNTWDval"), "35");
    typeInto("edtCTSun", "1.5");
    EXPECT_EQ(text("edtTotM"), "37.5");
    EXPECT_EQ(label("lblNTWDval"), "37.5");
    typeInto("edtCMSat", "6.25");
    EXPECT_EQ(text("edtTotM"), "38.75");
    EXPECT_EQ(label("lblNTWDval"), "38.75");
    click("btnCanDose");
    EXPECT_EQ(label("lblNTWDval"), text("edtTotM"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DosingChangeTest, AMessageBoxTakingTheFocusIsNotLeavingTheBox)
{
    openChange(lastEntry("5"));
    boxes.answer(IDOK);
    typeInto("edtCTMon", "1.25");
    ASSERT_TRUE(probe.tabletWarningShown());
    // What a real message box does to the box while it is up.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit("edtCTMon"), &out);
        EXPECT_TRUE(probe.tabletWarningShown()) << reason;
    }
    leaveTo("edtCTTue");
    EXPECT_FALSE(probe.tabletWarningShown());
}

TEST_F(DosingChangeTest, AOneDigitFractionIsJudgedWhenTheBoxIsLeft)
{
    openChange(lastEntry("5"));
    typeInto("edtCTMon", "1.2");
    EXPECT_TRUE(boxes.shown().empty()); // the second digit might still come
    EXPECT_EQ(text("edtCMMon"), "6");

    boxes.answer(IDOK);
    leaveTo("edtCTTue");
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], kPartialTablet, "Unreliable Partial Tablet", 48);
    EXPECT_EQ(text("edtCTMon"), "1.2");
    EXPECT_FALSE(probe.tabletWarningShown());

    // A half and a whole number are reliable, whenever judged.
    typeInto("edtCTWed", "1.5");
    leaveTo("edtCTThu");
    typeInto("edtCTThu", "2.0");
    leaveTo("edtCTFri");
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(DosingChangeTest, ASecondFractionDigitAfterZeroMakesAWholeNumber)
{
    openChange(lastEntry("5"));
    typeInto("edtCTMon", "1.05");
    EXPECT_EQ(text("edtCTMon"), "1");
    EXPECT_EQ(edit("edtCTMon")->cursorPosition(), 1);
    EXPECT_EQ(text("edtCMMon"), "5");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DosingChangeTest, MoreThanThirtyMilligramsADayWarnsOnceNamingTheMaximum)
{
    openChange(lastEntry("5"));
    typeInto("edtCMMon", "30");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(text("edtCTMon"), "6");

    leaveTo("edtCMTue");
    boxes.answer(IDOK);
    typeInto("edtCMMon", "35");
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], kExcessiveDose, "Excessive Dosage Entered", 48);
    EXPECT_EQ(edit("edtCMMon")->selectedText(), "35");
    EXPECT_EQ(text("edtCTMon"), "7");
    EXPECT_EQ(text("edtTotM"), "65");

    // Typed on in the same visit of the box: no second warning.
    QTest::keyClicks(edit("edtCMMon"), "40");
    EXPECT_EQ(text("edtCMMon"), "40");
    EXPECT_EQ(text("edtCTMon"), "8");
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(DosingChangeTest, MilligramsComputedFromTabletsAboveTheMaximumWarnToo)
{
    openChange(lastEntry("5"));
    boxes.answer(IDOK);
    typeInto("edtCTTue", "7");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Excessive Dosage Entered");
    EXPECT_EQ(text("edtCMTue"), "35");
    EXPECT_TRUE(probe.doseWarningShown()); // no milligram box was left yet
}

TEST_F(DosingChangeTest, DayBoxesTakeOnlyDigitsBackspaceAndOneSeparator)
{
    openChange(lastEntry("5"));
    typeInto("edtCTMon", "1a.-5.x");
    EXPECT_EQ(text("edtCTMon"), "1.5");
    QTest::keyClick(edit("edtCTMon"), Qt::Key_Backspace);
    EXPECT_EQ(text("edtCTMon"), "1.");
    EXPECT_EQ(text("edtCMMon"), "5");
}

TEST_F(DosingChangeTest, OnlyARealKeyReleaseRecomputes)
{
    openChange(lastEntry("5"));
    QLineEdit *monday = edit("edtCTMon");
    monday->setFocus(Qt::TabFocusReason);
    monday->selectAll();
    QTest::sendKeyEvent(QTest::Press, monday, Qt::Key_2, '2', Qt::NoModifier);
    EXPECT_EQ(text("edtCTMon"), "2");
    EXPECT_EQ(text("edtCMMon"), "5");

    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
    QApplication::sendEvent(monday, &repeated);
    EXPECT_EQ(text("edtCMMon"), "5");

    QTest::sendKeyEvent(QTest::Release, monday, Qt::Key_2, '2', Qt::NoModifier);
    EXPECT_EQ(text("edtCMMon"), "10");
    EXPECT_EQ(text("edtTotM"), "40");
}

TEST_F(DosingChangeTest, ALoneSeparatorIsReportedAsNoNumberAndLeftAsTyped)
{
    openChange(lastEntry("5"));
    boxes.answer(IDOK);
    typeInto("edtCTMon", ".");
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], "'.' is not a valid floating point value", QGuiApplication::applicationDisplayName(),
              16);
    EXPECT_EQ(text("edtCTMon"), ".");
    EXPECT_EQ(text("edtCMMon"), "5");
}

TEST_F(DosingChangeTest, CancelBringsBackTheLastEntrysMilligramsAndTheirTablets)
{
    openChange(lastEntry("5", "5|5|7.5|5|5|5|5"));
    typeInto("edtCTMon", "2");
    typeInto("edtCMFri", "12");
    click("btnCanDose");

    EXPECT_EQ(row(kMilligramBoxNames), QStringList({"5", "5", "7.5", "5", "5", "5", "5"}));
    EXPECT_EQ(row(kTabletBoxNames), QStringList({"1", "1", "1.5", "1", "1", "1", "1"}));
    EXPECT_EQ(text("edtTotM"), "37.5");
    EXPECT_EQ(text("edtTotT"), "7.5");
    EXPECT_EQ(find<QGroupBox>("gbxDailyDosing")->title(), "Current Daily Dosing");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DosingChangeTest, CancelForANewPatientBringsBackTheSuggestedPattern)
{
    probe.state().IsNewPatient = 1;
    probe.state().DefaultPillStrength = 5;
    openChange(QString());
    EXPECT_EQ(probe.state().PillStrength, 5.0f);
    typeInto("edtCTMon", "2");
    click("btnCanDose");

    EXPECT_EQ(row(kTabletBoxNames), QStringList({"1", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(row(kMilligramBoxNames), QStringList({"5", "5", "5", "5", "5", "5", "5"}));
    EXPECT_EQ(text("edtTotT"), "7");
    EXPECT_EQ(text("edtTotM"), "35");
    EXPECT_EQ(find<TWQComboBox>("cboPS")->Text(), "5");
    EXPECT_EQ(find<QGroupBox>("gbxDailyDosing")->title(), "Suggested Daily Dosing");
}

TEST_F(DosingChangeTest, LeavingTheStrengthComboAppliesAStrengthOfOneMilligramOrMore)
{
    const struct {
        const char *name;
        const char *chosen; // a list item, or a text given to the list-only combo
        bool byItem;
        float strength;
        const char *comboText;
        const char *mondayTablets;
    } cases[] = {
        {"another strength", "2.5", true, 2.5f, "2.5", "2"},
        {"below 1 mg", "0.5", false, 5, "5", "1"},
        {"empty", "", false, 5, "5", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadLastEntry(lastEntry("5"));
        auto *combo = find<TWQComboBox>("cboPS");
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->Edit()->hasFocus());
        if (c.byItem)
            combo->SelectByFirstPiece(c.chosen);
        else
            combo->setText(c.chosen);
        find<QPushButton>("btnDD")->setFocus(Qt::TabFocusReason);

        EXPECT_FLOAT_EQ(probe.state().PillStrength, c.strength);
        EXPECT_EQ(combo->Text(), c.comboText); // the strength in force
        EXPECT_EQ(text("edtCTMon"), c.mondayTablets);
        EXPECT_EQ(text("edtCMMon"), "5"); // the milligrams stay
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(DosingChangeTest, ANewPatientCannotLeaveTheStrengthComboEmpty)
{
    probe.state().IsNewPatient = 1;
    loadLastEntry(QString());
    auto *combo = find<TWQComboBox>("cboPS");
    combo->setFocus(Qt::TabFocusReason);
    combo->setText(QString());
    boxes.answer(IDOK);
    find<QPushButton>("btnDD")->setFocus(Qt::TabFocusReason);

    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0],
              "Pill Strength is required for New Patients.\r\nPlease enter a valid strenght in milligrams (e.g., 5)...",
              "Pill Strength Required", 48);
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_FLOAT_EQ(probe.state().PillStrength, 5);
    EXPECT_EQ(text("edtCTMon"), "1");
}

TEST_F(DosingChangeTest, ANewPatientsStrengthFollowsTheNewClinicUnlessOneWasChosen)
{
    const struct {
        const char *name;
        int isNewPatient;
        float previousStrength;
        const char *comboText;
        const char *mondayTablets;
    } cases[] = {
        {"new patient", 1, 0, "2.5", "2"},
        {"new patient who chose a strength", 1, 5, "5", "1"},
        {"existing patient", 0, 0, "5", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        probe.state().IsNewPatient = c.isNewPatient;
        probe.state().DefaultPillStrength = 5;
        loadLastEntry(lastEntry("5"));
        probe.state().PreviousPillStrength = c.previousStrength;
        probe.state().DefaultPillStrength = 2.5f; // the new clinic's
        probe.ResetPillStrengthForNewClinic();
        EXPECT_EQ(find<TWQComboBox>("cboPS")->Text(), c.comboText);
        EXPECT_EQ(text("edtCTMon"), c.mondayTablets);
        EXPECT_EQ(text("edtCMMon"), "5");
    }
}

TEST_F(DosingChangeTest, ForScreenReadersTheDayBoxesAlternateThenTheTotalsFollow)
{
    probe.SetDosingTabOrders();
    // The stops that Tab visits, in order, from Sunday's tablets on.
    QStringList chain;
    QWidget *w = edit("edtCTSun");
    for (int guard = 0; chain.size() < 16 && guard < 1000; ++guard, w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    }
    EXPECT_EQ(chain, QStringList({"edtCTSun", "edtCMSun", "edtCTMon", "edtCMMon", "edtCTTue", "edtCMTue", "edtCTWed",
                                  "edtCMWed", "edtCTThu", "edtCMThu", "edtCTFri", "edtCMFri", "edtCTSat", "edtCMSat",
                                  "edtTotT", "edtTotM"}));
    EXPECT_EQ(edit("edtTotT")->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(edit("edtTotM")->focusPolicy(), Qt::StrongFocus);
}

} // namespace
