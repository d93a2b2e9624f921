// A clicked tab takes the keyboard into its page: what is typed next lands in the page in front, never in the header's
// indication list that had the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "startup_areas_probe.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

namespace {

class TabClickTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        chooseClinic();
        indication = find<TWQComboBox>("cbxIndic");
        indication->Items.AddStrings({"ATRIAL FIBRILLATION^I48.91", "DEEP VEIN THROMBOSIS^I82.409"});
        indication->setItemIndex(1);
        find<QLineEdit>("edtICD9")->setText(QStringLiteral("I82.409"));
        showActiveAfterStartup();
        // The flowsheet is empty, so showing its tab warns.
        boxes.answerOthersWith([](const ShownMessageBox &) { return IDOK; });
    }
    void TearDown() override
    {
        window.reset();
        WindowTest::TearDown();
    }
    // Clicks the tab of page in tabs, as a user's mouse does.
    void clickTab(const char *tabs, const char *page)
    {
        auto *control = find<QTabWidget>(tabs);
        const int index = control->indexOf(find(page));
        ASSERT_GE(index, 0) << page;
        QTest::mouseClick(control->tabBar(), Qt::LeftButton, {}, control->tabBar()->tabRect(index).center());
        ASSERT_EQ(control->currentWidget(), find(page));
    }
    void focusIndication()
    {
        indication->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(indication->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == indication);
    }

    ScriptedMessageBoxes boxes;
    TWQComboBox *indication = nullptr;
};

TEST_F(TabClickTest, TypingAfterAClickOnATabGoesIntoThatPage)
{
    for (const char *page : {"tsUp", "tsFlow", "tsInfo", "tsExit", "tsSTAT", "tsDem"}) {
        SCOPED_TRACE(page);
        if (std::string(page) != "tsDem")
            find<QTabWidget>("pcMain")->setCurrentWidget(find("tsDem"));
        else
            find<QTabWidget>("pcMain")->setCurrentWidget(find("tsUp"));
        focusIndication();
        clickTab("pcMain", page);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(find(page)->isAncestorOf(focused)) << focused->objectName().toStdString();
        QTest::keyClicks(static_cast<QWidget *>(nullptr), "hx");
        EXPECT_EQ(indication->Text(), "DEEP VEIN THROMBOSIS");
    }
}

TEST_F(TabClickTest, APageOfTheEnterInformationTabTakesTheKeyboardToo)
{
    clickTab("pcMain", "tsInfo");
    for (const char *page : {"tsComplications", "tsNewFSEntry", "tsOLD"}) {
        SCOPED_TRACE(page);
        focusIndication();
        clickTab("pcInfo", page);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(find(page)->isAncestorOf(focused)) << focused->objectName().toStdString();
    }
}

// A rule that puts another page in front keeps the focus where it put it.
TEST_F(TabClickTest, AClickThatARuleUndoesLeavesTheFocusToTheRule)
{
    auto *site = find<TWQComboBox>("cbxSite");
    site->setItemIndex(-1);
    site->setText(QString());
    boxes.clear();
    focusIndication();
    auto *tabs = find<QTabWidget>("pcMain");
    const int index = tabs->indexOf(find("tsUp"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Clinic Required");
    EXPECT_EQ(tabs->currentWidget(), find("tsDem"));
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == site || site->isAncestorOf(focused));
}

} // namespace
