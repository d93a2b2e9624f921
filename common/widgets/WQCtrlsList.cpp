// List controls: the item list, the list box and the accessible caption.
#include "common/widgets/WQCtrls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include "common/WQFn.h"

namespace {

// The item's own text holds what is displayed. These two roles keep the full record it was made
// from and the caller's object, so the display can be rebuilt at a later time.
constexpr int RecordRole = Qt::UserRole + 1;
constexpr int ObjectRole = Qt::UserRole + 2;

QString outOfBounds(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

// Draws an item's display text at the list's tab stops over the standard
// item background, so that selection and focus look as in any list.
class TWQListDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent and therefore destroys it, so m_list stays valid for
    // the delegate's lifetime.
    explicit TWQListDelegate(TWQListBox *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text removed, the style draws just the background, selection and focus. The
        // text follows separately, because the style knows nothing of the tab stops.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // Only the left edge moves in. sizeHint adds the margin on both sides, so the text also
        // has room at its right end.
        const QRect textRect = opt.rect.adjusted(TWQListBox::TextMargin, 0, 0, 0);
        WQList::drawTabbedText(*painter, textRect, text, m_list->PixelTabStops(), m_list->CharWidth());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(option.font);
        const int width = WQList::tabbedTextWidth(text, metrics, m_list->PixelTabStops(), m_list->CharWidth());
        // The row height comes from the list and not from the text, which keeps rows equal and in
        // step with the heights the combo box and PageRows calculate.
        return {width + 2 * TWQListBox::TextMargin, m_list->ItemHeight()};
    }

private:
    TWQListBox *m_list;
};

} // namespace

// ---------------------------------------------------------------------------
// Accessible caption

TWQCaptionHolder::~TWQCaptionHolder()
{
    // The label belongs to the owner's parent, not to the owner, so it would outlive the owner if
    // it were not deleted here.
    delete m_label.data();
}

void TWQCaptionHolder::set(QWidget *owner, const QString &caption, const QList<QWidget *> &names)
{
    m_caption = caption;
    for (QWidget *widget : names)
        widget->setAccessibleName(caption);
    follow(owner);
}

// Keeps an empty-sized label beside the owner, with the owner as its buddy, so that accessibility
// tools find a caption where nothing is visible. Has to be called again whenever the owner gets a
// new parent; the widgets do so on ParentChange.
void TWQCaptionHolder::follow(QWidget *owner)
{
    // A splitter would take the static text for a pane of its own; there the
    // accessible name alone carries the caption.
    QWidget *parent = owner->parentWidget();
    // An empty caption creates no label, but a label that already exists is kept and its text
    // emptied.
    if (!parent || qobject_cast<QSplitter *>(parent) || (m_caption.isEmpty() && !m_label)) {
        delete m_label.data();
        return;
    }
    if (!m_label) {
        m_label = new QLabel(parent);
        // Plain text keeps a caption containing markup characters from being read as rich text.
        m_label->setTextFormat(Qt::PlainText);
    } else if (m_label->parentWidget() != parent) {
        m_label->setParent(parent);
    }
    m_label->setText(m_caption);
    m_label->setBuddy(owner);
    m_label->setGeometry(owner->x(), owner->y(), 0, 0);
    // A child added to a visible parent, or moved to another one, starts hidden and needs this
    // call.
    m_label->show();
}

// ---------------------------------------------------------------------------
// Item list

int TWQListItems::Count() const
{
    return m_list->count();
}

// Returns the full record as it was added, whereas DisplayText returns what the list shows of it.
// QListWidget::item gives null for an index out of range, and that serves as the bounds check here
// and in the methods below.
QString TWQListItems::Strings(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    if (!item)
        throw EWQListError(outOfBounds(index));
    return item->data(RecordRole).toString();
}

QString TWQListItems::DisplayText(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    if (!item)
        throw EWQListError(outOfBounds(index));
    return item->text();
}

QStringList TWQListItems::Records() const
{
    QStringList records;
    records.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        records.append(Strings(i));
    return records;
}

int TWQListItems::Add(const QString &record)
{
    return AddObject(record, nullptr);
}

int TWQListItems::AddObject(const QString &record, QObject *object)
{
    int index = -1;
    // In a sorted list the item may land anywhere, so the returned index is the one insertRecord
    // reports, not the end of the list.
    m_list->changing([&] { index = m_list->insertRecord(Count(), record, object); });
    return index;
}

void TWQListItems::AddStrings(const QStringList &records)
{
    // One changing call around the loop means at most one OnChange for the whole batch.
    m_list->changing([&] {
        for (const QString &record : records)
            m_list->insertRecord(Count(), record, nullptr);
    });
}

void TWQListItems::Insert(int index, const QString &record)
{
    InsertObject(index, record, nullptr);
}

void TWQListItems::InsertObject(int index, const QString &record, QObject *object)
{
    // An index equal to Count is allowed and appends. In a sorted list the index is still checked,
    // but the sort order then decides the place.
    if (index < 0 || index > Count())
        throw EWQListError(outOfBounds(index));
    m_list->changing([&] { m_list->insertRecord(index, record, object); });
}

// Replaces the record of an existing item. The item itself is reused, so the object attached to it
// stays.
void TWQListItems::Put(int index, const QString &record)
{
    QListWidgetItem *item = m_list->item(index);
    if (!item)
        throw EWQListError(outOfBounds(index));
    m_list->changing([&] {
        item->setData(RecordRole, record);
        item->setText(m_list->makeDisplay(record));
        if (m_list->m_sorted) {
            // The item moves to its sorted place and stays selected if it was.
            const bool wasSelected = item->isSelected();
            // The item is taken out before its place is sought, so that it is not compared with
            // itself at its old row. With "a", "c", "e" and row 0 changed to "d", the search runs
            // over "c", "e" and gives place 1.
            m_list->takeItem(index);
            const int place = m_list->sortedPlace(item->text());
            m_list->insertItem(place, item);
            if (wasSelected)
                m_list->setItemIndex(place);
        }
    });
}

void TWQListItems::Delete(int index)
{
    if (!m_list->item(index))
        throw EWQListError(outOfBounds(index));
    m_list->changing([&] {
        // The view would hand the selection on to a neighbour; a deleted
        // selected item leaves the list without a selection instead.
        if (m_list->ItemIndex() == index)
            m_list->selectionModel()->clear();
        // takeItem hands the item over to the caller, who has to delete it. The attached object is
        // left alone, since the item holds a mere pointer to it.
        delete m_list->takeItem(index);
    });
}

void TWQListItems::Clear()
{
    m_list->changing([&] { m_list->clear(); });
}

void TWQListItems::Assign(const QStringList &records)
{
    m_list->changing([&] {
        m_list->clear();
        for (const QString &record : records)
            m_list->insertRecord(Count(), record, nullptr);
    });
}

void TWQListItems::Assign(const TWQListItems &other)
{
    if (&other == this)
        return;
    // Records and objects are copied out before this list is cleared, so the source is read
    // completely while nothing has changed yet.
    QStringList records = other.Records();
    QList<QObject *> objects;
    for (int i = 0; i < other.Count(); ++i)
        objects.append(other.Objects(i));
    m_list->changing([&] {
        m_list->clear();
        for (int i = 0; i < records.size(); ++i)
            m_list->insertRecord(Count(), records.at(i), objects.at(i));
    });
}

// Compares display texts, not records, and ignores case. The first of several equal texts wins; -1
// means none.
int TWQListItems::IndexOf(const QString &text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (QString::compare(m_list->item(i)->text(), text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Compares pointers. Searching for null finds the first item that was added without an object.
int TWQListItems::IndexOfObject(const QObject *object) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Objects(i) == object)
            return i;
    }
    return -1;
}

QObject *TWQListItems::Objects(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    if (!item)
        throw EWQListError(outOfBounds(index));
    return item->data(ObjectRole).value<QObject *>();
}

void TWQListItems::PutObject(int index, QObject *object)
{
    QListWidgetItem *item = m_list->item(index);
    if (!item)
        throw EWQListError(outOfBounds(index));
    // Neither the text nor the selection changes, so there is no need for changing.
    item->setData(ObjectRole, QVariant::fromValue(object));
}

// ---------------------------------------------------------------------------
// List box

TWQListBox::TWQListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TWQListDelegate(this));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Sets the character width and the pixel tab stops, which the delegate needs for its first
    // drawing.
    fontChanged();

    m_tipTimer = new QTimer(this);
    m_tipTimer->setSingleShot(true);
    // The row is read when the timer fires, not when it starts, so the tip belongs to the row the
    // mouse is over by then.
    connect(m_tipTimer, &QTimer::timeout, this, [this] { showTipFor(m_hoverRow); });
    // Selections made by the view itself, such as by a mouse press, reach OnChange along this way;
    // those made in code go through changing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TWQListBox::checkIndexChange);
    connect(this, &QAbstractItemView::doubleClicked, this, &TWQListBox::OnDblClick);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TWQListBox::hideTip);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TWQListBox::hideTip);
}

TWQListBox::~TWQListBox()
{
    // The tip is shared between lists and may still refer to this one.
    hideTip();
}

// Runs f with OnChange held back and compares the index once at the end, so handlers do not see a
// half-changed list. Calls may nest: the inner check finds the count above zero and returns, and
// the outermost call reports. Hold lowers the count again even if f throws.
template <typename F> void TWQListBox::changing(F &&f)
{
    struct Hold {
        int &count;
        explicit Hold(int &c) : count(c) { ++count; }
        ~Hold() { --count; }
    };
    {
        Hold hold(m_holdChange);
        f();
    }
    checkIndexChange();
}

// Compares row numbers, not items. Inserting a record above a selected row 2 moves it to 3 and
// counts as a change; clearing and selecting the same row again within one changing call does not.
void TWQListBox::checkIndexChange()
{
    if (m_holdChange > 0)
        return;
    const int now = ItemIndex();
    if (now == m_lastIndex)
        return;
    // Stored before the event, so a handler that selects another row starts a fresh comparison.
    m_lastIndex = now;
    emit OnChange();
}

QString TWQListBox::makeDisplay(const QString &record) const
{
    const bool tabbed = !m_tabPositions.isEmpty() && m_tabPositions.first() > 0;
    return WQList::displayText(record, m_delimiter, m_pieces, tabbed);
}

// A binary search, so the list must already be in the same case-insensitive order. For "b" in "b",
// "B", "c" it steps from the range 0 to 3, to 2 to 3, to 2 to 2 and returns 2, behind both equal
// texts.
int TWQListBox::sortedPlace(const QString &display) const
{
    // After every item that sorts before or equal to display, so that items
    // with equal texts keep the order in which they came.
    int low = 0;
    int high = count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (QString::compare(item(mid)->text(), display, Qt::CaseInsensitive) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Callers wrap this in changing. The given index holds for an unsorted list only. The text has to
// be set before sortedPlace is asked, since that compares display texts.
int TWQListBox::insertRecord(int index, const QString &record, QObject *object)
{
    auto *newItem = new QListWidgetItem;
    newItem->setText(makeDisplay(record));
    newItem->setData(RecordRole, record);
    newItem->setData(ObjectRole, QVariant::fromValue(object));
    if (m_sorted)
        index = sortedPlace(newItem->text());
    insertItem(index, newItem);
    return index;
}

// Starts from the stored records, because the display text may contain only some of their pieces.
// Sorting follows, as it depends on the new texts.
void TWQListBox::rebuildDisplayTexts()
{
    changing([&] {
        for (int i = 0; i < count(); ++i)
            item(i)->setText(makeDisplay(item(i)->data(RecordRole).toString()));
        if (m_sorted)
            resort();
    });
}

// Must run inside changing, as both callers ensure: the list is emptied on the way, and the lost
// selection would otherwise be reported. The selected item is remembered by pointer because its
// row changes. A stable sort keeps items with equal texts in their previous order.
void TWQListBox::resort()
{
    QListWidgetItem *selected = ItemIndex() >= 0 ? item(ItemIndex()) : nullptr;
    QList<QListWidgetItem *> items;
    while (count() > 0)
        items.append(takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem *a, QListWidgetItem *b) {
        return QString::compare(a->text(), b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem *it : items)
        addItem(it);
    if (selected)
        setItemIndex(row(selected));
}

void TWQListBox::setPieces(const QString &pieces)
{
    m_pieces = WQList::parsePieceList(pieces);
    rebuildDisplayTexts();
}

void TWQListBox::setTabPositions(const QString &positions)
{
    m_tabPositions = WQList::parseTabPositions(positions); // throws and keeps the old ones
    m_pixelTabStops = WQList::pixelTabStops(m_tabPositions, m_tabPosInPixels, m_charWidth);
    // makeDisplay depends on whether the first position is above zero, so new positions can change
    // the texts as well as their places.
    rebuildDisplayTexts();
    viewport()->update();
}

void TWQListBox::setTabPosInPixels(bool inPixels)
{
    m_tabPosInPixels = inPixels;
    // The unit affects where the pieces are drawn but not the display texts, so recalculating the
    // stops and repainting is enough.
    m_pixelTabStops = WQList::pixelTabStops(m_tabPositions, m_tabPosInPixels, m_charWidth);
    viewport()->update();
}

void TWQListBox::setDelimiter(QChar delimiter)
{
    m_delimiter = delimiter;
    rebuildDisplayTexts();
}

void TWQListBox::setSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    // Set before resort. Switching sorting off leaves the items in the order they have.
    m_sorted = sorted;
    if (m_sorted)
        changing([&] { resort(); });
}

void TWQListBox::setItemTipEnable(bool enable)
{
    m_itemTipEnable = enable;
    if (!enable)
        hideTip();
}

int TWQListBox::ItemHeight() const
{
    // Zero means the height follows the font: a font height of 14 gives rows of 16 pixels.
    return m_itemHeight > 0 ? m_itemHeight : QFontMetrics(font()).height() + 2;
}

void TWQListBox::setItemHeight(int height)
{
    m_itemHeight = std::max(0, height);
    scheduleDelayedItemsLayout();
}

// Goes by the selection and not by the view's current row, since a row can be current without
// being selected.
int TWQListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TWQListBox::setItemIndex(int index)
{
    changing([&] {
        if (index >= 0 && index < count()) {
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(index));
        } else {
            // An index out of range is no error here but the way to deselect. Clearing the model
            // resets the current row too.
            selectionModel()->clear();
        }
    });
}

// Looks at the records, not at the display texts, so the key may be a piece that is not shown. The
// comparison is exact, including case. Without a match the selection stays as it is.
int TWQListBox::SelectByFirstPiece(const QString &key)
{
    for (int i = 0; i < count(); ++i) {
        if (Piece(item(i)->data(RecordRole).toString(), m_delimiter, 1) == key) {
            setItemIndex(i);
            return i;
        }
    }
    return -1;
}

int TWQListBox::FindPrefix(const QString &text) const
{
    // Every text starts with the empty string, so without this test empty input would match the
    // first row.
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TWQListBox::setCaption(const QString &caption)
{
    m_caption.set(this, caption, {this});
}

// One row less than fits, so that a row of the old page stays in view: 100 pixels at a height of
// 16 hold 6 rows and give a step of 5. The result is at least 1, or the page keys would stand
// still in a very low list.
int TWQListBox::PageRows() const
{
    const int rows = viewport()->height() / std::max(1, ItemHeight());
    return std::max(1, rows - 1);
}

// Returns whether the key is a movement key, not whether the selection moved; Up on the first row
// also returns true. The combo box calls this directly for its own keys.
bool TWQListBox::MoveByKey(int key)
{
    const int current = ItemIndex();
    int target = current;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        target = current - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - PageRows();
        break;
    case Qt::Key_PageDown:
        target = current + PageRows();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count() - 1;
        break;
    default:
        return false;
    }
    // Has to come before the clamp, whose upper bound would be -1 and so below the lower one.
    if (count() == 0)
        return true;
    // Targets beyond the ends stop there: Page Up from row 2 with a step of 5 gives -3 and becomes
    // 0. With no selection Up gives -2 and also ends at row 0.
    target = std::clamp(target, 0, count() - 1);
    setItemIndex(target);
    return true;
}

bool TWQListBox::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        m_caption.follow(this);
    return QListWidget::event(event);
}

void TWQListBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fontChanged();
    QListWidget::changeEvent(event);
}

// Tab positions that are not in pixels depend on the character width, so a new font needs new
// stops. Row heights may follow the font as well, hence the new layout.
void TWQListBox::fontChanged()
{
    m_charWidth = WQList::charWidth(font());
    m_pixelTabStops = WQList::pixelTabStops(m_tabPositions, m_tabPosInPixels, m_charWidth);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TWQListBox::keyPressEvent(QKeyEvent *event)
{
    hideTip();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && MoveByKey(event->key())) {
        if (hasFocus())
            showTipFor(ItemIndex());
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!plain)
            break;
        // The current row may be unselected, so it is selected first and OnClick handlers find it
        // in ItemIndex.
        if (currentRow() >= 0) {
            setItemIndex(currentRow());
            emit OnClick();
        }
        // Enter also belongs to the window (its default button).
        if (event->key() == Qt::Key_Space)
            event->accept();
        else
            event->ignore();
        return;
    default:
        break;
    }
    QListWidget::keyPressEvent(event);
}

void TWQListBox::mousePressEvent(QMouseEvent *event)
{
    hideTip();
    m_pressedRow = -1;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Other buttons and presses on empty space do not reach the base class, which would otherwise
    // change or clear the selection. Accepting the event keeps it from the parent widget.
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        event->accept();
        return;
    }
    m_pressedRow = index.row();
    QListWidget::mousePressEvent(event);
}

void TWQListBox::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    QListWidget::mouseReleaseEvent(event);
    // A click counts when the button is released over the row where it was pressed; dragging to
    // another row and letting go there sends nothing.
    if (event->button() == Qt::LeftButton && pressed >= 0 && indexAt(event->position().toPoint()).row() == pressed)
        emit OnClick();
}

void TWQListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void TWQListBox::mouseMoveEvent(QMouseEvent *event)
{
    QListWidget::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        return;
    const int row = indexAt(event->position().toPoint()).row();
    // Movement within the same row is ignored, so it neither restarts the delay nor shows the tip
    // again.
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    TItemTip *tip = TItemTip::Shared();
    if (row < 0) {
        hideTip();
    } else if ((tip->isVisible() && tip->List() == this) || !m_showHint) {
        showTipFor(row);
    } else {
        m_tipTimer->start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this));
    }
}

bool TWQListBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        // Forgetting the row makes a return to the same one count as new, so its tip can appear
        // again.
        m_hoverRow = -1;
        hideTip();
    }
    return QListWidget::viewportEvent(event);
}

void TWQListBox::focusOutEvent(QFocusEvent *event)
{
    hideTip();
    QListWidget::focusOutEvent(event);
}

// Called from the delay timer, from key handling and from the combo box, so the row may be out of
// date or -1 by now. Such calls are dropped, as are those for a hidden list or an inactive
// application.
void TWQListBox::showTipFor(int row)
{
    if (!m_itemTipEnable || row < 0 || row >= count() || !isVisible() ||
        QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    TItemTip::Shared()->ShowItem(this, row);
}

void TWQListBox::hideTip()
{
    // A waiting tip is cancelled too, or it would appear shortly after being hidden. The shared
    // tip itself is hidden only if it currently belongs to this list.
    if (m_tipTimer)
        m_tipTimer->stop();
    TItemTip *tip = TItemTip::Shared();
    if (tip->List() == this)
        tip->HideTip();
}
