// The rules of changing tabs: the Flowsheet tab without entries, leaving it with a dosing change open, a tab change
// without a clinic, and the new-entry page running its update.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

namespace {

const char kNoEntries[] = "This tab is designed for editing existing flowsheet entries,\r\nbut none are yet available "
                          "for this patient.\r\n\r\nPlease use the Enter Information tab to create an initial entry.";

// The active window after start-up (LoadStage 99) with a clinic chosen, on
// the Demographics tab.
class TabRulesTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        chooseClinic();
        showActiveAfterStartup();
    }

    void show(const char *page) { tabs()->setCurrentWidget(probe.find(page)); }
    QTabWidget *tabs() { return probe.find<QTabWidget>("pcMain"); }
    QString current() { return tabs()->currentWidget()->objectName(); }
    void loadOneEntry() { probe.LoadFlowsheet({"0,0|02/20/26^9^3.1^DUZE^5^37.5^^phone^^SMITH"}); }

    ScriptedMessageBoxes boxes;
};

TEST_F(TabRulesTest, AFlowsheetTabWithoutEntriesDisablesEditAndSaysSo)
{
    boxes.answer(IDOK);
    show("tsFlow");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, kNoEntries);
    EXPECT_EQ(boxes.shown()[0].caption, "No Flowsheet Entries");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONWARNING);
    EXPECT_FALSE(probe.find<QPushButton>("btnEdit")->isEnabled());
    EXPECT_EQ(current(), "tsFlow");
}

TEST_F(TabRulesTest, AFlowsheetTabWithEntriesShowsNoMessage)
{
    loadOneEntry();
    show("tsFlow");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(probe.find<QPushButton>("btnEdit")->isEnabled());
}

TEST_F(TabRulesTest, LeavingTheFlowsheetTabWithADosingChangeOpenPutsItBack)
{
    loadOneEntry();
    show("tsFlow");
    auto *dosing = probe.find<QPushButton>("btnDD");
    dosing->setText("&OK"); // a change of the dosing pattern is open
    boxes.answer(IDOK);
    show("tsExit");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Please ACCEPT or CANCEL changes to daily dosing");
    EXPECT_EQ(boxes.shown()[0].caption, "Accept Changes");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONWARNING);
    EXPECT_EQ(current(), "tsFlow");

    dosing->setText("Change &daily dosing");
    show("tsExit");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(current(), "tsExit");
}

TEST_F(TabRulesTest, WithoutAClinicAChangedTabGoesBackToDemographicsOnce)
{
    probe.find<TWQComboBox>("cbxSite")->setItemIndex(-1);
    ASSERT_TRUE(probe.find<TWQComboBox>("cbxSite")->Text().isEmpty());
    boxes.answer(IDOK);
    show("tsUp");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Must have a Clinic selected to proceed.");
    EXPECT_EQ(boxes.shown()[0].caption, "Clinic Required");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONWARNING);
    EXPECT_EQ(current(), "tsDem");
    QWidget *site = probe.find("cbxSite");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return site->hasFocus() || site->isAncestorOf(QApplication::focusWidget()); }, 2000));

    // Not while the window is being loaded: start-up changes tabs itself.
    probe.setLoadStage(70);
    show("tsExit");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(current(), "tsExit");
}

TEST_F(TabRulesTest, TheNewEntryPageTakesTheLastINRWhenItIsShown)
{
    probe.find<QLabel>("lblINRval")->setText("2.7");
    probe.find<QLabel>("lblINRdt")->setText("03/01/26");
    probe.state().LastINRDateText = "03/15/26";
    auto *pages = probe.find<QTabWidget>("pcInfo");
    pages->setCurrentWidget(probe.find("tsOLD"));
    EXPECT_NE(probe.find<QLabel>("lblNINRval")->text(), "2.7");
    pages->setCurrentWidget(probe.find("tsNewFSEntry"));
    EXPECT_EQ(probe.find<QLabel>("lblNINRval")->text(), "2.7");
    EXPECT_EQ(probe.find<QLabel>("lblNidate")->text(), "03/01/26");
    EXPECT_EQ(probe.find<QLabel>("lblNdate")->text(), "03/15/26");
}

} // namespace
