// The topmost message box, the real Qt box it builds, and the scripted
// presenter that answers boxes in tests.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "common/MessageBox.h"
#include "common/widgets/MessageBoxWindow.h"
#include "support/ModalWatch.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

TEST(ScriptedMessageBoxes, AnswersInOrderAndRecordsEachBoxExactly)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(IDYES).answer(IDCANCEL);
    EXPECT_EQ(TopmostMessageBox(QStringLiteral("Delete the note?\r\nIt cannot be undone."), QStringLiteral("Confirm"),
                                MB_ICONQUESTION | MB_YESNO),
              IDYES);
    EXPECT_EQ(
        TopmostMessageBox(QStringLiteral("Print now?"), QStringLiteral("Letters"), MB_ICONINFORMATION | MB_OKCANCEL),
        IDCANCEL);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Delete the note?\r\nIt cannot be undone."));
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(boxes.shown()[1].flags, MB_ICONINFORMATION | MB_OKCANCEL);
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

TEST(ScriptedMessageBoxes, RestoresThePreviousPresenter)
{
    MessageBoxPresenter *const outer = CurrentMessageBoxPresenter();
    {
        ScriptedMessageBoxes first;
        EXPECT_EQ(CurrentMessageBoxPresenter(), &first);
        {
            ScriptedMessageBoxes second;
            second.answer(IDOK);
            EXPECT_EQ(TopmostMessageBox(QStringLiteral("inner"), QString(), MB_OK), IDOK);
            EXPECT_TRUE(first.shown().empty());
        }
        EXPECT_EQ(CurrentMessageBoxPresenter(), &first);
    }
    EXPECT_EQ(CurrentMessageBoxPresenter(), outer);
}

TEST(ScriptedMessageBoxes, AnUnscriptedBoxFailsTheTestWithAHarmlessAnswer)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            EXPECT_EQ(TopmostMessageBox(QStringLiteral("Quit?"), QStringLiteral("Exit"), MB_ICONQUESTION | MB_YESNO),
                      IDNO);
        },
        "unscripted message box: caption \"Exit\", flags 36, text \"Quit?\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            EXPECT_EQ(TopmostMessageBox(QStringLiteral("Go on?"), QString(), MB_ICONERROR | MB_OKCANCEL), IDOK);
        },
        "unscripted message box");
}

TEST(ScriptedMessageBoxes, AnAnswerNeverUsedFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            boxes.answer(IDOK);
        },
        "1 scripted message box answer(s) were never used");
    ScriptedMessageBoxes tolerant;
    tolerant.answer(IDOK);
    tolerant.allowUnusedAnswers();
}

TEST(ScriptedMessageBoxes, AResponderAnswersTheBoxesLeftOver)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(IDNO);
    boxes.answerOthersWith(
        [](const ShownMessageBox &box) { return box.flags == (MB_ICONQUESTION | MB_YESNO) ? IDYES : IDOK; });
    EXPECT_EQ(TopmostMessageBox(QStringLiteral("a"), QString(), MB_ICONQUESTION | MB_YESNO), IDNO);
    EXPECT_EQ(TopmostMessageBox(QStringLiteral("b"), QString(), MB_ICONQUESTION | MB_YESNO), IDYES);
    EXPECT_EQ(TopmostMessageBox(QStringLiteral("c"), QString(), MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(boxes.texts(), (std::vector<QString>{"a", "b", "c"}));
}

TEST(TopmostMessageBox, ABoxNoTestExpectedFailsThatTest)
{
    // The test main installs this for every test.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(TopmostMessageBox(QStringLiteral("Server Error\r\nline 2"), QStringLiteral("Oops"), MB_ICONERROR),
                  IDOK),
        "unexpected message box: caption \"Oops\", flags 16, text \"Server Error\\r\\nline 2\"");
}

TEST(TopmostMessageBox, BuildsButtonsAndIconFromTheFlags)
{
    const struct {
        int flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    } cases[] = {
        {0, QMessageBox::Ok, QMessageBox::NoIcon},
        {16, QMessageBox::Ok, QMessageBox::Critical},
        {17, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Critical},
        {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question},
        {48, QMessageBox::Ok, QMessageBox::Warning},
        {64, QMessageBox::Ok, QMessageBox::Information},
        {65, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        const std::unique_ptr<QMessageBox> box(CreateTopmostMessageBox(
            QStringLiteral("First line\r\nSecond <b>line</b>"), QStringLiteral("Caption"), c.flags));
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(box->text(), QStringLiteral("First line\nSecond <b>line</b>"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()),
                  box->button(c.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok));
    }
}

// Clicks button on the real box once it is up (giving up after a deadline).
void clickWhenShown(QMessageBox::StandardButton button)
{
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, deadline] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                timer->deleteLater();
                timer->stop();
                EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                EXPECT_TRUE(box->isModal());
                box->button(button)->click();
                return;
            }
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the message box never appeared";
        }
    });
    timer->start(5);
}

class RealMessageBox : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetMessageBoxPresenter(nullptr); }
    void TearDown() override { SetMessageBoxPresenter(m_previous); }

    MessageBoxPresenter *m_previous = nullptr;
};

TEST_F(RealMessageBox, ReturnsTheIdentifierOfTheButtonClicked)
{
    const struct {
        int flags;
        QMessageBox::StandardButton click;
        int expected;
    } cases[] = {
        {36, QMessageBox::Yes, IDYES},       {36, QMessageBox::No, IDNO},         {65, QMessageBox::Ok, IDOK},
        {65, QMessageBox::Cancel, IDCANCEL}, {17, QMessageBox::Cancel, IDCANCEL}, {48, QMessageBox::Ok, IDOK},
    };
    const ExpectModal realBoxes(QStringLiteral("Test"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        clickWhenShown(c.click);
        EXPECT_EQ(TopmostMessageBox(QStringLiteral("Question"), QStringLiteral("Test"), c.flags), c.expected);
    }
}

} // namespace

// Without the widget layer's real box (a logic-only program), a box is written
// to standard error as "caption: text" and answered with the button a closed
// box answers with.
TEST(MessageBoxWithoutWidgets, WritesToStandardErrorAndAnswersTheCancellingButton)
{
    MessageBoxPresenter *const scripted = SetMessageBoxPresenter(nullptr);
    MessageBoxPresenter *const real = SetDefaultMessageBoxPresenter(nullptr);
    ASSERT_NE(real, nullptr); // the test main installed the real box

    const struct {
        int flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_ICONERROR | MB_OKCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDIGNORE},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_ICONQUESTION | MB_YESNO, IDNO},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ICONINFORMATION | MB_DEFBUTTON2 | MB_TOPMOST, IDOK},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        const int answer =
            TopmostMessageBox(QStringLiteral("First line\r\nSecond line"), QStringLiteral("Server Error"), c.flags);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Server Error: First line\nSecond line\n")
            << "flags " << c.flags;
        EXPECT_EQ(answer, c.answer) << "flags " << c.flags;
    }

    SetDefaultMessageBoxPresenter(real);
    SetMessageBoxPresenter(scripted);
}

// The program's title captions its boxes without becoming the toolkit's
// display name, which the platform would append to every window's caption.
TEST(ApplicationTitle, TheProgramsTitleCaptionsBoxesAndLeavesTheDisplayNameAlone)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    ASSERT_NE(displayName, "Tandeo");
    EXPECT_EQ(ApplicationTitle(), displayName);

    SetApplicationTitle(QStringLiteral("Tandeo"));
    EXPECT_EQ(ApplicationTitle(), "Tandeo");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);

    SetApplicationTitle(QString());
    EXPECT_EQ(ApplicationTitle(), displayName);
}
