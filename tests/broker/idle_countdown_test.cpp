// The idle countdown window: its texts, its count from 20 (19 after five
// seconds, then one a second, closing at 0), its sounds, and how it ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "broker/IdleClock.h"
#include "broker/windows/IdleTimeout.h"
#include "broker/windows/fTimeout.h"
#include "support/ModalDriver.h"

namespace {

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clock and sound are process-wide, so the values found here are kept and put back in
        // TearDown. Otherwise later tests would use a destroyed fixture through the captured this.
        m_previousClock = SetIdleClock(&clock);
        // Records when a sound is asked for, in manual clock time.
        m_previousSound = SetCountdownSound([this] { soundsAt.push_back(clock.now()); });
    }
    void TearDown() override
    {
        SetCountdownSound(m_previousSound);
        SetIdleClock(m_previousClock);
    }

    ManualIdleClock clock;
    std::vector<std::int64_t> soundsAt;

private:
    // Null is a valid value here: it stands for Qt's own timers.
    IdleClock *m_previousClock = nullptr;
    CountdownSound m_previousSound;
};

// Searches all descendants for a label with exactly this text and gives the first match, or null,
// so callers assert before using the result.
QLabel *labelWithText(QWidget &window, const QString &text)
{
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// Where a key typed in the window goes.
QWidget *focusOf(TfrmTimeout &w)
{
    // A window in which no child has taken the focus reports null, and the key then goes to the
    // window itself.
    return w.focusWidget() ? w.focusWidget() : &w;
}

TEST_F(CountdownTest, ShowsTheWarningTextsAndTheCountButton)
{
    TfrmTimeout form;
    EXPECT_EQ(form.windowTitle(), "Tandeo Timeout");
    QLabel *idle = labelWithText(form, "Pandrel Tandeo has been idle and will close!");
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->font().bold());
    ASSERT_NE(labelWithText(form, "Press the button to continue working with Tandeo."), nullptr);

    ASSERT_NE(form.lblCount(), nullptr);
    EXPECT_EQ(form.lblCount()->objectName(), "lblCount");
    EXPECT_EQ(form.lblCount()->text(), "20");
    // QFontInfo gives the size actually used in pixels. QFont's own pixelSize is -1 when the size
    // was set in points.
    EXPECT_GT(QFontInfo(form.lblCount()->font()).pixelSize(), 2 * QFontInfo(idle->font()).pixelSize());

    ASSERT_NE(form.cmdContinue(), nullptr);
    EXPECT_EQ(form.cmdContinue()->objectName(), "cmdContinue");
    EXPECT_EQ(form.cmdContinue()->text(), "Don't Close Tandeo");

    QTimer *timer = form.findChild<QTimer *>("timCountDown");
    ASSERT_EQ(timer, form.timCountDown());
    EXPECT_EQ(timer->interval(), 5000);
    // The count is already running once the form is constructed, before it is shown.
    EXPECT_TRUE(clock.isActive(*timer));

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << "title-bar button " << button;
}

// Steps the clock through the whole countdown and checks label and visibility on both sides of the
// changes: 4999 still shows 20, 5000 shows 19, 23999 shows 1, and 24000 shows 0 with the window
// closed.
TEST_F(CountdownTest, CountsDownFromTwentyAndClosesTwentyFourSecondsIn)
{
    TfrmTimeout form;
    form.show();
    EXPECT_EQ(soundsAt, std::vector<std::int64_t>{0});

    // Each row: the clock's time, the count shown, the window still open.
    struct Row {
        std::int64_t at;
        const char *count;
        bool open;
    };
    std::vector<Row> rows{{0, "20", true}, {4999, "20", true}, {5000, "19", true}, {5999, "19", true}};
    // A null count means the text is worked out from the time in the loop below.
    for (int second = 6; second <= 23; ++second)
        rows.push_back({second * 1000, nullptr, true});
    rows.push_back({23999, "1", true});
    rows.push_back({24000, "0", false});

    for (const Row &row : rows) {
        // Advances by the difference from the current time, so the rows must stay in ascending
        // order.
        clock.advance(row.at - clock.now());
        // One count a second from 19 at 5000 gives 24 minus the seconds: 18 at 6000 and 1 at
        // 23000.
        const QString expected = row.count ? QString::fromLatin1(row.count) : QString::number(24 - row.at / 1000);
        SCOPED_TRACE(row.at);
        EXPECT_EQ(form.lblCount()->text(), expected);
        EXPECT_EQ(form.isVisible(), row.open);
    }
    // The first tick changes the interval from 5000 to 1000.
    EXPECT_EQ(form.timCountDown()->interval(), 1000);
    EXPECT_FALSE(clock.isActive(*form.timCountDown()));
    // Twenty ticks pass, yet only the first of them makes a sound.
    EXPECT_EQ(soundsAt, (std::vector<std::int64_t>{0, 5000})) << "sound at the start and the first tick";
    EXPECT_FALSE(form.continueWorking());
}

// ShowIdleCountdown blocks until the window closes, so the user's part runs from the modal driver
// while the window is up. It returns true only when the count ran out. The clock keeps its time
// from case to case, which does no harm because the advances are relative.
TEST_F(CountdownTest, ShowIdleCountdownReportsWhetherItRanOut)
{
    struct Case {
        const char *name;
        std::function<void(TfrmTimeout &)> user;
        bool ranOut;
    };
    const std::vector<Case> cases{
        {"left alone", [this](TfrmTimeout &) { clock.advance(24000); }, true},
        {"button clicked",
         [this](TfrmTimeout &w) {
             clock.advance(12000);
             QTest::mouseClick(w.cmdContinue(), Qt::LeftButton);
         },
         false},
        {"Escape", [](TfrmTimeout &w) { QTest::keyClick(focusOf(w), Qt::Key_Escape); }, false},
        {"Enter on the button", [](TfrmTimeout &w) { QTest::keyClick(focusOf(w), Qt::Key_Return); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set inside the handler, so it also proves that the handler ran on a visible window.
        bool wasOpen = false;
        ModalDriver modals;
        modals.on<TfrmTimeout>([&](TfrmTimeout &w) {
            wasOpen = w.isVisible();
            c.user(w);
        });
        EXPECT_EQ(ShowIdleCountdown(), c.ranOut);
        EXPECT_TRUE(wasOpen);
        EXPECT_EQ(modals.pending(), 0u);
    }
}

TEST_F(CountdownTest, RestoresAMinimisedProgramAndCentresOnTheActiveWindow)
{
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Made active before it is minimised, so that the countdown has a window to restore and to
    // centre on.
    QApplication::setActiveWindow(&owner);
    owner.showMinimized();
    ASSERT_TRUE(owner.isMinimized());

    bool restored = false;
    QPoint centre;
    ModalDriver modals;
    // State and position are read while the countdown is open, because the window is gone once
    // ShowIdleCountdown returns.
    modals.on<TfrmTimeout>([&](TfrmTimeout &w) {
        restored = !owner.isMinimized();
        centre = w.frameGeometry().center();
        // Something must close the window here: the manual clock stands still, so the count would
        // never run out by itself.
        w.cmdContinue()->click();
    });
    EXPECT_FALSE(ShowIdleCountdown());
    EXPECT_TRUE(restored);
    // Horizontal and vertical distance together may be up to 4 pixels, which leaves room for
    // rounding and frame sizes.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 4);
}

} // namespace
