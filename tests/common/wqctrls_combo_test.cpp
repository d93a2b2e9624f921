// The combo box of caret records: typed-text lookup, the Text and ItemIndex
// setters, keys, mouse, the drop-down list and the keys handed to the dialog.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/WQCtrls.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Events = std::vector<std::string>;

// A dialog with the combo box, another edit to move the focus to, and a
// default button.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = std::make_unique<QDialog>();
        dialog->resize(320, 260);
        combo = new TWQComboBox(dialog.get());
        combo->setGeometry(10, 10, 200, combo->sizeHint().height());
        other = new QLineEdit(dialog.get());
        other->setGeometry(10, 200, 100, 24);
        ok = new QPushButton("OK", dialog.get());
        ok->setGeometry(220, 200, 80, 24);
        ok->setDefault(true);
        QWidget::setTabOrder(combo, other);

        auto log = [this](const char *name) { return [this, name] { events.push_back(name); }; };
        QObject::connect(combo, &TWQComboBox::OnChange, log("OnChange"));
        QObject::connect(combo, &TWQComboBox::OnClick, log("OnClick"));
        QObject::connect(combo, &TWQComboBox::OnDropDown, log("OnDropDown"));
        QObject::connect(combo, &TWQComboBox::OnDropDownClose, log("OnDropDownClose"));
        QObject::connect(combo, &TWQComboBox::OnEnter, log("OnEnter"));
        QObject::connect(combo, &TWQComboBox::OnExit, log("OnExit"));
        QObject::connect(combo, &TWQComboBox::OnKeyDown, [this](int &key, Qt::KeyboardModifiers) {
            events.push_back(std::string("OnKeyDown ") + QMetaEnum::fromType<Qt::Key>().valueToKey(key));
        });
        QObject::connect(combo, &TWQComboBox::OnKeyPress,
                         [this](QChar &key) { events.push_back("OnKeyPress " + QString(key).toStdString()); });
        QObject::connect(combo, &TWQComboBox::OnKeyUp,
                         [this](int &, Qt::KeyboardModifiers) { events.push_back("OnKeyUp"); });
    }

    void TearDown() override
    {
        // Drop-down panels and the item tip are windows of their own.
        TItemTip::Shared()->HideTip();
    }

    void showActive()
    {
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        combo->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(combo->Edit()->hasFocus());
        events.clear();
    }

    // Events other than the key events, which most tests do not look at.
    Events changes() const
    {
        Events result;
        for (const auto &e : events) {
            if (e.rfind("OnKey", 0) != 0)
                result.push_back(e);
        }
        return result;
    }

    void type(const QString &text) { QTest::keyClicks(combo->Edit(), text); }
    void key(Qt::Key k) { QTest::keyClick(combo->Edit(), k); }
    QPoint rowCentre(int row) const { return combo->List()->visualItemRect(combo->List()->item(row)).center(); }

    std::unique_ptr<QDialog> dialog;
    TWQComboBox *combo = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *ok = nullptr;
    Events events;
};

TEST_F(ComboTest, ListOnlyComboCompletesAndRefusesTypedText)
{
    combo->setListItemsOnly(true);
    combo->Items.Assign(QStringList{"1", "2", "2.5"});
    showActive();

    type("2");
    EXPECT_EQ(combo->Text(), "2");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes(), Events{"OnChange"});

    events.clear();
    type(".");
    EXPECT_EQ(combo->Text(), "2.5");
    EXPECT_EQ(combo->Edit()->selectedText(), "5");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes(), Events{"OnChange"});

    // A keystroke that makes the text begin no item is undone, silently.
    events.clear();
    type("x");
    EXPECT_EQ(combo->Text(), "2.5");
    EXPECT_EQ(combo->Edit()->selectedText(), "5");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes(), Events{});

    // On an empty edit a character that begins no item is refused.
    combo->setText("");
    events.clear();
    type("8");
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes(), Events{});
}

TEST_F(ComboTest, FreeComboCompletesAndKeepsTextThatMatchesNothing)
{
    combo->Items.Assign(QStringList{"A Fib", "A Flutter"});
    showActive();

    type("a f");
    EXPECT_EQ(combo->Text(), "A Fib");
    EXPECT_EQ(combo->Edit()->selectedText(), "ib");
    EXPECT_EQ(combo->Edit()->cursorPosition(), 3);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(changes(), (Events{"OnChange", "OnChange", "OnChange"}));

    events.clear();
    type("x");
    EXPECT_EQ(combo->Text(), "a fx");
    EXPECT_FALSE(combo->Edit()->hasSelectedText());
    EXPECT_EQ(combo->ItemIndex(), -1);
    // One keystroke: key down, key press, the change, key up.
    EXPECT_EQ(events, (Events{"OnKeyDown Key_X", "OnKeyPress x", "OnChange", "OnKeyUp"}));
}

TEST_F(ComboTest, BackspaceRemovesTheCompletionThenACharacter)
{
    combo->Items.Assign(QStringList{"A Fib", "A Flutter"});
    showActive();
    type("a f");
    key(Qt::Key_Backspace); // "ib" goes, then "f"
    EXPECT_EQ(combo->Text(), "A Fib");
    EXPECT_EQ(combo->Edit()->selectedText(), "Fib");
    EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(ComboTest, ClearingTheTextDeselectsAndFiresOnChange)
{
    combo->Items.Assign(QStringList{"A Fib", "A Flutter"});
    showActive();
    combo->setItemIndex(1);
    EXPECT_EQ(combo->Text(), "A Flutter");
    EXPECT_EQ(combo->Edit()->selectedText(), "A Flutter");
    EXPECT_EQ(changes(), Events{}); // setting ItemIndex fires no OnChange

    key(Qt::Key_Backspace); // the whole text was selected
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes(), Events{"OnChange"});

    combo->setItemIndex(0);
    events.clear();
    combo->setText("");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes(), Events{"OnChange"});
}

TEST_F(ComboTest, TextSetterEmptiesAListOnlyComboAndLeavesAFreeOne)
{
    combo->Items.Assign(QStringList{"1", "2", "2.5"});
    combo->setItemIndex(1);
    combo->setText("7.5");
    EXPECT_EQ(combo->Text(), "7.5");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes(), Events{});

    combo->setListItemsOnly(true);
    combo->setText("2.5");
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes(), Events{"OnChange"});
}

TEST_F(ComboTest, SetTextAndLookupLooksUpAsIfTyped)
{
    combo->Items.Assign(QStringList{"A Fib", "A Flutter"});
    combo->SetTextAndLookup("a fl");
    EXPECT_EQ(combo->Text(), "A Flutter");
    EXPECT_EQ(combo->Edit()->selectedText(), "utter");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes(), Events{"OnChange"});
}

TEST_F(ComboTest, SelectByFirstPieceWithoutAMatchEmptiesTheEdit)
{
    combo->setPieces("2");
    combo->Items.Assign(QStringList{"10^Ten", "20^Twenty"});
    EXPECT_EQ(combo->SelectByFirstPiece("20"), 1);
    EXPECT_EQ(combo->Text(), "Twenty");
    EXPECT_EQ(combo->SelectByFirstPiece("2"), -1);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

TEST_F(ComboTest, CharsNeedMatchDelaysTheLookup)
{
    combo->setCharsNeedMatch(0);
    EXPECT_EQ(combo->CharsNeedMatch(), 1);
    combo->setCharsNeedMatch(99);
    EXPECT_EQ(combo->CharsNeedMatch(), 15);
    combo->setCharsNeedMatch(2);
    combo->Items.Assign(QStringList{"A Fib", "A Flutter"});
    showActive();
    type("a");
    EXPECT_EQ(combo->Text(), "a");
    EXPECT_EQ(combo->ItemIndex(), -1);
    type(" ");
    EXPECT_EQ(combo->Text(), "A Fib");
    EXPECT_EQ(combo->ItemIndex(), 0);

    // A list-only combo does not refuse what is too short to look up.
    combo->setText("");
    combo->setListItemsOnly(true);
    type("a");
    EXPECT_EQ(combo->Text(), "a");
    type("x"); // undone: back to "a", completed as before
    EXPECT_EQ(combo->Text(), "A Fib");
    EXPECT_EQ(combo->Edit()->selectedText(), " Fib");
    EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(ComboTest, MaxLengthLimitsTheEdit)
{
    combo->setMaxLength(4);
    EXPECT_EQ(combo->MaxLength(), 4);
    showActive();
    type("123456");
    EXPECT_EQ(combo->Text(), "1234");
    combo->setMaxLength(0);
    EXPECT_EQ(combo->MaxLength(), 0);
}

TEST_F(ComboTest, KeyPressHandlerCanSwallowOrReplaceACharacter)
{
    QObject::connect(combo, &TWQComboBox::OnKeyPress, [](QChar &key) {
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char('a'))
            key = QLatin1Char('b');
    });
    showActive();
    type("xax");
    EXPECT_EQ(combo->Text(), "b");
}

TEST_F(ComboTest, DropDownIsOnlyAsTallAsItsItems)
{
    combo->Items.Assign(QStringList{"one", "two", "three"});
    EXPECT_EQ(combo->DropDownCount(), 8);
    combo->setDropDownCount(0); // ignored
    EXPECT_EQ(combo->DropDownCount(), 8);
    showActive();

    key(Qt::Key_F4);
    ASSERT_TRUE(combo->DropDownOpen());
    TWQDropPanel *panel = combo->DropPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->height(), 3 * combo->ItemHeight() + 5);
    EXPECT_EQ(panel->width(), combo->width());
    EXPECT_EQ(panel->pos(), combo->mapToGlobal(QPoint(0, combo->Edit()->height())));
    EXPECT_TRUE(combo->Edit()->hasFocus());
    key(Qt::Key_F4);
    EXPECT_FALSE(combo->DropDownOpen());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(changes(), (Events{"OnDropDown", "OnDropDownClose"}));

    QStringList many;
    for (int i = 0; i < 20; ++i)
        many.append(QString::number(i));
    combo->Items.Assign(many);
    combo->setDropDownCount(5);
    combo->setDropDownOpen(true);
    EXPECT_EQ(panel->height(), 5 * combo->ItemHeight() + 5);
    combo->setDropDownOpen(false);
}

TEST_F(ComboTest, ItemsAddedOnDropDownCountForTheHeight)
{
    QObject::connect(combo, &TWQComboBox::OnDropDown, [this] { combo->Items.Assign(QStringList{"a", "b"}); });
    showActive();
    combo->setDropDownOpen(true);
    EXPECT_EQ(combo->DropPanel()->height(), 2 * combo->ItemHeight() + 5);
    combo->setDropDownOpen(false);
}

TEST_F(ComboTest, DownKeyOpensTheListAndChoosesAsAClick)
{
    combo->setPieces("2");
    combo->Items.Assign(QStringList{"1^One", "2^Two", "3^Three"});
    showActive();
    key(Qt::Key_Down);
    EXPECT_TRUE(combo->DropDownOpen());
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), "One");
    EXPECT_EQ(events, (Events{"OnKeyDown Key_Down", "OnDropDown", "OnClick", "OnChange", "OnKeyUp"}));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down); // clamped to the last item
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Three");
    EXPECT_EQ(combo->Edit()->selectedText(), "Three");
    key(Qt::Key_Up);
    EXPECT_EQ(combo->Text(), "Two");
    combo->setDropDownOpen(false);
}

TEST_F(ComboTest, EnterChoosesClosesAndReachesTheDefaultButton)
{
    QSignalSpy clicked(ok, &QPushButton::clicked);
    combo->Items.Assign(QStringList{"A Fib", "A Flutter"});
    showActive();
    type("a fl");
    key(Qt::Key_F4);
    events.clear();
    key(Qt::Key_Return);
    EXPECT_FALSE(combo->DropDownOpen());
    EXPECT_EQ(combo->Text(), "A Flutter");
    EXPECT_EQ(combo->Edit()->selectedText(), "A Flutter");
    EXPECT_EQ(changes(), (Events{"OnClick", "OnChange", "OnDropDownClose"}));
    EXPECT_EQ(clicked.count(), 1);

    // With the list closed and nothing selected Enter still reaches the dialog.
    combo->setItemIndex(-1);
    events.clear();
    key(Qt::Key_Enter);
    EXPECT_EQ(changes(), Events{});
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ComboTest, EscapeReachesTheDialog)
{
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    showActive();
    key(Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(events.front(), "OnKeyDown Key_Escape");
    EXPECT_EQ(events.at(1), "OnKeyPress \x1b");
}

TEST_F(ComboTest, TabLeavesTheComboClosingItsList)
{
    combo->Items.Assign(QStringList{"a", "b"});
    showActive();
    key(Qt::Key_F4);
    events.clear();
    QTest::keyPress(combo->Edit(), Qt::Key_Tab); // the release goes to the new focus
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(combo->DropDownOpen());
    EXPECT_EQ(events, (Events{"OnKeyDown Key_Tab", "OnDropDownClose", "OnExit"}));

    combo->Edit()->setText("b");
    events.clear();
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_EQ(changes(), Events{"OnEnter"});
    EXPECT_EQ(combo->Edit()->selectedText(), "b"); // AutoSelect
}

// A dialog may delete a combo that has the focus and its list open: the
// combo hears nothing while it is being destroyed, and the dialog goes on.
TEST_F(ComboTest, DeletingTheFocusedOpenComboLeavesTheDialogWorking)
{
    combo->Items.Assign(QStringList{"a", "b"});
    showActive();
    key(Qt::Key_F4);
    ASSERT_TRUE(combo->DropDownOpen());
    ASSERT_TRUE(combo->Edit()->hasFocus());
    events.clear();

    delete combo;
    combo = nullptr;
    EXPECT_EQ(events, Events{});

    other->setFocus();
    QTest::keyClicks(other, "x");
    QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(other->text(), "x");
}

TEST_F(ComboTest, ClickingAnItemChoosesItAndReleaseClosesTheList)
{
    combo->setPieces("2");
    combo->Items.Assign(QStringList{"1^One", "2^Two", "3^Three"});
    showActive();
    combo->setDropDownOpen(true);
    events.clear();
    QWidget *viewport = combo->List()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Two");
    EXPECT_EQ(combo->Edit()->selectedText(), "Two");
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_EQ(changes(), (Events{"OnClick", "OnChange"}));
    EXPECT_TRUE(combo->DropDownOpen());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(1));
    EXPECT_FALSE(combo->DropDownOpen());
    EXPECT_EQ(changes(), (Events{"OnClick", "OnChange", "OnDropDownClose"}));
}

TEST_F(ComboTest, ButtonTogglesTheListAndAPressElsewhereClosesIt)
{
    combo->Items.Assign(QStringList{"a", "b"});
    showActive();
    QToolButton *button = combo->Button();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(combo->DropDownOpen());
    EXPECT_TRUE(combo->Edit()->hasFocus());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(combo->DropDownOpen());

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(combo->DropDownOpen());
    QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_FALSE(combo->DropDownOpen());
}

// Counts the tool tip requests that reach a widget.
class ToolTipCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++count;
        return false;
    }
};

TEST_F(ComboTest, HintsOfTheFormPauseWhileTheMouseIsOverTheOpenList)
{
    combo->Items.Assign(QStringList{"a", "b"});
    ok->setToolTip("Accept");
    ToolTipCounter counter;
    ok->installEventFilter(&counter);
    auto askForHint = [this] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), ok->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(ok, &help);
    };
    showActive();
    combo->setDropDownOpen(true);
    askForHint();
    EXPECT_EQ(counter.count, 1); // not before the mouse is over the list

    QWidget *viewport = combo->List()->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    askForHint();
    EXPECT_EQ(counter.count, 1);

    combo->setDropDownOpen(false);
    askForHint();
    EXPECT_EQ(counter.count, 2);
}

TEST_F(ComboTest, SimpleStyleShowsTheListBeneathTheEdit)
{
    combo->setStyle(wqcsSimple);
    combo->setGeometry(10, 10, 200, 150);
    combo->Items.Assign(QStringList{"a", "b", "c"});
    showActive();
    TWQListBox *list = combo->List();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), combo);
    EXPECT_EQ(list->y(), combo->Edit()->height());
    EXPECT_FALSE(combo->Button()->isVisible());
    combo->setDropDownOpen(true); // no drop-down in this style
    EXPECT_FALSE(combo->DropDownOpen());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(combo->Text(), "c");
    EXPECT_EQ(changes(), (Events{"OnClick", "OnChange"}));
    key(Qt::Key_Up);
    EXPECT_EQ(combo->Text(), "b");
}

TEST_F(ComboTest, CaptionNamesTheComboForScreenReaders)
{
    combo->setCaption("Choose a Patient whose Tandeo Record is locked.");
    EXPECT_EQ(combo->Caption(), "Choose a Patient whose Tandeo Record is locked.");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(combo->Edit());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Choose a Patient whose Tandeo Record is locked.");
}

} // namespace
