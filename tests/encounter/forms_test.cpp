// The encounter window "Service Connection" and its visit-related questions
// frame: every control with its name, type, caption, tag and initial state;
// plus the screenshot renderer (disabled unless asked for).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <vector>

#include "encounter/fDovra.h"
#include "encounter/mVisitRelated.h"
#include "support/FormChecks.h"

namespace {

using FormChecks::find;

// One question's pair of boxes, in the order the frame shows them (top to
// bottom), with their captions and tags.
struct Question {
    const char *yes;
    const char *yesCaption;
    int yesTag;
    const char *no;
    const char *noCaption;
    int noTag;
};

const std::vector<Question> kRows = {
    {"chkSCYes", "Service Connected Condition     Yes", 1, "chkSCNo", "Service Connected Condition    No", 11},
    {"chkCVYes", "Combat Vet (Combat Related)     Yes", 7, "chkCVNo", "Combat Vet (Combat Related)    No", 17},
    {"chkAOYes", "Agent Orange Exposure     Yes", 2, "chkAONo", "Agent Orange Exposure    No", 12},
    {"chkIRYes", "Ionizing Radiation Exposure     Yes", 3, "chkIRNo", "Ionizing Radiation Exposure    No", 13},
    {"chkECYes", "Southwest Asia Conditions     Yes", 4, "chkECNo", "Southwest Asia Conditions     No", 14},
    {"chkSHDYes", "Shipboard Hazard and Defense     Yes", 8, "chkSHDNo", "Shipboard Hazard and Defense     No", 18},
    {"chkMSTYes", "MST     Yes", 5, "chkMSTNo", "MST     No", 15},
    {"chkHNCYes", "Head and/or Neck Cancer    Yes", 6, "chkHNCNo", "Head and/or Neck Cancer    No", 16},
};

TEST(VisitRelatedForm, HasAYesAndANoBoxPerQuestionWithCaptionAndTag)
{
    TfraVisitRelated frame;
    auto *group = find<QGroupBox>(&frame, "gbVisitRelatedTo");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Visit Related To");
    EXPECT_EQ(find<QLabel>(&frame, "lblSCYes")->text(), "Yes");
    EXPECT_EQ(find<QLabel>(&frame, "lblSCNo")->text(), "No");
    for (const Question &q : kRows) {
        SCOPED_TRACE(q.yes);
        auto *yes = find<QCheckBox>(&frame, q.yes);
        auto *no = find<QCheckBox>(&frame, q.no);
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(yes->text(), q.yesCaption);
        // The No box shows the question alone; its caption is what a screen reader says.
        EXPECT_EQ(no->accessibleName(), q.noCaption);
        EXPECT_EQ(no->text(), q.noCaption);
        EXPECT_EQ(yes->accessibleName(), q.yesCaption);
        EXPECT_EQ(yes->property("Tag").toInt(), q.yesTag);
        EXPECT_EQ(no->property("Tag").toInt(), q.noTag);
        EXPECT_TRUE(yes->isEnabled());
        EXPECT_TRUE(no->isEnabled());
        EXPECT_FALSE(yes->isChecked());
        EXPECT_FALSE(no->isChecked());
        // Yes and No are separate boxes: the rules, not the boxes, keep them apart.
        EXPECT_FALSE(yes->autoExclusive());
    }
}

// Shown, the rows run top to bottom in the order SC, CV, AO, IR, EC, SHAD,
// MST, HNC; each Yes box is narrow enough that only the box shows, in the
// column under "Yes", and its No box follows it on the same row.
TEST(VisitRelatedForm, RowsRunInTheirOrderWithNarrowYesBoxes)
{
    TfraVisitRelated frame;
    frame.resize(frame.sizeHint());
    frame.show();
    QApplication::processEvents();
    const auto top = [&frame](const char *name) { return find(&frame, name)->mapTo(&frame, QPoint()).y(); };
    const auto left = [&frame](const char *name) { return find(&frame, name)->mapTo(&frame, QPoint()).x(); };
    int previous = top("lblSCYes");
    for (const Question &q : kRows) {
        SCOPED_TRACE(q.yes);
        EXPECT_GT(top(q.yes), previous);
        EXPECT_EQ(top(q.yes), top(q.no));
        EXPECT_LT(left(q.yes), left(q.no));
        QWidget *yes = find(&frame, q.yes);
        EXPECT_LE(yes->width(), 24);
        EXPECT_LT(yes->width(), yes->sizeHint().width());
        previous = top(q.yes);
    }
}

TEST(DovraForm, HasItsControlsAndStaysHiddenWhenCreated)
{
    TfrmDovra form;
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Service Connection");

    auto *memo = find<QPlainTextEdit>(&form, "memSvcConn");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->palette().color(QPalette::Base), form.palette().color(QPalette::Button));

    auto *frame = find<TfraVisitRelated>(&form, "fraVisitRelated");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(find(frame, "chkSCYes"), nullptr);
    // Left half the memo, right half the questions.
    form.show();
    QApplication::processEvents();
    EXPECT_LT(memo->geometry().right(), frame->geometry().left());

    auto *ok = find<QPushButton>(&form, "btnOK");
    auto *cancel = find<QPushButton>(&form, "btnCancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(ok->toolTip(), "Click to Accept changes");
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_EQ(cancel->toolTip(), "Click to Cancel Changes");
}

// A fixed dialog without title-bar buttons, ended by "&Cancel" with the
// Cancel result (2).
TEST(DovraForm, IsAFixedDialogThatCancelEndsWithTheCancelResult)
{
    TfrmDovra form;
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));

    form.open();
    ASSERT_TRUE(form.isVisible());
    QTest::mouseClick(find<QPushButton>(&form, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), TfrmDovra::ResultCancel);
}

} // namespace
