// Exit checks run only when the user moves the focus to another control of the main window: Tab, Backtab, a click or
// a shortcut; never on a focus change the program makes, nor when a message box or another window takes the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"

namespace {

class UserExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TfrmZavuruzoredaz>();
        window->resize(1280, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        first = window->findChild<QLineEdit *>("edtSDate");
        second = window->findChild<QLineEdit *>("edtODate");
        combo = window->findChild<QComboBox *>("cbxINRGoal");
        ASSERT_TRUE(first && second && combo);
        TfrmZavuruzoredazProbe{*window}.hookUserExit(first, [this] { ++exits; });
    }
    void focusFirst()
    {
        window->findChild<QTabWidget *>("pcMain")->setCurrentWidget(window->findChild<QWidget *>("tsUp"));
        first->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(first->hasFocus());
        exits = 0;
    }

    std::unique_ptr<TfrmZavuruzoredaz> window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    QComboBox *combo = nullptr;
    int exits = 0;
};

TEST_F(UserExitTest, LeavingForAnotherControlByTheUserRunsTheCheckOnce)
{
    const struct {
        const char *how;
        Qt::FocusReason reason;
        int exits;
    } cases[] = {
        {"Tab", Qt::TabFocusReason, 1},
        {"Backtab", Qt::BacktabFocusReason, 1},
        {"a click", Qt::MouseFocusReason, 1},
        {"a shortcut", Qt::ShortcutFocusReason, 1},
        {"the program", Qt::OtherFocusReason, 0},
        {"a popup", Qt::PopupFocusReason, 0},
        {"another window", Qt::ActiveWindowFocusReason, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        focusFirst();
        second->setFocus(c.reason);
        EXPECT_TRUE(second->hasFocus());
        EXPECT_EQ(exits, c.exits);
    }
}

TEST_F(UserExitTest, TheRealTabKeyAndClickRunTheCheck)
{
    focusFirst();
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(exits, 1);

    first->setFocus(Qt::OtherFocusReason);
    exits = 0;
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_FALSE(first->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST_F(UserExitTest, AWindowOfItsOwnTakingTheFocusRunsNothing)
{
    focusFirst();
    QDialog other;
    QLineEdit inOther(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    inOther.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(exits, 0);
}

} // namespace
