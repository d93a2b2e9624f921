// The history as start-up shows it: the flow-sheet grid and entry lists, the INR chart's points, marks, axes and title,
// the most recent outside INR, the last-INR colours, the new-patient panel and the percent-in-goal and show-rate
// labels.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QValueAxis>

#include <memory>
#include <ostream>

#include "common/ShortDate.h"
#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"
#include "window_fixture.h"

// Drives the anticoagulation window through a probe: a test feeds history lines, INR values or
// label texts to the start-up methods, then reads the results back from the widgets, the chart and
// the shared TPatientState. History lines are split at "^" into pieces, and some pieces are split
// again at "|". Chart points are collected first and drawn later, so a test settles the chart or
// shows the window before it reads the series or the marks. Table-driven tests build a new window
// for each case where labels, state or palettes left by one case would spoil the next.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class StartupDisplayTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    QTableWidget *grid() { return probe.find<QTableWidget>("stgAC"); }
    QChart *chart() { return probe.find<QChartView>("chrtINR")->chart(); }
    // The casts here and in the axis helpers give null when the chart holds another series or axis
    // type, so changing a type in the window makes these tests crash rather than fail an
    // expectation.
    QLineSeries *series() { return qobject_cast<QLineSeries *>(chart()->series().first()); }
    QValueAxis *leftAxis() { return qobject_cast<QValueAxis *>(chart()->axes(Qt::Vertical).first()); }
    QCategoryAxis *bottomAxis() { return qobject_cast<QCategoryAxis *>(chart()->axes(Qt::Horizontal).first()); }
    QLabel *label(const char *name) { return probe.find<QLabel>(name); }
    QString cell(int r, int c)
    {
        const QTableWidgetItem *item = grid()->item(r, c);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Entry lines numbered 1..n, one a week back from today, without comments.
    static QStringList entries(int n)
    {
        QStringList lines;
        // The oldest entry comes first and entry n is dated today. With n = 12, entry 1 lies 77
        // days back and has INR 2.1, while entry 10 has 2.0 because only the last digit of the
        // number is used.
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("0,0|%1^%2^2.%3^DUZE^5^35^5|5|5|5|5|5|5^phone")
                         .arg(FormatShortDate(Today().addDays(-7 * (n - i))), QString::number(i),
                              QString::number(i % 10));
        return lines;
    }
};

TEST_F(StartupDisplayTest, LoadingTheFlowSheetFillsTheGridTheEntryListsAndTheOutsideQuery)
{
    // The two counts before the first "|" say how many comment lines and then complication lines
    // follow the entry. "2,1" therefore claims the next three lines, and the seven lines make four
    // entries.
    const QStringList lines = {
        "2,1|01/05/26^7^2.5^Outside Lab|555-1212|555-3434^5^35^5|5|5|5|5|5|5^letter^^JONES",
        "first comment",
        "second comment",
        "bleed noted",
        "0,0|02/20/26^9^3.1^DUZE^5^37.5^5|5|7.5|5|5|5|5^phone^^SMITH",
        "0,0|09/14/25^8^2.2^DUZE^5^35^^clinic^^SMITH", // six whole months ago: not asked for
        "0,0|03/01/26^3^^DUZE^5^35^^^^SMITH",          // no INR: not asked for
    };
    const QString query = probe.LoadFlowsheet(lines);

    // After two empty pieces the query holds value and date pairs in line order. Only the first
    // two entries qualify; the others are too old or have no INR.
    EXPECT_EQ(query, "^^2.5^01/05/26^3.1^02/20/26");
    ASSERT_EQ(grid()->rowCount(), 4);
    // Rows keep the order of the lines and are not sorted by date: 03/01/26 stays below 09/14/25.
    // The " *" in the last column belongs to the one entry that has a complication line.
    const char *expected[4][5] = {{"01/05/26", "2.5", "letter", "35", " *"},
                                  {"02/20/26", "3.1", "phone", "37.5", ""},
                                  {"09/14/25", "2.2", "clinic", "35", ""},
                                  {"03/01/26", "", "", "35", ""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(cell(r, c), QString::fromLatin1(expected[r][c])) << "row " << r << " column " << c;
    const QStringList headings = {"INR date", "INR", "Pt Notice", "TWD", "Comp"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid()->horizontalHeaderItem(c)->text(), headings[c]);

    const TPatientState &s = probe.state();
    EXPECT_EQ(s.FlowsheetLines.size(), 4);
    // Only the entry lines are kept here, unsplit, so index 1 is the fifth input line. The comment
    // and complication lists use the same row index.
    EXPECT_EQ(s.FlowsheetLines[1], lines[4]);
    EXPECT_EQ(s.EntryComments[0], QStringList({"first comment", "second comment"}));
    EXPECT_EQ(s.EntryComplications[0], QStringList({"bleed noted"}));
    // An entry without comments gets the single line "none", whereas its complications stay an
    // empty list. Code that reads the comments has to treat "none" as no comment.
    EXPECT_EQ(s.EntryComments[1], QStringList({"none"}));
    EXPECT_TRUE(s.EntryComplications[1].isEmpty());
    EXPECT_EQ(s.EntryEnteredBy[0], "JONES");
    EXPECT_EQ(s.LatestEntryNumber, "9");
    // Row 1 carries number 9, the highest of 7, 9, 8 and 3. It is neither the last row nor the one
    // with the latest date, so the number decides.
    EXPECT_EQ(s.LatestEntryRow, 1);
}

TEST_F(StartupDisplayTest, ManyEntriesOpenWithTheLastEightInViewOnceTheGridIsShown)
{
    struct Case {
        int entries;
        // Twelve entries less the last eight leave row 4 on top, and ten leave row 2. Nine would
        // give row 1 by the same sum, but the list is expected to stay at row 0.
        int firstVisibleRow;
    } cases[] = {{12, 4}, {10, 2}, {9, 0}};
    for (const Case &c : cases) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        // Short enough that not every row fits.
        p.find<QTableWidget>("stgAC")->setFixedHeight(110);
        // The entries are loaded while the window is still hidden, as at start-up, so the scroll
        // position has to take effect once the grid is laid out and shown.
        p.LoadFlowsheet(entries(c.entries));
        p.find<QTabWidget>("pcMain")->setCurrentWidget(p.find("tsFlow"));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget *g = p.find<QTableWidget>("stgAC");
        // (QtTest's QTRY macros do not report to GoogleTest.)
        (void)QTest::qWaitFor([&] { return g->rowAt(0) == c.firstVisibleRow; }, 2000);
        EXPECT_EQ(g->rowAt(0), c.firstVisibleRow) << c.entries << " entries";
    }
}

TEST_F(StartupDisplayTest, RepeatedResultsShareOnePointAndEveryMarkStaysWithItsPoint)
{
    // The arguments are the result text, the x position as text, the axis label and whether the
    // result is the laboratory's own.
    probe.AddINRPoint("8.0", "100", "01/10/26", true);
    // The sign is dropped for plotting, so ">8.0" falls on the point of "8.0", but the mark keeps
    // both texts.
    probe.AddINRPoint(">8.0", "100", "01/10/26", true); // same x and value: one point
    probe.AddINRPoint("<1.0", "110", "01/20/26", true);
    probe.AddINRPoint("-1", "115", "01/25/26", true);  // negative laboratory value: not plotted
    probe.AddINRPoint("abc", "116", "01/26/26", true); // no number: not plotted
    probe.AddINRPoint("2.4", "90", "12/31/25", true);  // before all others: index 0

    // The series, labels and marks are rebuilt once for the run of points.
    EXPECT_TRUE(probe.chartRefreshPending());
    probe.settleChart();
    EXPECT_FALSE(probe.chartRefreshPending());
    // Six results were offered: two are refused and two share a point, which leaves three. The
    // assertion stops the test before at() would read past the end.
    ASSERT_EQ(series()->count(), 3);
    EXPECT_EQ(series()->at(0), QPointF(90, 2.4));
    EXPECT_EQ(series()->at(1), QPointF(100, 8.0));
    EXPECT_EQ(series()->at(2), QPointF(110, 1.0));
    const QStringList marks = {"2.4", "8.0 / >8.0", "<1.0"};
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(probe.serINRGetMarkText(j), marks[j]) << "point " << j;
    EXPECT_EQ(probe.markItemTexts(), marks);
    EXPECT_EQ(bottomAxis()->categoriesLabels(), QStringList({"12/31/25", "01/10/26", "01/20/26"}));
    // A category's end value is where its label stands on the axis, so each date has to end at the
    // x of its own point.
    EXPECT_EQ(bottomAxis()->endValue("01/10/26"), 100);

    // Two identical results: one point, one value on its mark.
    probe.AddINRPoint("2.4", "90", "12/31/25", true);
    probe.settleChart();
    EXPECT_EQ(series()->count(), 3);
    EXPECT_EQ(probe.serINRGetMarkText(0), "2.4");

    // An outside result is plotted even when negative.
    probe.AddINRPoint("-0.5", "120", "02/01/26", false);
    probe.settleChart();
    EXPECT_EQ(series()->count(), 4);
}

TEST_F(StartupDisplayTest, ARunOfNewPointsFillsTheSeriesInOneCall)
{
    // QXYSeries emits pointAdded for every appended or inserted point but pointsReplaced once for
    // a whole list. No signal of the first kind and one of the second prove that 50 points cost a
    // single update.
    QSignalSpy added(series(), &QXYSeries::pointAdded);
    QSignalSpy replaced(series(), &QXYSeries::pointsReplaced);
    // Offered newest first, as start-up offers the laboratory's lines.
    for (int i = 49; i >= 0; --i)
        probe.AddINRPoint(QStringLiteral("2.%1").arg(i % 10), QString::number(100 + i), QStringLiteral("d%1").arg(i),
                          true);
    probe.settleChart();
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(replaced.count(), 1);
    ASSERT_EQ(series()->count(), 50);
    // The points come out sorted by x although they were offered from 149 down to 100. Point i has
    // the value 2 and its last digit as the decimal, so i = 49 gives 2.9.
    EXPECT_EQ(series()->at(0), QPointF(100, 2.0));
    EXPECT_EQ(series()->at(49), QPointF(149, 2.9));
}

TEST_F(StartupDisplayTest, MarksStandAboveTheirPointsOnTheShownChart)
{
    probe.AddINRPoint("2.0", "10", "01/01/26", true);
    probe.AddINRPoint("3.5", "20", "01/11/26", true);
    window->resize(1000, 760);
    window->show(); // showing the chart rebuilds its marks without waiting
    // This is read before any events are processed, so it fails if showing the window merely
    // schedules the rebuild.
    EXPECT_EQ(probe.markItemTexts(), QStringList({"2.0", "3.5"}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto marks = probe.markItems();
    ASSERT_EQ(marks.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        const QPointF at = chart()->mapToPosition(series()->at(j), series());
        // Y grows downwards on the chart, so a mark stands above its point when its top plus its
        // height is not greater than the point's y.
        EXPECT_LE(marks[size_t(j)]->pos().y() + marks[size_t(j)]->boundingRect().height(), at.y());
        const double centre = marks[size_t(j)]->pos().x() + marks[size_t(j)]->boundingRect().width() / 2;
        // One pixel of tolerance allows for rounding when the text is centred.
        EXPECT_NEAR(centre, at.x(), 1.0);
    }
}

TEST_F(StartupDisplayTest, OutsideResultsAboveSevenRaiseTheAxisAndLaboratoryResultsDoNot)
{
    probe.AddINRPoint("9.4", "50", "01/01/26", true);
    // The axis keeps its maximum of 7, although the laboratory's 9.4 lies above it.
    EXPECT_EQ(leftAxis()->max(), 7);
    probe.LoadOutsideINRs({"9.4^60^01/11/26", "8.1^70^01/21/26"});
    EXPECT_DOUBLE_EQ(leftAxis()->max(), 9.4); // 8.1, offered after 9.4's point, does not lower it
    probe.LoadOutsideINRs({">11^80^01/31/26"});
    // The sign is dropped for the axis too, so ">11" raises it to 11. The maximum is read without
    // settling the chart, while the count below needs the settled series.
    EXPECT_DOUBLE_EQ(leftAxis()->max(), 11);
    probe.settleChart();
    // One laboratory point and three outside points remain, so a second call adds to the outside
    // results of the first instead of replacing them.
    EXPECT_EQ(series()->count(), 4);
}

TEST_F(StartupDisplayTest, TheMostRecentOutsideResultReplacesOnlyAnOlderLastINR)
{
    struct Case {
        const char *name;
        const char *shownValue, *shownDate;
        // Each line is value, x and date. In the first case the later of two lines wins, and an
        // empty value is passed over even though its date is newer.
        QStringList lines;
        const char *value, *date;
    } cases[] = {
        {"no last INR yet", "", "", {"2.0^1^01/02/26", "2.6^2^03/01/26"}, "2.6", "03/01/26"},
        {"same day as the laboratory's", "3.0", "03/01/26", {"2.6^2^03/01/26"}, "3.0", "03/01/26"},
        {"a day later", "3.0", "03/01/26", {"2.6^2^03/02/26"}, "2.6", "03/02/26"},
        {"older", "3.0", "03/01/26", {"2.6^2^02/28/26"}, "3.0", "03/01/26"},
        {"no value", "3.0", "03/01/26", {"^2^03/05/26"}, "3.0", "03/01/26"},
        {"no results", "3.0", "03/01/26", {}, "3.0", "03/01/26"},
    };
    for (const Case &c : cases) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        // The two labels are input as well as output: the method compares the outside date with
        // the date shown here and overwrites both only when the outside one is later.
        p.find<QLabel>("lblINRval")->setText(c.shownValue);
        p.find<QLabel>("lblINRdt")->setText(c.shownDate);
        p.LoadOutsideINRs(c.lines);
        EXPECT_EQ(p.find<QLabel>("lblINRval")->text(), c.value) << c.name;
        EXPECT_EQ(p.find<QLabel>("lblINRdt")->text(), c.date) << c.name;
    }
}

// Calendar days count, not the time of day; a second date of 1899 (none)
// stands for the last-INR labels' date, which is remembered as the previous INR.
TEST_F(StartupDisplayTest, CompareINRDatesComparesCalendarDaysAndFallsBackOnTheLastINR)
{
    const QDateTime none(QDate(1899, 12, 30), QTime(0, 0));
    const struct {
        const char *name;
        QDateTime first, second;
        const char *shownValue, *shownDate;
        // The result is 2 when the second date is on a later day and 1 otherwise, so equal days
        // give 1, and so does having no second date at all.
        int result;
        // The previous INR is filled only when the labels stand in for the second date. It stays
        // an invalid date and an empty text when a real second date was passed.
        QDateTime previousDate;
        const char *previousValue;
    } cases[] = {
        {"same day, earlier time", QDateTime(QDate(2015, 3, 5), QTime(23, 0)),
         QDateTime(QDate(2015, 3, 5), QTime(8, 0)), "", "", 1, QDateTime(), ""},
        {"a day later", QDateTime(QDate(2015, 3, 5), QTime(0, 0)), QDateTime(QDate(2015, 3, 6), QTime(0, 0)), "", "", 2,
         QDateTime(), ""},
        {"a day earlier", QDateTime(QDate(2015, 3, 6), QTime(0, 0)), QDateTime(QDate(2015, 3, 5), QTime(0, 0)), "", "",
         1, QDateTime(), ""},
        {"no second date, no last INR", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), none, "", "", 1, QDateTime(), ""},
        {"no second date, later last INR", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), none, "2.7", "03/10/26", 2,
         QDateTime(QDate(2026, 3, 10), QTime(0, 0)), "2.7"},
        {"no second date, earlier last INR", QDateTime(QDate(2026, 3, 12), QTime(0, 0)), none, "2.7", "03/10/26", 1,
         QDateTime(QDate(2026, 3, 10), QTime(0, 0)), "2.7"},
    };
    for (const auto &c : cases) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        p.find<QLabel>("lblINRval")->setText(c.shownValue);
        p.find<QLabel>("lblINRdt")->setText(c.shownDate);
        EXPECT_EQ(w->CompareINRDates(c.first, c.second), c.result) << c.name;
        EXPECT_EQ(p.state().PreviousINRDate, c.previousDate) << c.name;
        EXPECT_EQ(p.state().PreviousINRValue, c.previousValue) << c.name;
    }
}

TEST_F(StartupDisplayTest, TheChartTitleNamesTheGoal)
{
    EXPECT_EQ(chart()->title(), "INR");
    probe.SetINRChartTitle("2.0-3.0");
    EXPECT_EQ(chart()->title(), "INR  (Goal: 2.0-3.0)");
}

TEST_F(StartupDisplayTest, TheLastINRPanelIsGreenWithinTheGoalAndRedOutsideIt)
{
    // Both ends of the goal count as inside: 2.0 and 3.0 are green, 1.99 and 3.1 are red. "<1" is
    // red even without a goal. A value with leading spaces, an empty value or a plain number
    // without a goal leaves the colours alone.
    const QColor green(192, 220, 192), red(Qt::red), white(Qt::white), black(Qt::black);
    struct Case {
        const char *value;
        const char *goal;
        QColor panel; // expected; the start is blue so "unchanged" shows
        QColor text;
    } cases[] = {
        {"3.0", "2.0-3.0", green, black},         {"2.0", "2.0-3.0", green, black}, {"3.1", "2.0-3.0", red, white},
        {"1.99", "2.0-3.0", red, white},          {">5", "2.0-3.0", red, white},    {"<1", "", red, white},
        {"  2.5", "2.0-3.0", Qt::blue, Qt::blue}, {"2.5", "", Qt::blue, Qt::blue},  {"", "2.0-3.0", Qt::blue, Qt::blue},
    };
    for (const Case &c : cases) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        QFrame *panel = p.find<QFrame>("pnlINR");
        QPalette start = panel->palette();
        start.setColor(QPalette::Window, Qt::blue);
        panel->setPalette(start);
        for (const char *name : {"lblLastINR", "lblINRval", "lblINRdt"}) {
            QPalette text = p.find<QLabel>(name)->palette();
            text.setColor(QPalette::WindowText, Qt::blue);
            p.find<QLabel>(name)->setPalette(text);
        }
        // The value and the goal have to be in place before ColorLastINR, which takes both from
        // these widgets.
        p.find<QLabel>("lblINRval")->setText(c.value);
        p.find<QComboBox>("cbxINRGoal")->setEditText(c.goal);
        p.ColorLastINR();
        EXPECT_EQ(panel->palette().color(QPalette::Window), c.panel) << c.value << " " << c.goal;
        for (const char *name : {"lblLastINR", "lblINRval", "lblINRdt"})
            EXPECT_EQ(p.find<QLabel>(name)->palette().color(QPalette::WindowText), c.text) << c.value << " " << name;
    }
}

TEST_F(StartupDisplayTest, TheNewPatientPanelHidesTheChartAndGroupsUntilItIsClosed)
{
    const char *toggled[] = {"btnRemind", "chrtINR", "gbxLastHCT", "gbxPC", "gbxShow"};
    probe.find("pnlNewPt")->show();
    probe.ToggleDemVisible();
    // isHidden() tells whether the widget itself was hidden, so it works before the window is
    // shown, when isVisible() would be false for every widget.
    for (const char *name : toggled)
        EXPECT_TRUE(probe.find(name)->isHidden()) << name;

    window->show();
    // Keyboard focus is only reported in an active window, so without this the focus check at the
    // end could not succeed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(probe.find<QPushButton>("btnCloseInstr"), Qt::LeftButton);
    EXPECT_TRUE(probe.find("pnlNewPt")->isHidden());
    for (const char *name : toggled)
        EXPECT_FALSE(probe.find(name)->isHidden()) << name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.find("chrtINR")->hasFocus(); }, 2000));
}

TEST_F(StartupDisplayTest, TheInstructionsHoldTheirLinesAndAreReadFromTheTop)
{
    auto *memo = probe.find<QPlainTextEdit>("memNewPtInst");
    // The comparison is exact, including the trailing spaces and the empty first line, so a change
    // to the wording has to be made here as well.
    const QStringList lines = {
        "",
        "Items in Yellow & tagged with an asterisk (*) on each tab should be addressed.",
        "",
        "Go to the Pt Preferences tab to enter background information and Special ",
        "Instructions/Risks.",
        "",
        "To enter flow sheet data for this visit, complete the fields in the Enter ",
        "Information tab, including the warfarin pill strength/daily dosing.  Then proceed ",
        "to Exit tab to finish the visit.",
        "",
        "Exit by choosing either 'Temp Save'  or 'Complete Visit'.  Temp Save will allow for ",
        "the information to be completed/changed at a later time; Complete Visits are ",
        "finished flowsheet entries.",
        "",
        "From the EXIT tab you can print letters, order labs, and complete Dovra data.  ",
        "Note that lab orders must then be signed in Korvane.",
    };
    EXPECT_EQ(memo->toPlainText().split(u'\n'), lines);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(probe.find<QPushButton>("btnCloseInstr")->text(), "X");
    EXPECT_EQ(probe.find<QPushButton>("btnCloseInstr")->toolTip(), "Close New Patient Entry Instructions");

    probe.find("pnlNewPt")->show();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The cursor is put at the end first; otherwise position 0 would prove nothing.
    memo->moveCursor(QTextCursor::End);
    // Focus goes to the button first so that the memo really gains it on the next line. Setting
    // focus on a widget that already has it sends no focus event.
    probe.find<QPushButton>("btnCloseInstr")->setFocus();
    memo->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }, 2000));
    EXPECT_EQ(memo->textCursor().position(), 0);
}

TEST_F(StartupDisplayTest, PercentInGoalAndShowRateLabelsFollowTheirLines)
{
    probe.ShowPercentInGoal("72^25");
    // The line is a percentage and a count, and each goes to its own label. The unsplit line is
    // kept in the state.
    EXPECT_EQ(label("lblPCgoal")->text(), "72%");
    EXPECT_EQ(label("lbldenom")->text(), "of 25 INR values:");
    EXPECT_EQ(probe.state().PercentInGoalLine, "72^25");

    probe.ShowShowRate("80^10");
    EXPECT_EQ(label("lblRSR")->text(), "80%");
    EXPECT_EQ(label("lblPctOfVisits")->text(), "of 10 visits:");
    EXPECT_EQ(probe.state().ShowRateLine, "80^10");
    // An empty percentage shows "None" and clears the second label, so "of 0 visits:" does not
    // appear.
    probe.ShowShowRate("^0");
    EXPECT_EQ(label("lblRSR")->text(), "None");
    EXPECT_EQ(label("lblPctOfVisits")->text(), "");
}

} // namespace
