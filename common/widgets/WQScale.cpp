// Text measuring and wrapping, the default font, and the scaling of forms
// designed for one font to another.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QTreeView>

#include <cmath>
#include <cstdlib>

#include "common/widgets/WQFnWidgets.h"

#include <optional>

// Measures and wraps text, and resizes a form from its own font to the default one. The rescaling
// turns the ratio of the two fonts' character widths and heights into new sizes: rescale sizes the
// form, lets its children follow their anchors, scales them recursively through Rescaler, and
// changes the fonts last. Both public rescaling functions end in rescale and differ in whether
// children are scaled. The order inside it matters, because later steps measure against sizes and
// fonts that earlier steps set or left alone.
int TextWidthOfFont(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int TextHeightOfFont(const QFont &font, const QString &text)
{
    const int height = QFontMetrics(font).size(Qt::TextSingleLine, text).height();
    return MinOf(height, 255);
}

QStringList WrapWordsToWidth(const QString &text, int maxWidth, const QFontMetrics &metrics, const QString &breakAfter,
                             const QString &breakBefore)
{
    QStringList lines;
    for (const QString &word : SplitWords(text, breakAfter, breakBefore)) {
        if (lines.isEmpty()) {
            lines << word; // the first word opens the first line, wide or not
            continue;
        }
        const QString joined = lines.last() + QLatin1Char(' ') + word;
        // The joined line is measured as a whole, blank included. A word wider than maxWidth needs
        // no case of its own: joining a neighbour to it exceeds the limit as well, so both end up
        // on separate lines.
        if (metrics.horizontalAdvance(joined) > maxWidth)
            lines << word;
        else
            lines.last() = joined;
    }
    return lines;
}

QFont DefaultFormFont()
{
    const auto windows = QApplication::topLevelWidgets();
    // The first main window found decides, whether it is visible or not; with several of them the
    // choice follows the order of the list.
    for (QWidget *window : windows)
        if (qobject_cast<QMainWindow *>(window))
            return window->font();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

double AverageCharWidth(const QFont &font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Divided as a double to keep the fraction, since the scaling ratios would suffer from whole
    // pixels: 325 pixels give 6.25, not 6.
    return QFontMetrics(font).horizontalAdvance(letters) / 52.0;
}

int ScaleByRatio(int value, double newMeasure, double oldMeasure)
{
    // Besides avoiding a division by zero, this keeps a font without a usable measure from
    // shrinking sizes to nothing.
    if (oldMeasure == 0 || newMeasure == 0)
        return value;
    // With measures 6 and 7, a width of 100 becomes 116.67 + 0.5, truncated to 117.
    return static_cast<int>(value * newMeasure / oldMeasure + 0.5);
}

namespace {

// The font's character height in pixels, the measure the vertical scaling
// compares.
int pixelHeight(const QFont &font)
{
    // QFontInfo reports the size of the font really used, in pixels even when the font was given
    // in points, where QFont::pixelSize would return -1.
    return std::abs(QFontInfo(font).pixelSize());
}

} // namespace

int ScaleHorizontal(const QFont &oldFont, const QFont &newFont, int x)
{
    return ScaleByRatio(x, AverageCharWidth(newFont), AverageCharWidth(oldFont));
}

int ScaleVertical(const QFont &oldFont, const QFont &newFont, int y)
{
    return ScaleByRatio(y, pixelHeight(newFont), pixelHeight(oldFont));
}

QRect KeepInsideWorkArea(QRect rect, const QRect &workArea)
{
    // Moving comes before clipping, so a rectangle that fits keeps its size. In a work area from 0
    // to 99, one from 50 to 199 moves to -50..99, then to 0..149, and is clipped to 0..99: the top
    // edge wins over the bottom. The horizontal steps work the same way, favouring the left edge.
    if (rect.bottom() > workArea.bottom())
        rect.moveBottom(workArea.bottom());
    if (rect.top() < workArea.top())
        rect.moveTop(workArea.top());
    if (rect.bottom() > workArea.bottom())
        rect.setBottom(workArea.bottom());
    if (rect.right() > workArea.right())
        rect.moveRight(workArea.right());
    if (rect.left() < workArea.left())
        rect.moveLeft(workArea.left());
    if (rect.right() > workArea.right())
        rect.setRight(workArea.right());
    return rect;
}

QRect KeepInsideWorkArea(QRect rect)
{
    QScreen *screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    return KeepInsideWorkArea(rect, screen->availableGeometry());
}

namespace {
std::optional<bool> &screenReaderOverride()
{
    // One shared value, returned by reference so that the setter can write it and the query can
    // read it.
    static std::optional<bool> value;
    return value;
}
} // namespace

bool ScreenReaderActive()
{
    // Tests whether an answer is pinned, not what it is, so a pinned false also keeps the platform
    // from being asked.
    if (screenReaderOverride())
        return *screenReaderOverride();
    return QAccessible::isActive();
}

void SetScreenReaderActiveForTesting(std::optional<bool> active)
{
    screenReaderOverride() = active;
}

namespace {

struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
};

Anchors anchorsOf(const QWidget *widget)
{
    const QVariant value = widget->property(AnchorsProperty);
    // The defaults apply just when the property is missing. Once set, it decides every edge: "R"
    // alone also takes away the left and top anchors.
    if (!value.isValid())
        return {};
    const QString letters = value.toString().toUpper();
    return {letters.contains(QLatin1Char('L')), letters.contains(QLatin1Char('T')), letters.contains(QLatin1Char('R')),
            letters.contains(QLatin1Char('B'))};
}

// A font's size in the unit it was given in.
struct FontSize {
    bool points = true;
    double value = 0;
    // The unit is compared too, so 12 points and 12 pixels count as different sizes.
    bool operator==(const FontSize &) const = default;
};

FontSize sizeOf(const QFont &font)
{
    // A font given in pixels reports a point size of -1, which leads to the pixel branch.
    if (font.pointSizeF() > 0)
        return {true, font.pointSizeF()};
    return {false, static_cast<double>(font.pixelSize())};
}

void applySize(QFont &font, const FontSize &size)
{
    if (size.points)
        font.setPointSizeF(size.value);
    else
        font.setPixelSize(static_cast<int>(size.value));
}

// Widgets whose children are placed by something other than their own
// geometry: a layout, the widget itself, or a widget that asks to be left alone.
bool placesOwnChildren(const QWidget *widget)
{
    // This decides just who sets the children's geometry. Whether the rescaling goes on into them
    // is up to contentsOf, which still returns tab pages or the children of a widget with a
    // layout.
    return widget->layout() || qobject_cast<const QAbstractScrollArea *>(widget) ||
           qobject_cast<const QTabWidget *>(widget) || qobject_cast<const QSplitter *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QToolBox *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QTabBar *>(widget) || qobject_cast<const QMenuBar *>(widget) ||
           qobject_cast<const QToolBar *>(widget) || widget->property(KeepsChildrenInProportionProperty).toBool();
}

QList<QWidget *> directChildWidgets(const QWidget *widget)
{
    QList<QWidget *> children;
    // Child windows such as dialogs are left out, since their geometry is not relative to this
    // widget.
    for (QObject *child : widget->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            children << w;
    return children;
}

// The widgets below a container whose own contents the rescaling visits.
QList<QWidget *> contentsOf(QWidget *widget)
{
    // Pages are asked from the tab widget because they are not its direct children; those are its
    // internal parts.
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        QList<QWidget *> pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
        return pages;
    }
    if (auto *toolBox = qobject_cast<QToolBox *>(widget)) {
        QList<QWidget *> pages;
        for (int i = 0; i < toolBox->count(); ++i)
            pages << toolBox->widget(i);
        return pages;
    }
    // Must come before the QAbstractScrollArea test below, which a QScrollArea would also pass,
    // leaving its content unvisited.
    if (auto *scroll = qobject_cast<QScrollArea *>(widget))
        return scroll->widget() ? QList<QWidget *>{scroll->widget()} : QList<QWidget *>{};
    if (qobject_cast<QAbstractScrollArea *>(widget) || qobject_cast<QComboBox *>(widget) ||
        qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QLineEdit *>(widget))
        return {}; // their children are their own parts
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        QList<QWidget *> parts;
        for (int i = 0; i < splitter->count(); ++i)
            parts << splitter->widget(i);
        return parts;
    }
    // Fonts in such a widget still change, because changeFontSizes searches the whole form by
    // itself.
    if (widget->property(KeepsChildrenInProportionProperty).toBool())
        return {};
    return directChildWidgets(widget);
}

// Moves and sizes the children of a container placed by geometry after the
// container went from oldSize to newSize: each child keeps its distance to
// the edges it is anchored to.
void followAnchors(QWidget *container, const QSize &oldSize, const QSize &newSize)
{
    // Equal sizes end the recursion early, as there is no change to pass on.
    if (placesOwnChildren(container) || oldSize == newSize)
        return;
    const int dx = newSize.width() - oldSize.width();
    const int dy = newSize.height() - oldSize.height();
    for (QWidget *child : directChildWidgets(container)) {
        const Anchors a = anchorsOf(child);
        QRect g = child->geometry();
        // If the container grows by 20, a child anchored left and right becomes 20 wider and one
        // anchored right alone moves 20 to the right. Without a right anchor its horizontal place
        // and width stay as they are.
        if (a.right && a.left)
            g.setWidth(g.width() + dx);
        else if (a.right)
            g.translate(dx, 0);
        if (a.bottom && a.top)
            g.setHeight(g.height() + dy);
        else if (a.bottom)
            g.translate(0, dy);
        // Read before setGeometry, as the recursion needs the child's size from before the change.
        const QSize before = child->size();
        child->setGeometry(g);
        followAnchors(child, before, g.size());
    }
}

// Holds both fonts and their measures, computed once, so that a whole form is scaled by the same
// ratios even while its fonts change. scaleChildren and scaleControl call each other to walk down
// the widget tree.
class Rescaler {
public:
    Rescaler(const QFont &oldFont, const QFont &newFont) : m_old(oldFont), m_new(newFont) {}

    int h(int x) const { return ScaleByRatio(x, m_newWidth, m_oldWidth); }
    int v(int y) const { return ScaleByRatio(y, m_newHeight, m_oldHeight); }

    // Scales the children a container places by geometry, then visits the
    // contents of every child.
    void scaleChildren(QWidget *container) const
    {
        if (!placesOwnChildren(container)) {
            // The container must have its final size by now, with its children already moved by
            // followAnchors, because the distances to its right and bottom edges are measured from
            // that size.
            const int wc = container->width();
            const int hc = container->height();
            for (QWidget *child : directChildWidgets(container)) {
                const Anchors a = anchorsOf(child);
                const QRect g = child->geometry();
                // A child held at both edges has its margins scaled and takes the rest. At ratio
                // 1.5 in a container 300 wide, a child at 10 with width 280 has margins of 20 in
                // total, which become 30: it moves to 15 and gets width 270.
                const int width = a.left && a.right ? wc - h(wc - g.width()) : h(g.width());
                const int left = a.left ? h(g.left()) : wc - h(wc - g.left());
                const int height = a.top && a.bottom ? hc - v(hc - g.height()) : v(g.height());
                const int top = a.top ? v(g.top()) : hc - v(hc - g.top());
                const QSize before = child->size();
                child->setGeometry(left, top, width, height);
                // The grandchildren first follow their parent's new size; the loop at the end then
                // scales them against it.
                followAnchors(child, before, child->size());
            }
        }
        // With widgetResizable set, the scroll area sizes its content itself, so a size given here
        // would not last.
        if (auto *scroll = qobject_cast<QScrollArea *>(container);
            scroll && scroll->widget() && !scroll->widgetResizable()) {
            // The content widget's size is the scroll range.
            QWidget *content = scroll->widget();
            const QSize before = content->size();
            content->resize(h(before.width()), v(before.height()));
            followAnchors(content, before, content->size());
        }
        for (QWidget *child : contentsOf(container))
            scaleControl(child);
    }

    void scaleControl(QWidget *widget) const
    {
        if (auto *tree = qobject_cast<QTreeView *>(widget)) {
            scaleSections(tree->header());
        } else if (auto *table = qobject_cast<QTableView *>(widget)) {
            // Derived from the new font alone, not scaled from the old row height: 13 pixels give
            // rows of 19, as the division truncates.
            table->verticalHeader()->setDefaultSectionSize(pixelHeight(m_new) * 3 / 2);
        }
        // List and combo items take their height from the font, so they follow
        // the font change without help.
        scaleChildren(widget);
    }

    // Columns the user or the program sized; stretching and fitted columns
    // are sized by the view itself.
    void scaleSections(QHeaderView *header) const
    {
        for (int i = 0; i < header->count(); ++i) {
            const auto mode = header->sectionResizeMode(i);
            if (mode == QHeaderView::Interactive || mode == QHeaderView::Fixed)
                header->resizeSection(i, h(header->sectionSize(i)));
        }
    }

    // Every control whose own font has the old size takes the new size; the
    // others inherit it from the form.
    void changeFontSizes(QWidget *form) const
    {
        const FontSize oldSize = sizeOf(m_old);
        const FontSize newSize = sizeOf(m_new);
        // Widths and heights may still have been scaled, since fonts of equal size can differ in
        // their measures.
        if (oldSize == newSize)
            return;
        const auto widgets = form->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!(sizeOf(widget->font()) == oldSize))
                continue;
            // Without its own font a widget inherits the form's, which rescale sets later. Calling
            // setFont here would fix its size and cut it off from later changes of the form's
            // font.
            if (widget->testAttribute(Qt::WA_SetFont)) {
                QFont font = widget->font();
                applySize(font, newSize);
                widget->setFont(font);
            }
            // Outside the test above on purpose: the characters in a rich text can carry their own
            // sizes, which a change of the widget's font does not reach.
            if (auto *rich = qobject_cast<QTextEdit *>(widget))
                applyToAllText(rich, newSize);
        }
    }

    // Brings the whole document to one size, including runs that had a different one, while
    // family, bold and other attributes stay.
    static void applyToAllText(QTextEdit *edit, const FontSize &size)
    {
        QFont defaultFont = edit->document()->defaultFont();
        applySize(defaultFont, size);
        edit->document()->setDefaultFont(defaultFont);
        QFont sized;
        applySize(sized, size);
        QTextCharFormat format;
        // Takes over just the properties set on sized, here its size. The full font would
        // overwrite the family and weight of the text.
        format.setFont(sized, QTextCharFormat::FontPropertiesSpecifiedOnly);
        const QTextCursor kept = edit->textCursor();
        // A second cursor makes the selection, so the user's own cursor and selection are not
        // disturbed.
        QTextCursor all(edit->document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
        edit->setTextCursor(kept);
        // Text typed next takes the current format, which needs the new size as well.
        QTextCharFormat typing = edit->currentCharFormat();
        typing.merge(format);
        edit->setCurrentCharFormat(typing);
    }

    // The fonts must stay declared before the measures: members are initialised in declaration
    // order, and the measures are computed from them.
    const QFont m_old;
    const QFont m_new;
    const double m_oldWidth = AverageCharWidth(m_old);
    const double m_newWidth = AverageCharWidth(m_new);
    const int m_oldHeight = pixelHeight(m_old);
    const int m_newHeight = pixelHeight(m_new);
};

// Holds back the form's own resize handling while the form is rescaled, and
// delivers one resize event afterwards. Layouts still see every resize.
class ResizeHold : public QObject {
public:
    // Keeps the size from before the rescaling, which the closing event reports as the old size.
    // The form must outlive this object.
    explicit ResizeHold(QWidget *form) : m_form(form), m_size(form->size()) { form->installEventFilter(this); }
    ~ResizeHold() override
    {
        // The filter goes first, otherwise it would swallow the event sent below. That event is
        // sent even if the size did not change.
        m_form->removeEventFilter(this);
        QResizeEvent event(m_form->size(), m_size);
        QCoreApplication::sendEvent(m_form, &event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return watched == m_form && event->type() == QEvent::Resize;
    }

private:
    QWidget *m_form;
    QSize m_size;
};

enum class ChildScaling { ByAnchors, None };

void rescale(QWidget *form, ChildScaling childScaling)
{
    if (!form)
        return;
    // Both fonts are read before anything changes. If DefaultFormFont finds the form itself, they
    // are equal and the ratios are 1.
    const Rescaler scaler(form->font(), DefaultFormFont());
    {
        // Lives until the end of this block, so the form's resize handler runs once, after
        // children and fonts are finished.
        const ResizeHold hold(form);
        const QSize before = form->size();
        QRect bounds(form->geometry().topLeft(), QSize(scaler.h(before.width()), scaler.v(before.height())));
        if (form->isWindow() && !form->isVisible() && !form->testAttribute(Qt::WA_Moved)) {
            // A window not yet placed keeps only its new size, so the window
            // system can still centre it on its owner when it is shown.
            form->resize(bounds.size());
        } else {
            // A form inside another widget has coordinates relative to its parent, which cannot be
            // compared with the screen's work area.
            if (form->isWindow())
                bounds = KeepInsideWorkArea(bounds);
            form->setGeometry(bounds);
        }
        if (childScaling == ChildScaling::ByAnchors) {
            // Anchors come first, then scaling. If the form grows from 200 to 300 at ratio 1.5, a
            // right-anchored child at 150 with width 40 first moves to 250, then to 300 - 75 = 225
            // with width 60, so its right margin of 10 becomes 15. The form's real size is used
            // because the work area or size limits may have changed the planned one.
            followAnchors(form, before, form->size());
            scaler.scaleChildren(form);
        }
        // Must run while the form has its old font: a rich text edit that inherits the font is
        // recognised by still reporting the old size.
        scaler.changeFontSizes(form);
        QFont font = form->font();
        // Takes over just the size; the form keeps its own family and style. Widgets that inherit
        // the font follow through setFont.
        applySize(font, sizeOf(scaler.m_new));
        form->setFont(font);
    }
}

} // namespace

void RescaleFormToFont(QWidget *form)
{
    rescale(form, ChildScaling::ByAnchors);
}

void RescaleAnchoredFormToFont(QWidget *form)
{
    // Skips the walk through the children altogether, so list columns and grid rows keep their
    // sizes too.
    rescale(form, ChildScaling::None);
}
