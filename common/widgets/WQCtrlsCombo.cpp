// List controls: the combo box with its edit and drop-down panel.
#include "common/widgets/WQCtrls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

// QLineEdit's own "no limit".
constexpr int NoMaxLength = 32767;

} // namespace

// ---------------------------------------------------------------------------
// Edit

TWQComboEdit::TWQComboEdit(QWidget *parent) : QLineEdit(parent) {}

// The cast yields null when the parent is not a TWQComboBox. Each event handler below tests for
// that and then behaves as a plain QLineEdit.
TWQComboBox *TWQComboEdit::combo() const
{
    return qobject_cast<TWQComboBox *>(parentWidget());
}

bool TWQComboEdit::event(QEvent *event)
{
    // Tab is taken for focus movement before keyPressEvent; the combo box's
    // OnKeyDown still sees it first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt moves the focus only for Tab without Ctrl or Alt. The modified forms need no detour
        // here, because they arrive in keyPressEvent like other keys.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (TWQComboBox *c = combo(); c && c->editTab(key))
                return true;
        }
    }
    return QLineEdit::event(event);
}

// editKeyPress decides first. When it returns true the key is finished and QLineEdit must not see
// it; the accepted flag then stays as editKeyPress left it, which may be ignored on purpose so
// that the parent gets the key.
void TWQComboEdit::keyPressEvent(QKeyEvent *event)
{
    if (TWQComboBox *c = combo(); c && c->editKeyPress(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void TWQComboEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (TWQComboBox *c = combo()) {
        int key = event->key();
        // The handler can change key through the signal's argument. Zero means it swallowed the
        // release, so QLineEdit is skipped.
        emit c->OnKeyUp(key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

void TWQComboEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class runs first, so its word selection is already in place when an OnDblClick
    // handler looks at the edit.
    QLineEdit::mouseDoubleClickEvent(event);
    if (TWQComboBox *c = combo())
        emit c->OnDblClick();
}

// ---------------------------------------------------------------------------
// Drop-down panel

TWQDropPanel::TWQDropPanel(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // The panel is a window of its own, yet typing must go on in the edit while it is open. It
    // therefore takes neither activation nor focus when shown.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
}

// Takes the list in as a child filling the whole panel. Passing null only forgets the list; the
// caller then gives it another parent, as setStyle does for the styles without a drop-down.
void TWQDropPanel::setList(QWidget *list)
{
    m_list = list;
    if (m_list) {
        m_list->setParent(this);
        m_list->setGeometry(rect());
        // setParent hides a widget, so it has to be shown again explicitly.
        m_list->show();
    }
}

void TWQDropPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A list that has been moved to another parent is laid out there, and the panel must not touch
    // its geometry.
    if (m_list && m_list->parentWidget() == this)
        m_list->setGeometry(rect());
}

// ---------------------------------------------------------------------------
// Combo box

TWQComboBox::TWQComboBox(QWidget *parent)
    : QFrame(parent), m_edit(new TWQComboEdit(this)), m_list(new TWQListBox(this)), Items(m_list->Items)
{
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_panel = new TWQDropPanel(this);

    m_list->setFocusPolicy(Qt::NoFocus);
    // Mouse events of an item view go to its viewport, not to the view itself, so the filter has
    // to sit there. It stays installed for good, unlike the application-wide one that
    // setDropDownOpen adds and removes.
    m_list->viewport()->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    // Giving focus to the combo box puts it in the edit. The button and the list refuse focus, so
    // keys keep arriving through the edit.
    setFocusProxy(m_edit);
    setFrameShape(QFrame::NoFrame);

    connect(m_edit, &QLineEdit::textChanged, this, &TWQComboBox::editTextChanged);
    connect(m_list, &QAbstractItemView::pressed, this, &TWQComboBox::listPressed);
    connect(m_list, &TWQListBox::OnDblClick, this, &TWQComboBox::OnDblClick);
    connect(m_button, &QToolButton::pressed, this, &TWQComboBox::buttonPressed);
    connect(qApp, &QApplication::focusChanged, this, &TWQComboBox::focusChanged);
    // focusChanged ignores focus that goes nowhere, so switching to another application is caught
    // here to close the list.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            setDropDownOpen(false);
    });

    // Has to come after the panel and the button are created, since setStyle uses both. It also
    // does the first layout.
    setStyle(wqcsDropDown);
}

TWQComboBox::~TWQComboBox()
{
    if (m_dropped)
        qApp->removeEventFilter(this);
    // The base destructor takes the focus from a focused combo, and the
    // application reports that change: by then this is no combo any more, so
    // it must not hear it.
    disconnect(qApp, nullptr, this, nullptr);
}

// Moves the one list box between the panel and the combo box itself. An open list is closed first,
// while the old style still holds, because setDropDownOpen does nothing in the other styles and
// the application filter would stay installed.
void TWQComboBox::setStyle(TWQComboStyle style)
{
    setDropDownOpen(false);
    m_style = style;
    if (m_style == wqcsDropDown) {
        m_panel->setList(m_list);
        m_button->show();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        m_panel->setList(nullptr);
        m_list->setParent(this);
        m_list->show();
        m_button->hide();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    layoutChildren();
    updateGeometry();
}

QString TWQComboBox::Text() const
{
    return m_edit->text();
}

// Setting the text that is already there does nothing. Otherwise the caret goes to the start, and
// that makes lookup leave non-empty text alone when free text is allowed: no completion, no change
// of the selected item and no OnChange.
void TWQComboBox::setText(const QString &text)
{
    if (text == m_edit->text())
        return;
    setEditText(text);
    m_edit->setCursorPosition(0);
    lookup();
}

// With the caret at the end the whole text counts as typed, so lookup searches for it, completes
// it and reports OnChange, just as if the user had entered it.
void TWQComboBox::SetTextAndLookup(const QString &text)
{
    setEditText(text);
    m_edit->setCursorPosition(m_edit->text().size());
    lookup();
}

// Zero stands for "no limit" on the outside, while QLineEdit expresses it as NoMaxLength. The
// setter translates the other way and treats negative lengths like zero.
int TWQComboBox::MaxLength() const
{
    return m_edit->maxLength() >= NoMaxLength ? 0 : m_edit->maxLength();
}

void TWQComboBox::setMaxLength(int length)
{
    m_edit->setMaxLength(length > 0 ? length : NoMaxLength);
}

QColor TWQComboBox::Color() const
{
    return m_edit->palette().color(QPalette::Base);
}

void TWQComboBox::setColor(const QColor &color)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_list)}) {
        // Starting from the widget's own palette keeps its other colours; only the Base role is
        // replaced.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, color);
        widget->setPalette(palette);
    }
}

void TWQComboBox::setCharsNeedMatch(int chars)
{
    // Values outside 1 to 15 are pulled to the nearer end: 0 becomes 1 and 20 becomes 15. The
    // lower bound keeps empty text from counting as long enough to look up.
    m_charsNeedMatch = std::clamp(chars, 1, 15);
}

void TWQComboBox::setDropDownCount(int count)
{
    if (count >= 1)
        m_dropDownCount = count;
}

// Opens or closes the panel. A call that changes nothing, or one made in a style without a
// drop-down, returns before any event is sent, so callers may ask for closing freely.
void TWQComboBox::setDropDownOpen(bool open)
{
    if (m_style != wqcsDropDown || open == m_dropped)
        return;
    if (open) {
        // The event comes before placePanel so that a handler can still fill the list; the panel
        // height is computed from the item count afterwards.
        emit OnDropDown();
        m_dropped = true;
        placePanel();
        m_panel->show();
        if (const int index = m_list->ItemIndex(); index >= 0)
            m_list->scrollToItem(m_list->item(index));
        // Watch the whole application: a press outside the combo box, or
        // another window becoming active, closes the list.
        qApp->installEventFilter(this);
    } else {
        // Cleared before OnDropDownClose, so a handler that closes the list again returns at once
        // instead of recursing.
        m_dropped = false;
        emit OnDropDownClose();
        qApp->removeEventFilter(this);
        m_list->hideTip();
        m_panel->hide();
        m_hintsSuspended = false;
    }
}

void TWQComboBox::placePanel()
{
    // The panel is as tall as its rows, up to the drop-down count. With a count of 8, 3 items and
    // an item height of 16 it becomes 3 * 16 + 5 = 53 pixels; an empty list leaves just the 5.
    const int rows = std::min(m_dropDownCount, Items.Count());
    const int height = rows * m_list->ItemHeight() + 5;
    const QPoint below = mapToGlobal(QPoint(0, m_edit->geometry().bottom() + 1));
    m_panel->setGeometry(QRect(below, QSize(width(), height)));
}

// The index is read back from the list because one out of range clears the selection. The edit
// then becomes empty, matching an index of -1. The combo box's OnClick and OnChange are not sent
// from here.
void TWQComboBox::setItemIndex(int index)
{
    m_list->setItemIndex(index);
    showItemText(m_list->ItemIndex());
}

// A key that is not found gives -1, which clears both selection and text here. The list box's
// method of the same name keeps its selection in that case.
int TWQComboBox::SelectByFirstPiece(const QString &key)
{
    const int index = m_list->SelectByFirstPiece(key);
    setItemIndex(index);
    return index;
}

void TWQComboBox::setCaption(const QString &caption)
{
    m_caption.set(this, caption, {this, m_edit, m_list});
}

QSize TWQComboBox::sizeHint() const
{
    const QSize edit = m_edit->sizeHint();
    const int frame = 2 * frameWidth();
    // The button's width is estimated by the edit's height. The other styles reserve room for
    // eight rows under the edit instead.
    if (m_style == wqcsDropDown)
        return {edit.width() + edit.height() + frame, edit.height() + frame};
    return {edit.width() + frame, edit.height() + 8 * m_list->ItemHeight() + 5 + frame};
}

QSize TWQComboBox::minimumSizeHint() const
{
    const QSize edit = m_edit->minimumSizeHint();
    const int frame = 2 * frameWidth();
    if (m_style == wqcsDropDown)
        return {edit.width() + edit.height() + frame, edit.height() + frame};
    return {edit.width() + frame, edit.height() + m_list->ItemHeight() + 5 + frame};
}

void TWQComboBox::layoutChildren()
{
    // Inside the frame, should a form give the combo box one.
    const QRect area = contentsRect();
    const int x = area.x();
    const int y = area.y();
    const int w = area.width();
    const int h = area.height();
    if (m_style == wqcsDropDown) {
        // The button gets at most half the width, so a very narrow combo box keeps some edit. With
        // a scroll bar extent of 16, a width of 120 gives it 18 pixels and a width of 20 gives it
        // 10.
        const int buttonWidth = std::min(w / 2, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2);
        m_edit->setGeometry(x, y, w - buttonWidth, h);
        m_button->setGeometry(x + w - buttonWidth, y, buttonWidth, h);
    } else {
        const int editHeight = std::min(h, m_edit->sizeHint().height());
        m_edit->setGeometry(x, y, w, editHeight);
        m_list->setGeometry(x, y + editHeight, w, h - editHeight);
    }
}

void TWQComboBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutChildren();
    // The panel is a separate window and does not follow the layout, so an open one is placed
    // again at the new width.
    if (m_dropped)
        placePanel();
}

void TWQComboBox::hideEvent(QHideEvent *event)
{
    setDropDownOpen(false);
    QFrame::hideEvent(event);
}

void TWQComboBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QFrame::changeEvent(event);
}

bool TWQComboBox::event(QEvent *event)
{
    // The caption label is a child of this widget's parent and has to move along to the new one.
    if (event->type() == QEvent::ParentChange)
        m_caption.follow(this);
    return QFrame::event(event);
}

bool TWQComboBox::contains(const QWidget *widget) const
{
    // isAncestorOf stops at window borders. The panel is a window of its own, so it and its
    // children are asked about separately.
    return widget && (widget == this || isAncestorOf(widget) || widget == m_panel || m_panel->isAncestorOf(widget));
}

// Serves two installations: the permanent one on the list's viewport, and the one on the
// application while the list is open. The viewport is handled first and returns, so the rules for
// presses outside do not apply to it.
bool TWQComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        // The press has already chosen the item in listPressed; letting go of the button closes
        // the list.
        if (event->type() == QEvent::MouseButtonRelease && m_dropped)
            setDropDownOpen(false);
        else if (event->type() == QEvent::MouseMove) {
            if (m_dropped)
                suspendHints();
            // The item is chosen by the press; dragging does not move the
            // selection away from what the edit shows.
            if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
                return true;
        }
        return QFrame::eventFilter(watched, event);
    }
    // Installed on the application while the list is dropped down.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // An application filter also sees events sent to objects that are not widgets, such as
        // native window objects. The cast drops those, or a press inside the combo box could be
        // taken for one outside.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && !contains(widget))
            setDropDownOpen(false);
        break;
    case QEvent::WindowDeactivate:
        // Other widgets receive this event too; just the one for the combo box's own window
        // counts.
        if (watched == window())
            setDropDownOpen(false);
        break;
    case QEvent::ToolTip:
        if (auto *widget = qobject_cast<QWidget *>(watched); m_hintsSuspended && widget && widget->window() == window())
            return true;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// Once the mouse moves over the open list, tool tips of the surrounding window are held back by
// eventFilter. Closing the list lifts this again. The flag makes repeated mouse moves cheap.
void TWQComboBox::suspendHints()
{
    if (m_hintsSuspended)
        return;
    m_hintsSuspended = true;
    QToolTip::hideText();
}

void TWQComboBox::focusChanged(QWidget *, QWidget *now)
{
    // Focus going nowhere (another application became active) is neither
    // leaving nor entering; the next focus widget decides.
    if (!now)
        return;
    const bool inside = contains(now);
    if (inside && !m_focusInside) {
        m_focusInside = true;
        // With a mouse button down the user is clicking into the text, and selecting everything
        // would get in the way of placing the caret.
        if (m_autoSelect && QGuiApplication::mouseButtons() == Qt::NoButton)
            m_edit->selectAll();
        emit OnEnter();
    } else if (!inside && m_focusInside) {
        m_focusInside = false;
        setDropDownOpen(false);
        m_list->hideTip();
        emit OnExit();
    }
}

// setText emits textChanged before it returns. The flag tells editTextChanged that the change is
// our own, which would otherwise start lookup again from inside lookup. The old value is restored
// rather than false, so nested calls work.
void TWQComboBox::setEditText(const QString &text)
{
    const bool was = m_selfChange;
    m_selfChange = true;
    m_edit->setText(text);
    m_selfChange = was;
}

void TWQComboBox::showItemText(int index)
{
    const QString text = index >= 0 ? Items.DisplayText(index) : QString();
    setEditText(text);
    m_edit->selectAll();
    // Read back from the edit, since a maximum length may have cut the text. The shown text now
    // counts as accepted for the next lookup.
    m_lastTyped = m_edit->text();
}

void TWQComboBox::editTextChanged()
{
    if (!m_selfChange)
        lookup();
}

// Completes what was typed from the list. With "ap" typed and "Apple" as the first match, the edit
// shows "Apple" with "ple" selected and the caret after "ap". Typing "p" replaces the selection
// and gives "App"; the accepted "ap" is put back to make "app", and "Apple" returns with "le"
// selected.
void TWQComboBox::lookup()
{
    const QString text = m_edit->text();
    const int caret = m_edit->cursorPosition();
    if (!m_listItemsOnly && !text.isEmpty() && caret == 0)
        return;
    // The typed text is the text up to the caret; the part of it that was
    // accepted before keeps the user's own letters, not the completed item's.
    QString typed = text.left(caret);
    if (!m_lastTyped.isEmpty() && typed.startsWith(m_lastTyped, Qt::CaseInsensitive))
        typed.replace(0, m_lastTyped.size(), m_lastTyped);

    int found = -1;
    bool searched = false;
    // Short text is still looked up while an item is selected. Otherwise, deleting down to fewer
    // characters than required would leave an item selected that no longer fits.
    if (typed.size() >= m_charsNeedMatch || m_list->ItemIndex() >= 0) {
        searched = true;
        found = m_list->FindPrefix(typed);
        // Also called with -1, so text without a match deselects the old item.
        m_list->setItemIndex(found);
        if (found >= 0)
            m_list->scrollToItem(m_list->item(found), QAbstractItemView::PositionAtTop);
    }

    // A list-only combo box refuses text that begins no item: back to the
    // last accepted text, completed as it was, without an event. Text too
    // short to be looked up is not refused, or no first keystroke could ever
    // be accepted when more than one character must match.
    if (m_listItemsOnly && found < 0 && !typed.isEmpty() && searched) {
        const int back = m_list->FindPrefix(m_lastTyped);
        m_list->setItemIndex(back);
        if (back >= 0) {
            setEditText(Items.DisplayText(back));
            const int length = m_edit->text().size();
            const int typedLength = std::min<int>(m_lastTyped.size(), length);
            // The negative length selects backwards, leaving the caret at the end of the typed
            // part. The next lookup relies on this, because it takes the text before the caret as
            // typed.
            m_edit->setSelection(length, typedLength - length);
        } else {
            m_lastTyped.clear();
            setEditText(QString());
        }
        return;
    }

    if (found < 0) {
        // Without a match the text after the caret is dropped: it was at best the completion of an
        // earlier item.
        setEditText(typed);
        m_edit->setCursorPosition(typed.size());
        m_lastTyped = typed;
    } else {
        setEditText(Items.DisplayText(found));
        m_lastTyped = typed;
        const int length = m_edit->text().size();
        const int typedLength = std::min<int>(typed.size(), length);
        m_edit->setSelection(length, typedLength - length);
    }
    emit OnChange();
}

// Takes the list's selected item into the edit for the arrow, page and Enter keys. The events are
// sent even if the same item was selected before; without a selection nothing happens.
void TWQComboBox::chooseCurrent()
{
    const int index = m_list->ItemIndex();
    if (index < 0)
        return;
    showItemText(index);
    emit OnClick();
    emit OnChange();
}

void TWQComboBox::listPressed(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_list->setItemIndex(index.row());
    showItemText(index.row());
    // The list does not accept focus, so a click on it moves the focus to the edit. Text and focus
    // are settled before the handlers run.
    m_edit->setFocus(Qt::MouseFocusReason);
    emit OnClick();
    emit OnChange();
}

void TWQComboBox::buttonPressed()
{
    // A press on the button counts as inside for contains, so eventFilter leaves the list open and
    // this toggle alone decides.
    setDropDownOpen(!m_dropped);
    m_edit->setFocus(Qt::MouseFocusReason);
}

bool TWQComboBox::editTab(QKeyEvent *event)
{
    TItemTip::Shared()->HideTip();
    int key = event->key();
    emit OnKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return true;
    }
    return false;
}

// Returns true when the key is dealt with and false when QLineEdit should process it. Handlers
// come first: OnKeyDown may set the key to zero to swallow it or change it to another key, and the
// switch below works with the changed one.
bool TWQComboBox::editKeyPress(QKeyEvent *event)
{
    m_list->hideTip();
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    emit OnKeyDown(key, modifiers);
    if (key == 0) {
        event->accept();
        return true;
    }
    const bool alt = modifiers & Qt::AltModifier;
    const bool control = modifiers & Qt::ControlModifier;

    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (alt) { // Alt+Up and Alt+Down open and close the list, as F4 does
            setDropDownOpen(!m_dropped);
            event->accept();
            return true;
        }
        [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (control)
            return false;
        // The key that opens the list also moves the selection. With nothing selected, Down goes
        // from -1 to row 0.
        if (m_style == wqcsDropDown && !m_dropped)
            setDropDownOpen(true);
        m_list->MoveByKey(key);
        chooseCurrent();
        if (m_dropped && m_list->ItemIndex() >= 0)
            m_list->showTipFor(m_list->ItemIndex());
        event->accept();
        return true;
    case Qt::Key_F4:
        setDropDownOpen(!m_dropped);
        event->accept();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseCurrent();
        setDropDownOpen(false);
        // Handed on: a dialog's default button answers it.
        event->ignore();
        return true;
    case Qt::Key_Escape: {
        QChar character(0x1b);
        emit OnKeyPress(character);
        // Handed on, unless a handler swallowed it: a dialog's cancel answers it.
        event->setAccepted(character.isNull());
        return true;
    }
    case Qt::Key_Backspace: {
        QChar character(0x08);
        emit OnKeyPress(character);
        if (character.isNull()) {
            event->accept();
            return true;
        }
        // The completion after the caret goes first; the edit then deletes
        // the character before the caret as usual.
        if (m_edit->hasSelectedText() && m_edit->selectionStart() == m_edit->cursorPosition() &&
            m_edit->selectionEnd() == m_edit->text().size()) {
            const int caret = m_edit->cursorPosition();
            setEditText(m_edit->text().left(caret));
            m_edit->setCursorPosition(caret);
        }
        return false;
    }
    default:
        break;
    }

    const QString text = event->text();
    // Keys without printable text, and combinations with Ctrl, are editing commands for QLineEdit
    // and do not raise OnKeyPress.
    if (text.isEmpty() || !text.at(0).isPrint() || control)
        return false;
    QChar character = text.at(0);
    emit OnKeyPress(character);
    if (character.isNull()) {
        event->accept();
        return true;
    }
    // The handler substituted another character. QKeyEvent has no setter for its text, so a copy
    // with the new character goes to the edit and its accepted state is carried back to the
    // original event.
    if (character != text.at(0)) {
        QKeyEvent replaced(QEvent::KeyPress, event->key(), modifiers, QString(character), event->isAutoRepeat(),
                           event->count());
        m_edit->baseKeyPress(&replaced);
        event->setAccepted(replaced.isAccepted());
        return true;
    }
    return false;
}
