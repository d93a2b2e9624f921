// Choosing a row of the flow-sheet grid: its comments or, from the marked "Comp" cell, its complications beside the
// grid; an entry without lists says so and leaves the memo alone; the grid taking the focus chooses nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

namespace {

// Three entries: comments and a complication; counts 0,0; no counts at all.
const QStringList kEntries = {
    "2,1|01/05/26^7^2.5^Outside Lab|555-1212|555-3434^5^35^5|5|5|5|5|5|5^letter^^JONES",
    "first comment",
    "second comment",
    "bleed noted",
    "0,0|02/20/26^9^3.1^DUZE^5^37.5^5|5|7.5|5|5|5|5^phone^^SMITH",
    "|03/01/26^10^2.2^DUZE^5^35^^clinic^^SMITH",
};

class GridSelectionTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    // The grid loaded and shown on the Flowsheet tab of the active window.
    void showGrid(const QStringList &lines)
    {
        probe.LoadFlowsheet(lines);
        probe.find<QTabWidget>("pcMain")->setCurrentWidget(probe.find("tsFlow"));
        showActive();
    }
    QTableWidget *grid() { return probe.find<QTableWidget>("stgAC"); }
    QString memo() { return probe.find<QPlainTextEdit>("memComm")->toPlainText(); }
    QString heading() { return probe.find<QLabel>("lblFS")->text(); }
    void click(int row, int column)
    {
        const QRect cell = grid()->visualItemRect(grid()->item(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
};

TEST_F(GridSelectionTest, AClickedRowShowsItsCommentsAndTheMarkedCompCellItsComplications)
{
    showGrid(kEntries);
    struct Step {
        int row, column;
        const char *heading;
        const char *memo;
    } steps[] = {
        {0, TfrmZavuruzoredaz::ColINR, "Comments:", "first comment\nsecond comment"},
        {0, TfrmZavuruzoredaz::ColComp, "Complications Noted:", "bleed noted"},
        {1, TfrmZavuruzoredaz::ColComp, "Comments:", "none"}, // no " *": the comments
        {1, TfrmZavuruzoredaz::ColDate, "Comments:", "none"},
    };
    for (const Step &s : steps) {
        click(s.row, s.column);
        EXPECT_EQ(heading(), s.heading) << s.row << "," << s.column;
        EXPECT_EQ(memo(), s.memo) << s.row << "," << s.column;
    }
    // The cell already current, clicked again, shows its list again.
    probe.find<QPlainTextEdit>("memComm")->setPlainText("scribble");
    click(1, TfrmZavuruzoredaz::ColDate);
    EXPECT_EQ(memo(), "none");
    // Moving with the keys chooses the row moved to.
    click(1, TfrmZavuruzoredaz::ColComp);
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(heading(), "Complications Noted:");
    EXPECT_EQ(memo(), "bleed noted");
}

TEST_F(GridSelectionTest, AnEntryWithoutListsSaysNoResultsAndTheMemoKeepsItsText)
{
    showGrid(kEntries);
    click(0, TfrmZavuruzoredaz::ColINR);
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    click(2, TfrmZavuruzoredaz::ColINR);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "No results for this entry");
    EXPECT_EQ(boxes.shown()[0].caption, "No Results");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONWARNING);
    EXPECT_EQ(memo(), "first comment\nsecond comment");
}

TEST_F(GridSelectionTest, TheGridTakingTheFocusChoosesNoRow)
{
    // The first entry has no lists: choosing it would show a message (and an
    // unscripted message fails the test).
    showGrid({kEntries[5], kEntries[4]});
    grid()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid()->hasFocus(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid()->currentRow(), 0) << "the grid made its first row current itself";
    EXPECT_EQ(memo(), "");
}

} // namespace
