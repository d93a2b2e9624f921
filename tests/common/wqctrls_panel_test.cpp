// The proportional panel and the edit with an accessible caption.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"

namespace {

// A panel as a form builds it: 200 x 100 with a button, a label and a group
// box holding an edit.
struct PanelForm {
    PanelForm()
    {
        panel->setGeometry(0, 0, 200, 100);
        button->setGeometry(20, 10, 100, 30);
        label->setGeometry(10, 60, 50, 20);
        group->setGeometry(100, 50, 100, 50);
        inner->setGeometry(10, 20, 40, 20);
    }

    std::unique_ptr<TWQAutoPanel> panel = std::make_unique<TWQAutoPanel>();
    QPushButton *button = new QPushButton("Prev", panel.get());
    QLabel *label = new QLabel("Max Calls Retained", panel.get());
    QGroupBox *group = new QGroupBox(panel.get());
    QPushButton *inner = new QPushButton("Next", group);
};

TEST(WQAutoPanel, KeepsChildrenInProportionAfterAResize)
{
    PanelForm form;
    form.panel->RecordProportions();
    ASSERT_TRUE(form.panel->ProportionsRecorded());
    form.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.panel.get()));
    form.panel->resize(400, 150);

    EXPECT_EQ(form.button->geometry(), QRect(40, 15, 200, 45));
    EXPECT_EQ(form.label->pos(), QPoint(20, 90));
    EXPECT_EQ(form.label->size(), QSize(50, 20)); // labels keep their size
    EXPECT_EQ(form.group->geometry(), QRect(200, 75, 200, 75));
    // Inside the group box: fractions of the panel's size too.
    EXPECT_EQ(form.inner->geometry(), QRect(20, 30, 80, 30));

    // Rounded to the nearest pixel, from the recorded fractions each time.
    form.panel->resize(333, 77);
    EXPECT_EQ(form.button->geometry(), QRect(33, 8, 167, 23));
    form.panel->resize(200, 100);
    EXPECT_EQ(form.button->geometry(), QRect(20, 10, 100, 30));
}

TEST(WQAutoPanel, RecordsOnItsFirstResizeWhenTheFormDidNot)
{
    PanelForm form;
    form.panel->show(); // the first resize records the designed proportions
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.panel.get()));
    EXPECT_TRUE(form.panel->ProportionsRecorded());
    form.panel->resize(400, 200);
    EXPECT_EQ(form.button->geometry(), QRect(40, 20, 200, 60));
}

TEST(WQAutoPanel, TakesTheChildrensExtentWhenALayoutWillSizeIt)
{
    // Placed in a layout, a panel has no size of its own before it is shown.
    TWQAutoPanel panel;
    auto *button = new QPushButton(&panel);
    button->setGeometry(10, 5, 80, 20); // the children span 100 x 30
    panel.RecordProportions();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.resize(200, 60);
    EXPECT_EQ(button->geometry(), QRect(20, 10, 160, 40));
    EXPECT_TRUE(panel.property(KeepsChildrenInProportionProperty).toBool());
}

TEST(WQAutoPanel, LeavesChildrenToALayoutItWasGiven)
{
    TWQAutoPanel panel;
    auto *layout = new QHBoxLayout(&panel);
    auto *button = new QPushButton("RLT");
    layout->addWidget(button);
    panel.resize(300, 40);
    panel.RecordProportions();
    EXPECT_FALSE(panel.ProportionsRecorded());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.resize(400, 60);
    // The layout, not fractions of the first size, places it.
    EXPECT_EQ(button->width(), layout->contentsRect().width());
}

TEST(TCaptionEdit, CaptionIsTheAccessibleLabelOfTheEdit)
{
    QWidget form;
    auto *edit = new TCaptionEdit(&form);
    edit->setCaption("Search for Diagnosis");
    EXPECT_EQ(edit->Caption(), "Search for Diagnosis");

    QLabel *label = nullptr;
    for (QLabel *candidate : form.findChildren<QLabel *>()) {
        if (candidate->buddy() == edit)
            label = candidate;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Search for Diagnosis");
    EXPECT_EQ(label->size(), QSize(0, 0));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Search for Diagnosis");
    const auto relations = iface->relations(QAccessible::Label);
    ASSERT_EQ(relations.size(), 1);
    EXPECT_EQ(relations.first().first->object(), label);

    // An edit created without a parent gets its caption's static text once
    // it is placed on one.
    auto *later = new TCaptionEdit;
    later->setCaption("Max Calls Retained");
    later->setParent(&form);
    bool found = false;
    for (QLabel *candidate : form.findChildren<QLabel *>())
        found = found || (candidate->buddy() == later && candidate->text() == "Max Calls Retained");
    EXPECT_TRUE(found);
}

} // namespace
