// The list box of caret records: items in step, display texts, tab positions,
// selection, keys, mouse, the item tip and the accessible caption.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/WQCtrls.h"

// Drives a live TWQListBox through its item store, its column settings and Qt key and mouse
// events, then checks what a caller or user would see. The fixture builds a fresh window and list
// for each test and logs two of the list's signals as strings in one vector, so a test can check
// their number and their order. Tests that send input to that list first show and activate its
// window. The tip tests extend the fixture and work on the one tip object that TItemTip::Shared
// returns. The printer below makes gtest show a QString as quoted text in failure messages.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The window is the list's parent and so owns it: a test must not delete the list, which goes away
// with the window unless it has been given another parent.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 300);
        list = new TWQListBox(window.get());
        list->setGeometry(10, 10, 200, 200);
        // Connected before a test adds its first item, so the log also holds signals raised while
        // a test prepares its data. Tests that care only about a later step clear the log first.
        QObject::connect(list, &TWQListBox::OnChange, [this] { events.push_back("OnChange"); });
        QObject::connect(list, &TWQListBox::OnClick, [this] { events.push_back("OnClick"); });
    }

    // The order matters: the window has to be shown and active before setFocus can give the list
    // the keyboard focus at once.
    void showActive()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setFocus();
    }

    // visualItemRect works in viewport coordinates, which is why the tests send mouse events to
    // list->viewport() and not to the list itself.
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }

    std::unique_ptr<QWidget> window;
    TWQListBox *list = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(ListBoxTest, ItemsKeepRecordsDisplayTextsAndObjectsInStep)
{
    QObject a, b, c;
    // Showing only piece 2 makes the record and the display text differ, so a mix-up of the two
    // would be noticed.
    list->setPieces("2");
    EXPECT_EQ(list->Items.AddObject("1^Alpha^x", &a), 0);
    EXPECT_EQ(list->Items.AddObject("2^Beta^y", &b), 1);
    // Inserting at the top shifts the other rows: a moves from 0 to 1 and b from 1 to 2, each with
    // its record.
    list->Items.InsertObject(0, "0^Zero", &c);
    list->Items.Put(1, "1^Uno^z"); // keeps the object of item 1
    ASSERT_EQ(list->Items.Count(), 3);
    EXPECT_EQ(list->Items.Records(), (QStringList{"0^Zero", "1^Uno^z", "2^Beta^y"}));
    EXPECT_EQ(list->Items[1], "1^Uno^z");
    EXPECT_EQ(list->Items.DisplayText(1), "Uno");
    EXPECT_EQ(list->item(1)->text(), "Uno");
    EXPECT_EQ(list->Items.Objects(0), &c);
    EXPECT_EQ(list->Items.Objects(1), &a);
    EXPECT_EQ(list->Items.Objects(2), &b);

    list->Items.Delete(0);
    EXPECT_EQ(list->Items.Records(), (QStringList{"1^Uno^z", "2^Beta^y"}));
    EXPECT_EQ(list->Items.Objects(0), &a);
    EXPECT_EQ(list->Items.IndexOfObject(&b), 1);

    TWQListBox other;
    other.Items.Assign(list->Items);
    EXPECT_EQ(other.Items.Records(), list->Items.Records());
    EXPECT_EQ(other.Items.Objects(1), &b);
    EXPECT_EQ(other.Items.DisplayText(0), "1^Uno^z"); // its own (empty) pieces

    // Plain strings carry no objects, so the old object pointers must go as well. The pieces
    // setting stays, hence "9^Nine" still shows as "Nine".
    list->Items.Assign(QStringList{"9^Nine"});
    EXPECT_EQ(list->Items.Records(), QStringList{"9^Nine"});
    EXPECT_EQ(list->Items.DisplayText(0), "Nine");
    EXPECT_EQ(list->Items.Objects(0), nullptr);

    list->Items.Clear();
    EXPECT_EQ(list->Items.Count(), 0);
    EXPECT_EQ(list->count(), 0);
    // On an empty list row 0 does not exist and position 2 lies past the end. Both raise an error
    // and are not clamped to a nearby row.
    EXPECT_THROW(list->Items.Strings(0), EWQListError);
    EXPECT_THROW(list->Items.Insert(2, "x"), EWQListError);
}

TEST_F(ListBoxTest, IndexOfComparesDisplayTextsNotRecords)
{
    // With pieces 2 and 3 the row shows "ALPHA BETA". The full record is therefore not found,
    // while the shown text is found in either case.
    list->setPieces("2,3");
    list->Items.Add("7^ALPHA^BETA");
    EXPECT_EQ(list->Items.DisplayText(0), "ALPHA BETA");
    EXPECT_EQ(list->Items.IndexOf("7^ALPHA^BETA"), -1);
    EXPECT_EQ(list->Items.IndexOf("ALPHA BETA"), 0);
    EXPECT_EQ(list->Items.IndexOf("alpha beta"), 0);
}

TEST_F(ListBoxTest, PiecesTabPositionsAndDelimiterRebuildDisplayTexts)
{
    QObject tag;
    list->Items.AddObject("7^ALPHA^BETA", &tag);
    EXPECT_EQ(list->Items.DisplayText(0), "7^ALPHA^BETA");

    list->setPieces("2,3");
    EXPECT_EQ(list->Items.DisplayText(0), "ALPHA BETA");

    // A positive first position changes the separator between pieces from a blank to a tab, so
    // existing display texts must be rebuilt here too.
    list->setTabPositions("5,45");
    EXPECT_EQ(list->Items.DisplayText(0), "ALPHA\tBETA");
    const int cw = list->CharWidth();
    // Positions count characters: with a character width of 7, "5,45" would give stops at 35 and
    // 315 pixels.
    EXPECT_EQ(list->PixelTabStops(), (QList<int>{5 * cw, 45 * cw}));
    // BETA is drawn at the first tab stop when ALPHA ends before it, else at
    // the next one.
    const QFontMetrics metrics(list->font());
    const auto segments = WQList::layoutTabbedText(list->Items.DisplayText(0), metrics, list->PixelTabStops(), cw);
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[1].text, "BETA");
    EXPECT_EQ(segments[1].x, metrics.horizontalAdvance("ALPHA") < 5 * cw ? 5 * cw : 45 * cw);

    // The stored record is split again with the new delimiter. "7^ALPHA^BETA" holds no '|', so it
    // is all piece 1, and pieces 2 and 3 are empty.
    list->setDelimiter(QLatin1Char('|'));
    EXPECT_EQ(list->Items.DisplayText(0), ""); // no piece 2 or 3 with this delimiter
    list->Items.Put(0, "7|GAMMA|DELTA");
    EXPECT_EQ(list->Items.DisplayText(0), "GAMMA\tDELTA");
    EXPECT_EQ(list->Items.Objects(0), &tag);

    list->setPieces("");
    EXPECT_EQ(list->Items.DisplayText(0), "7|GAMMA|DELTA");
}

TEST_F(ListBoxTest, TabPositionsOutOfOrderRaiseAndKeepTheOldOnes)
{
    list->setPieces("2,3");
    list->Items.Add("7^ALPHA^BETA");
    list->setTabPositions("5,45");
    // Taken before the refused call, to show that a failed change leaves the text, the pixel stops
    // and the display texts as they were.
    const QList<int> before = list->PixelTabStops();
    try {
        list->setTabPositions("45,5");
        ADD_FAILURE() << "accepted";
    } catch (const EWQListError &error) {
        EXPECT_EQ(error.message(), "Tab positions must be in ascending order");
    }
    EXPECT_EQ(list->TabPositions(), "5,45");
    EXPECT_EQ(list->PixelTabStops(), before);
    EXPECT_EQ(list->Items.DisplayText(0), "ALPHA\tBETA");

    // A negative first position is a right-aligned column, not a tab separator.
    list->setTabPositions("-5,45");
    EXPECT_EQ(list->Items.DisplayText(0), "ALPHA BETA");
}

TEST_F(ListBoxTest, PixelStopsFollowTheFontUnlessGivenInPixels)
{
    list->setTabPositions("5,-45");
    QFont big = list->font();
    big.setPixelSize(30);
    list->setFont(big);
    const int cw = WQList::charWidth(big);
    EXPECT_EQ(list->CharWidth(), cw);
    // The stops follow the new font without being set again, and the minus sign that marks a
    // right-aligned column survives the multiplication.
    EXPECT_EQ(list->PixelTabStops(), (QList<int>{5 * cw, -45 * cw}));
    // The same numbers are now pixels, so the character width no longer enters into them.
    list->setTabPosInPixels(true);
    EXPECT_EQ(list->PixelTabStops(), (QList<int>{5, -45}));
}

TEST_F(ListBoxTest, SortedListPlacesItemsByDisplayTextIgnoringCase)
{
    QObject b;
    list->setPieces("2");
    list->setSorted(true);
    list->Items.Add("1^delta");
    list->Items.Add("2^Alpha");
    // "bravo" goes between "Alpha" and "delta", so the returned index is 1 and not the end of the
    // list. Callers have to use the returned index.
    EXPECT_EQ(list->Items.AddObject("3^bravo", &b), 1);
    list->Items.Insert(0, "4^Charlie"); // lands at its sorted place
    EXPECT_EQ(list->Items.Records(), (QStringList{"2^Alpha", "3^bravo", "4^Charlie", "1^delta"}));
    EXPECT_EQ(list->Items.Objects(1), &b);

    // Turning sorting on sorts what is there and keeps the selected item selected.
    TWQListBox unsorted;
    unsorted.Items.Assign(QStringList{"c", "A", "b"});
    // Selects "c", which sorting moves from row 0 to row 2. The selection has to follow the item,
    // not the row number.
    unsorted.setItemIndex(0);
    unsorted.setSorted(true);
    EXPECT_EQ(unsorted.Items.Records(), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(unsorted.ItemIndex(), 2);
}

TEST_F(ListBoxTest, OnChangeFiresWheneverTheItemIndexChanges)
{
    list->Items.Assign(QStringList{"a", "b", "c"});
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(events.empty());

    list->setItemIndex(1);
    EXPECT_EQ(events, Events{"OnChange"});
    // Setting the index it already has must stay silent, so the count remains 1.
    list->setItemIndex(1);
    EXPECT_EQ(events.size(), 1u);

    list->Items.Insert(0, "z"); // the selected item moves down
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(events.size(), 2u);
    list->Items.Add("d"); // after it: no change
    EXPECT_EQ(events.size(), 2u);
    // Removing a row above the selected item moves it from 2 back to 1, which counts as a change
    // although the same item stays selected.
    list->Items.Delete(0);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(events.size(), 3u);
    list->Items.Delete(1); // the selected item itself
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(events.size(), 4u);
    list->setItemIndex(0);
    // The count rises by two here: selecting row 0 is the fifth change, and clearing the list,
    // which drops the index to -1, is the sixth.
    list->Items.Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(ListBoxTest, SelectByFirstPieceMatchesExactlyFromTheTop)
{
    // "ABC" stands twice, so the lookup must stop at row 2. Row 1 differs only in case and must be
    // passed over, and "1" must not match the start of "10".
    list->Items.Assign(QStringList{"10^Ten", "abc^Lower", "ABC^Upper", "ABC^Again"});
    EXPECT_EQ(list->SelectByFirstPiece("ABC"), 2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->SelectByFirstPiece("1"), -1);
    EXPECT_EQ(list->SelectByFirstPiece("Abc"), -1);
    EXPECT_EQ(list->ItemIndex(), 2); // left alone
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndEnterOrSpaceClick)
{
    QStringList records;
    for (int i = 0; i < 30; ++i)
        records.append(QString("%1^Item %1").arg(i));
    list->Items.Assign(records);
    showActive();
    const int page = list->PageRows();
    // A page is one row less than the number of full rows in view. If 12 rows fit, PageDown moves
    // 11.
    ASSERT_EQ(page, list->viewport()->height() / list->ItemHeight() - 1);
    // With a page of 1, PageDown could not be told from Down.
    ASSERT_GT(page, 1);

    struct Step {
        Qt::Key key;
        int expected;
    };
    // Each step starts from the row the step before left. The first Down begins with nothing
    // selected and lands on row 0. The second PageDown expects row 2 * page, so the 30 records
    // must reach that far. Moves past either end stop at row 0 or 29.
    const Step steps[] = {
        {Qt::Key_Down, 0},      {Qt::Key_Down, 1}, {Qt::Key_Right, 2},       {Qt::Key_Left, 1},
        {Qt::Key_Up, 0},        {Qt::Key_Up, 0},   {Qt::Key_PageDown, page}, {Qt::Key_PageDown, 2 * page},
        {Qt::Key_PageUp, page}, {Qt::Key_End, 29}, {Qt::Key_PageDown, 29},   {Qt::Key_Home, 0},
        {Qt::Key_PageUp, 0},
    };
    for (const Step &step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(list->ItemIndex(), step.expected) << QMetaEnum::fromType<Qt::Key>().valueToKey(step.key);
    }
    QTest::keyClick(list, Qt::Key_End);
    const QRect last = list->visualItemRect(list->item(29));
    EXPECT_TRUE(list->viewport()->rect().contains(last)); // scrolled into view

    // The steps above logged their index changes. After clearing, the log proves that Return and
    // Space click without changing the selection.
    events.clear();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(events, (Events{"OnClick", "OnClick"}));
    EXPECT_EQ(list->ItemIndex(), 29);
}

TEST_F(ListBoxTest, EnterInAListBoxAlsoReachesTheDialogDefaultButton)
{
    // A default button answers Enter only inside a QDialog, so this test builds its own window and
    // list in place of the fixture's.
    QDialog dialog;
    auto *box = new TWQListBox(&dialog);
    box->Items.Assign(QStringList{"a", "b"});
    auto *ok = new QPushButton("OK", &dialog);
    ok->move(0, 120);
    ok->setDefault(true);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QSignalSpy boxClicked(box, &TWQListBox::OnClick);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    box->setItemIndex(1);
    // One key press must do both: the list reports its click and still lets the key travel on to
    // the dialog.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxClicked.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ListBoxTest, MouseSelectsOnPressAndClicksOnRelease)
{
    list->Items.Assign(QStringList{"a", "b", "c"});
    showActive();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(list->ItemIndex(), 1);
    // OnChange comes first because the press already moves the selection, while the click waits
    // for the release.
    EXPECT_EQ(events, (Events{"OnChange", "OnClick"}));

    events.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 190)); // below the items
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(ListBoxTest, CaptionIsTheAccessibleLabelOfTheList)
{
    list->setObjectName("lbCoSign");
    list->setCaption("Select the co-signer");
    EXPECT_EQ(list->Caption(), "Select the co-signer");
    EXPECT_EQ(list->accessibleName(), "Select the co-signer");

    // The list makes its caption label itself, so the test can find it only through the buddy
    // link.
    QLabel *label = nullptr;
    for (QLabel *candidate : window->findChildren<QLabel *>()) {
        if (candidate->buddy() == list)
            label = candidate;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Select the co-signer");
    // A size of zero keeps the label out of sight while it still names the list for assistive
    // technology.
    EXPECT_EQ(label->size(), QSize(0, 0));
    EXPECT_EQ(label->parentWidget(), list->parentWidget());

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Select the co-signer");

    // Moving the list to another parent takes its caption along.
    QWidget other;
    // From here on the other widget owns the list and deletes it at the end of the test.
    list->setParent(&other);
    EXPECT_EQ(label->parentWidget(), &other);
}

class ItemTipTest : public ListBoxTest {
protected:
    void SetUp() override
    {
        // Has to run first, because it creates the list that the following lines set up.
        ListBoxTest::SetUp();
        list->setShowHint(false); // the tip shows at once
        list->setPieces("2,3");
        list->setTabPositions("5,45");
        // Row 0 is short, while the 80 letters of row 1 make its text wider than the 200 pixel
        // list. The two rows cover both width rules of the tip.
        list->Items.Assign(QStringList{"1^A^short", "2^B^" + QString(80, QLatin1Char('w'))});
        showActive();
    }

    // Sends a move with no button held straight to the viewport. sendEvent delivers it at once, so
    // the list has handled it on return.
    void moveTo(const QPoint &pos)
    {
        QMouseEvent move(QEvent::MouseMove, pos, list->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    }

    TItemTip *tip = TItemTip::Shared();
};

TEST_F(ItemTipTest, ShowsTheWholeDisplayTextExactlyOverTheRow)
{
    moveTo(rowCentre(0));
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->List(), list);
    EXPECT_EQ(tip->Text(), "A\tshort");
    const QRect row = list->visualItemRect(list->item(0));
    EXPECT_EQ(tip->geometry().topLeft(), list->viewport()->mapToGlobal(row.topLeft()));
    EXPECT_EQ(tip->height(), row.height());
    // A text shorter than the row does not shrink the tip, which covers the full width of the
    // viewport.
    EXPECT_EQ(tip->width(), list->viewport()->width());

    moveTo(rowCentre(1)); // wider than the list: its own width + 4
    EXPECT_EQ(tip->Row(), 1);
    const int textWidth = WQList::tabbedTextWidth(list->Items.DisplayText(1), QFontMetrics(list->font()),
                                                  list->PixelTabStops(), list->CharWidth());
    EXPECT_EQ(tip->width(), textWidth + TWQListBox::TextMargin + 4);
}

TEST_F(ItemTipTest, HidesOnKeyPressMousePressAndLeaving)
{
    moveTo(rowCentre(0));
    ASSERT_TRUE(tip->isVisible());
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_FALSE(tip->isVisible());

    moveTo(rowCentre(1));
    ASSERT_TRUE(tip->isVisible());
    // Press and release are sent apart so that the check falls between them and proves that the
    // press alone hides the tip.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_FALSE(tip->isVisible());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rowCentre(1));

    moveTo(rowCentre(0));
    ASSERT_TRUE(tip->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->viewport(), &leave);
    EXPECT_FALSE(tip->isVisible());

    // Selecting by keyboard shows the tip of the selected item.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Row(), list->ItemIndex());

    list->clearFocus();
    EXPECT_FALSE(tip->isVisible());

    // Both rows are visited afterwards, so neither entering the list nor changing rows may bring
    // the tip back.
    list->setItemTipEnable(false);
    moveTo(rowCentre(0));
    moveTo(rowCentre(1));
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ItemTipTest, WaitsForTheHintDelayWhenTheListShowsHints)
{
    list->setShowHint(true);
    moveTo(rowCentre(0));
    EXPECT_FALSE(tip->isVisible());
    // qWaitFor runs the event loop, which a delayed tip needs in order to appear. It returns as
    // soon as the tip is visible, and 5000 ms is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }, 5000));
    EXPECT_EQ(tip->Row(), 0);
}

} // namespace
