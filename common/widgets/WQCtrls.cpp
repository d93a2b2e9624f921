// List controls: the item tip, the edit with a caption and the proportional panel.
#include "common/widgets/WQCtrls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#include "common/widgets/WQFnWidgets.h"

// ---------------------------------------------------------------------------
// Item tip

TItemTip::TItemTip(QWidget *parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

TItemTip *TItemTip::Shared()
{
    static QPointer<TItemTip> tip;
    if (!tip)
        tip = new TItemTip;
    return tip;
}

void TItemTip::ShowItem(TWQListBox *list, int row)
{
    QListWidgetItem *item = list ? list->item(row) : nullptr;
    const QRect rowRect = item ? list->visualItemRect(item) : QRect();
    if (!item || !rowRect.intersects(list->viewport()->rect())) {
        HideTip();
        return;
    }
    m_list = list;
    m_row = row;
    m_text = item->text();
    m_stops = list->PixelTabStops();
    m_charWidth = list->CharWidth();
    setFont(list->font());

    const QFontMetrics metrics(list->font());
    const int textWidth = WQList::tabbedTextWidth(m_text, metrics, m_stops, m_charWidth) + TWQListBox::TextMargin;
    int width = list->viewport()->width();
    if (textWidth > width)
        width = textWidth + 4;
    QPoint topLeft = list->viewport()->mapToGlobal(QPoint(0, rowRect.top()));
    if (const QScreen *screen = list->screen()) {
        const QRect work = screen->availableGeometry();
        if (width > work.width())
            topLeft.setX(work.left());
        else if (topLeft.x() + width > work.right() + 1)
            topLeft.setX(work.right() + 1 - width);
    }

    const QPalette &palette = list->palette();
    if (item->isSelected()) {
        m_background = palette.color(QPalette::Highlight);
        m_foreground = palette.color(QPalette::HighlightedText);
    } else {
        m_background = palette.color(QPalette::Base);
        m_foreground = palette.color(QPalette::WindowText);
    }
    setGeometry(QRect(topLeft, QSize(width, rowRect.height())));
    if (!isVisible())
        qApp->installEventFilter(this);
    show();
    update();
}

void TItemTip::HideTip()
{
    if (isVisible())
        qApp->removeEventFilter(this);
    hide();
    m_list = nullptr;
    m_row = -1;
}

bool TItemTip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::ApplicationDeactivate:
        HideTip();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TItemTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_foreground);
    painter.setFont(font());
    WQList::drawTabbedText(painter, rect().adjusted(TWQListBox::TextMargin, 0, 0, 0), m_text, m_stops, m_charWidth);
}

// ---------------------------------------------------------------------------
// Edit with a caption

TCaptionEdit::TCaptionEdit(QWidget *parent) : QLineEdit(parent) {}

void TCaptionEdit::setCaption(const QString &caption)
{
    m_caption.set(this, caption, {this});
}

bool TCaptionEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        m_caption.follow(this);
    return QLineEdit::event(event);
}

// ---------------------------------------------------------------------------
// Proportional panel

TWQAutoPanel::TWQAutoPanel(QWidget *parent) : QFrame(parent)
{
    // Form rescaling leaves the children's geometry to the panel.
    setProperty(KeepsChildrenInProportionProperty, true);
}

// The bounding rectangle of the child widgets, shown or not yet shown.
static QRect childBounds(const QWidget *panel)
{
    QRect bounds;
    for (QObject *object : panel->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow())
            bounds |= child->geometry();
    }
    return bounds;
}

QSize TWQAutoPanel::designSize() const
{
    // A panel nobody sized yet (one placed in a layout) has no size of its
    // own: take the size its children were laid out in, with the margins
    // they leave on the left and top repeated on the right and bottom.
    if (testAttribute(Qt::WA_Resized))
        return size();
    const QRect bounds = childBounds(this);
    if (bounds.isEmpty())
        return size();
    return {bounds.right() + 1 + std::max(0, bounds.left()), bounds.bottom() + 1 + std::max(0, bounds.top())};
}

void TWQAutoPanel::RecordProportions()
{
    RecordProportions(designSize());
}

void TWQAutoPanel::RecordProportions(const QSize &size)
{
    m_fractions.clear();
    m_recorded = false;
    // A panel given a Qt layout leaves its children to that layout.
    if (layout() || size.width() <= 0 || size.height() <= 0)
        return;
    recordChildren(this, size);
    m_recorded = true;
}

void TWQAutoPanel::recordChildren(QWidget *container, const QSize &size)
{
    const double width = size.width();
    const double height = size.height();
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        const QRect g = child->geometry();
        m_fractions.append({child, QRectF(g.x() / width, g.y() / height, g.width() / width, g.height() / height)});
        if (qobject_cast<QGroupBox *>(child))
            recordChildren(child, size);
    }
}

void TWQAutoPanel::ApplyProportions()
{
    if (!m_recorded || layout())
        return;
    const double width = this->width();
    const double height = this->height();
    for (const Fraction &fraction : std::as_const(m_fractions)) {
        QWidget *child = fraction.widget;
        if (!child)
            continue;
        const QRectF &f = fraction.rect;
        const int left = qRound(width * f.x());
        const int top = qRound(height * f.y());
        if (qobject_cast<QLabel *>(child))
            child->move(left, top);
        else
            child->setGeometry(left, top, qRound(width * f.width()), qRound(height * f.height()));
    }
}

void TWQAutoPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (!m_recorded && !layout() && !childBounds(this).isNull()) {
        const QSize old = event->oldSize();
        RecordProportions(old.width() > 0 && old.height() > 0 ? old : designSize());
    }
    ApplyProportions();
}

void TWQAutoPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!m_recorded && !layout() && !childBounds(this).isNull()) {
        RecordProportions();
        ApplyProportions();
    }
}
