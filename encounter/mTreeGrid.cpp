// The tree grid frame of the diagnosis lookup: its nodes, its hint area and how the hint area is arranged.
#include "encounter/mTreeGrid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "common/widgets/WQFnWidgets.h"
#include "ui_mTreeGrid.h"

namespace {

// Where a hint text may break: after these, and before these.
const QString BreakAfter = QStringLiteral("\"'),-./:;=?]}");
// The two quote characters stand in both lists, so a line may break on either side of them.
const QString BreakBefore = QStringLiteral("\"'([{");

} // namespace

// Column 0 holds the text that both the sort order and FindNode read, so it must stay in step with
// the term.
TLexTreeNode::TLexTreeNode(const TLexTermFields &fields) : QTreeWidgetItem(QTreeWidgetItem::UserType), m_fields(fields)
{
    setText(0, fields.Text);
}

bool TLexTreeNode::operator<(const QTreeWidgetItem &other) const
{
    // The same order as the built tree has, so letting the widget sort its items does not
    // rearrange them differently.
    return LexTermLess(text(0), other.text(0));
}

// One line of the hint area, put together by row() at each call. The widgets belong to the form,
// and shown is the state at the moment of the call.
struct TTreeGridFrame::Row {
    QWidget *panel;
    QLabel *caption;
    QPlainTextEdit *memo;
    bool shown;
};

TTreeGridFrame::TTreeGridFrame(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TTreeGridFrame>())
{
    m_ui->setupUi(this);

    QTreeWidget *tree = m_ui->tv;
    // Hot tracking, and the selection stays visible while the tree has no focus.
    tree->setMouseTracking(true);
    tree->setAttribute(Qt::WA_Hover);
    QPalette palette = tree->palette();
    // Copies the active selection colours over the inactive ones, so losing the focus does not
    // change how the selected term looks.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);

    // The memos show their text the way WrappedLineCount counts it: no margin,
    // in the hint panel's colours.
    for (QPlainTextEdit *memo : {m_ui->mmoDesc, m_ui->mmoCode, m_ui->mmoTargetCode}) {
        memo->document()->setDocumentMargin(0);
        QPalette memoPalette = memo->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            memoPalette.setColor(group, QPalette::Base, memoPalette.color(group, QPalette::Window));
        memo->setPalette(memoPalette);
    }

    // Selecting from code raises this signal as well, so a node picked by FindNode fills the hint
    // area without a further call.
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TTreeGridFrame::UpdateHint);
    // These panels can change size without the frame itself being resized, so their own resize
    // events are watched.
    m_ui->pnlTop->installEventFilter(this);
    m_ui->pnlHint->installEventFilter(this);
    ArrangeHint();
}

TTreeGridFrame::~TTreeGridFrame() = default;

QTreeWidget *TTreeGridFrame::tv() const
{
    return m_ui->tv;
}
QLabel *TTreeGridFrame::stTitle() const
{
    return m_ui->stTitle;
}
QWidget *TTreeGridFrame::pnlHint() const
{
    return m_ui->pnlHint;
}
QPlainTextEdit *TTreeGridFrame::mmoDesc() const
{
    return m_ui->mmoDesc;
}
QPlainTextEdit *TTreeGridFrame::mmoCode() const
{
    return m_ui->mmoCode;
}
QPlainTextEdit *TTreeGridFrame::mmoTargetCode() const
{
    return m_ui->mmoTargetCode;
}

void TTreeGridFrame::setShowDescription(bool show)
{
    // Only the layout follows at once. A row switched on here gets its text at the next
    // UpdateHint, which skips rows that are off.
    m_showDescription = show;
    ArrangeHint();
}
void TTreeGridFrame::setShowCode(bool show)
{
    m_showCode = show;
    ArrangeHint();
}
void TTreeGridFrame::setShowTargetCode(bool show)
{
    m_showTargetCode = show;
    ArrangeHint();
}
void TTreeGridFrame::setHorizSpace(int pixels)
{
    m_horizSpace = pixels;
    ArrangeHint();
}
void TTreeGridFrame::setVertSpace(int pixels)
{
    m_vertSpace = pixels;
    ArrangeHint();
}
QString TTreeGridFrame::CodeCaption() const
{
    return m_ui->pnlCodeSys->text();
}
void TTreeGridFrame::setCodeCaption(const QString &caption)
{
    // Holds until a term with a coding system is selected while the code row is on; UpdateHint
    // then writes that system's name here.
    m_ui->pnlCodeSys->setText(caption);
    ArrangeHint();
}
QString TTreeGridFrame::TargetCodeCaption() const
{
    return m_ui->pnlTargetCodeSys->text();
}
void TTreeGridFrame::setTargetCodeCaption(const QString &caption)
{
    m_ui->pnlTargetCodeSys->setText(caption);
    ArrangeHint();
}

void TTreeGridFrame::setTargetRowVisible(bool visible)
{
    // Works together with setShowTargetCode: the row appears only when both are on and it has
    // text.
    m_targetRowVisible = visible;
    ArrangeHint();
}

TLexTreeNode *TTreeGridFrame::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_ui->tv->selectedItems();
    // The cast is unchecked, so every item put into this tree must be a TLexTreeNode.
    return selected.isEmpty() ? nullptr : static_cast<TLexTreeNode *>(selected.first());
}

TLexTreeNode *TTreeGridFrame::FindNode(const QString &text)
{
    // Only the node's text is cut at " *", so a wanted text that still has such a tail matches
    // nothing.
    const QString wanted = text.toUpper();
    // Goes through the tree from top to bottom, children right after their parent, and the first
    // match wins. Collapsed branches are searched too.
    for (QTreeWidgetItemIterator it(m_ui->tv); *it != nullptr; ++it) {
        auto *node = static_cast<TLexTreeNode *>(*it);
        if (node->Fields().Placeholder || LexFindKey(node->text(0)) != wanted)
            continue;
        m_ui->tv->scrollToItem(node);
        m_ui->tv->setCurrentItem(node);
        node->setSelected(true);
        return node;
    }
    return nullptr;
}

void TTreeGridFrame::UpdateHint()
{
    const TLexTreeNode *node = SelectedNode();
    if (node == nullptr) {
        m_ui->mmoDesc->clear();
        m_ui->mmoCode->clear();
        m_ui->mmoTargetCode->clear();
    } else {
        // An empty value clears its memo: a term without a code of its own
        // must not show the code of the term selected before it.
        if (m_showDescription)
            m_ui->mmoDesc->setPlainText(node->Description());
        if (m_showCode) {
            // Without a coding system the former caption stays, while the code below it is still
            // replaced.
            if (!node->CodeSys().isEmpty())
                m_ui->pnlCodeSys->setText(node->CodeSys() + QStringLiteral(":  "));
            m_ui->mmoCode->setPlainText(node->Code());
        }
        if (m_showTargetCode)
            m_ui->mmoTargetCode->setPlainText(node->TargetCode());
    }
    ArrangeHint();
}

TTreeGridFrame::Row TTreeGridFrame::row(int index) const
{
    // The index is also the order from top to bottom. ArrangeHint relies on there being exactly
    // three rows.
    switch (index) {
    case 0:
        return {m_ui->pnlDesc, m_ui->pnlDescText, m_ui->mmoDesc, m_showDescription};
    case 1:
        return {m_ui->pnlCode, m_ui->pnlCodeSys, m_ui->mmoCode, m_showCode};
    default:
        return {m_ui->pnlTargetCode, m_ui->pnlTargetCodeSys, m_ui->mmoTargetCode,
                m_showTargetCode && m_targetRowVisible};
    }
}

int TTreeGridFrame::WrappedLineCount(const QPlainTextEdit *memo) const
{
    const QString text = memo->toPlainText();
    // Zero lines, not one, is what makes ArrangeHint fold the row away.
    if (text.isEmpty())
        return 0;
    // Counts at the memo's present width, so the memo must have its final width before this is
    // called.
    return int(WrapWordsToWidth(text, memo->width(), QFontMetrics(memo->font()), BreakAfter, BreakBefore).size());
}

void TTreeGridFrame::ArrangeHint()
{
    // Setting the panel's height below resizes it, and the event filter then calls this method
    // again. The guard ends that inner call.
    if (m_arranging)
        return;
    m_arranging = true;
    // All rows share the width of the widest shown caption plus the gap, so that their texts start
    // at the same x.
    int captionWidth = 0;
    for (int i = 0; i < 3; ++i) {
        const Row r = row(i);
        if (r.shown)
            captionWidth = std::max(captionWidth, TextWidthOfFont(font(), r.caption->text()) + m_horizSpace);
    }
    const int width = m_ui->pnlHint->width();
    int top = 0;
    for (int i = 0; i < 3; ++i) {
        const Row r = row(i);
        // A row that is switched off still takes one pixel, whereas a shown row without text takes
        // none.
        int height = 1;
        if (r.shown) {
            // The width has to be set before the lines are counted, since wrapping depends on it.
            // The height is settled only afterwards.
            r.memo->resize(std::max(0, width - captionWidth), r.memo->height());
            const int lines = WrappedLineCount(r.memo);
            const int lineHeight = TextHeightOfFont(font(), r.memo->toPlainText());
            // Three lines of 13 pixels with a spacing of 2 give 39 + 4 = 43; the spacing lies only
            // between lines.
            height = lines == 0 ? 0 : lines * lineHeight + (lines - 1) * m_vertSpace;
        }
        r.panel->setGeometry(0, top, width, height);
        r.caption->setGeometry(0, 0, captionWidth, height);
        r.memo->setGeometry(captionWidth, 0, std::max(0, width - captionWidth), height);
        r.panel->setVisible(r.shown && height > 0);
        top += height;
    }
    // With all three rows switched off this comes to 3 + 1 = 4 pixels.
    m_ui->pnlHint->setFixedHeight(top + 1);
    m_arranging = false;
}

void TTreeGridFrame::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Captions and line heights are measured in the frame's font, so a new font makes the old
    // layout wrong.
    if (event->type() == QEvent::FontChange)
        ArrangeHint();
}

bool TTreeGridFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_ui->pnlTop || watched == m_ui->pnlHint))
        ArrangeHint();
    // The event is passed on, so the panel still handles its own resize. Its width is already the
    // new one when the event arrives.
    return QWidget::eventFilter(watched, event);
}
