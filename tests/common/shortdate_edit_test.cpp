// The program's date picker: it shows the short date format and takes a date typed in full in it, whether the typing
// starts on the whole text or on its first part, with two-digit years read in the window around today.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/ShortDate.h"
#include "common/widgets/ShortDateEdit.h"

namespace {

class ShortDateEditTest : public ::testing::Test {
protected:
    void SetUp() override { SetTodayForTesting(QDate(2026, 12, 22)); }
    void TearDown() override
    {
        SetTodayForTesting(QDate());
        SetShortDateFormat(QStringLiteral("MM/dd/yy"));
    }
};

TEST_F(ShortDateEditTest, ShowsTheShortDateFormat)
{
    TShortDateEdit edit;
    edit.setDate(QDate(2027, 1, 5));
    EXPECT_EQ(edit.displayFormat(), "MM/dd/yy");
    EXPECT_EQ(edit.text(), "01/05/27");

    SetShortDateFormat(QStringLiteral("dd.MM.yy"));
    TShortDateEdit later;
    later.setDate(QDate(2027, 1, 5));
    EXPECT_EQ(later.text(), "05.01.27");
}

TEST_F(ShortDateEditTest, TakesADateTypedInFull)
{
    const struct {
        const char *typed;
        bool wholeSelected;
        QDate date;
    } cases[] = {
        {"01/05/27", true, QDate(2027, 1, 5)}, {"01/05/27", false, QDate(2027, 1, 5)},
        {"1/5/27", true, QDate(2027, 1, 5)},   {"10/31/26", true, QDate(2026, 10, 31)},
        {"02/03/76", true, QDate(1976, 2, 3)}, {"12/31/75", false, QDate(2075, 12, 31)},
        {"0105", true, QDate(2026, 1, 5)}, // the year left as it was
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.wholeSelected ? " over the whole text" : " from the first part"));
        TShortDateEdit edit;
        edit.setDate(QDate(2026, 12, 22));
        edit.show();
        QApplication::setActiveWindow(&edit);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.setFocus(Qt::TabFocusReason);
        if (c.wholeSelected)
            edit.selectAll();
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.date(), c.date) << edit.text().toStdString();
        EXPECT_EQ(edit.text(), FormatShortDate(c.date));
    }
}

} // namespace
