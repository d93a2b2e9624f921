// The "Lookup Diagnosis" dialog: its searches, its tree of terms, its default-button rules and the chosen result.
#include "encounter/fDovraLex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

#include "broker/ErrorDisplay.h"
#include "common/MessageBox.h"
#include "common/widgets/WQFnWidgets.h"
#include "encounter/mLexicon.h"
#include "encounter/mTreeGrid.h"
#include "encounter/rLexicon.h"
#include "ui_fDovraLex.h"

namespace {

// The wait cursor while the server searches, put back whichever way the
// search ends.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so a search started inside another search pushes and
    // pops its own entry. Each construction must be matched by exactly one destruction, hence no
    // copying.
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Pixels added to the widest term when the dialog is fitted to the terms.
constexpr int TermWidthSlack = 30;
// The inner margins of the dialog's list area, left and right.
constexpr int ListMargin = 11;

// Works depth first: a node is attached before its children are added, and from then on its parent
// item or the tree owns it. A null parent means top level, and the tree argument is used only in
// that case.
void addNodes(QTreeWidgetItem *parent, QTreeWidget *tree, const std::vector<TLexTreeItem> &items)
{
    for (const TLexTreeItem &item : items) {
        auto *node = new TLexTreeNode(item.Fields);
        if (parent != nullptr)
            parent->addChild(node);
        else
            tree->addTopLevelItem(node);
        addNodes(node, tree, item.Children);
    }
}

} // namespace

// Runs the lookup modally. The lookup kind must be set before exec(), because the first show reads
// it, and the result is copied out before the dialog is destroyed. Anything but an accepted term
// gives an empty string.
QString LookupDiagnosis(bool UseICD10, double visitDate, QWidget *parent)
{
    auto dialog = std::make_unique<TfrmDovraLex>(parent != nullptr ? parent->window() : nullptr);
    RescaleAnchoredFormToFont(dialog.get());
    dialog->SetDiagnosisLookup(UseICD10, visitDate);
    dialog->exec();
    return dialog->ResultText();
}

TfrmDovraLex::TfrmDovraLex(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmDovraLex>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The lookup decides which button answers Enter; no button takes that
    // role by getting the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    m_ui->lblSelect->setVisible(false);
    m_ui->cmdExtendedSearch->setVisible(false);
    m_ui->cmdExtendedSearch->setEnabled(false);
    m_ui->cmdOK->setEnabled(false);

    QTreeWidget *tree = m_ui->tgfLex->tv();
    // Qt does not support exceptions that escape from a slot, so handlers that can reach the
    // server go through RunShowingErrors. The handlers connected without it only touch widgets and
    // the stored result.
    const auto guarded = [](auto handler) { return [handler] { RunShowingErrors(handler); }; };
    connect(m_ui->txtSearch, &QLineEdit::textChanged, this, guarded([this] { txtSearchChange(); }));
    connect(m_ui->cmdSearch, &QPushButton::clicked, this, guarded([this] { cmdSearchClick(); }));
    connect(m_ui->cmdExtendedSearch, &QPushButton::clicked, this, guarded([this] { cmdExtendedSearchClick(); }));
    connect(m_ui->cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOKClick(); }));
    connect(m_ui->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { tgfLextvChange(); });
    connect(tree, &QTreeWidget::itemClicked, this, [this] { tgfLextvClick(); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, guarded([this] { tgfLextvDblClick(); }));
    connect(tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { RunShowingErrors([this, item] { tgfLextvExpanding(item); }); });
    // Focus events arrive at the tree itself but tooltip events at its viewport, so eventFilter
    // has to watch both.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    FormCreate();
}

TfrmDovraLex::~TfrmDovraLex() = default;

TTreeGridFrame *TfrmDovraLex::tgfLex() const
{
    return m_ui->tgfLex;
}

void TfrmDovraLex::FormCreate()
{
    m_result.clear();
    m_extendedSearch = false;
    RescaleFormToFont(this);
}

// Must follow the constructor, whose FormCreate turns the extended flag off. With UseICD10 the
// flag set here stays on, since every later reset is skipped in that mode, so all those searches
// are extended. Otherwise cmdSearchClick turns it off before searching.
void TfrmDovraLex::SetDiagnosisLookup(bool UseICD10, double visitDate)
{
    setWindowTitle(QStringLiteral("Lookup Diagnosis"));
    m_ui->lblSearch->setText(QStringLiteral("Search for Diagnosis:"));
    m_visitDate = visitDate;
    m_UseICD10 = UseICD10;
    m_codingSystem = LexCodingSystem(UseICD10);
    const QString name = LexCodingSystemName(UseICD10);
    m_ui->cmdExtendedSearch->setToolTip(QStringLiteral("Search ") + name + QStringLiteral(" Diagnoses..."));
    m_ui->tgfLex->setTargetCodeCaption(name + QStringLiteral(":  "));
    m_extendedSearch = true;
}

void TfrmDovraLex::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come more than once for the same dialog. Running FormShow again would wipe
    // the search text and refit the window.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmDovraLex::FormShow()
{
    TTreeGridFrame *frame = m_ui->tgfLex;
    frame->setShowCode(true);
    frame->setShowTargetCode(!m_UseICD10);
    frame->setShowDescription(true);
    frame->setHorizSpace(8);
    frame->setVertSpace(4);
    m_ui->txtSearch->clear();
    FitWidth();
    m_ui->txtSearch->setFocus();
}

void TfrmDovraLex::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TfrmDovraLex::FormClose()
{
    // Closing by the title bar is a Cancel (QDialog rejects); LookupDiagnosis
    // frees the dialog once it has read the result.
}

// Cancel, Escape and the title bar all end here, so a cancelled lookup leaves no result behind.
void TfrmDovraLex::reject()
{
    m_result.clear();
    QDialog::reject();
}

QWidget *TfrmDovraLex::ownerWindow() const
{
    return parentWidget() != nullptr ? parentWidget()->window() : nullptr;
}

void TfrmDovraLex::setDefaultButton(QPushButton *button)
{
    for (QPushButton *b : {m_ui->cmdSearch, m_ui->cmdOK, m_ui->cmdCancel, m_ui->cmdExtendedSearch})
        b->setDefault(b == button);
}

// Enabling without makeDefault leaves the default button as it is. Disabling takes the default
// role from OK but gives it to no other button, so a caller that wants one must call
// setDefaultButton afterwards.
void TfrmDovraLex::enableOK(bool enabled, bool makeDefault)
{
    m_ui->cmdOK->setEnabled(enabled);
    if (makeDefault)
        setDefaultButton(m_ui->cmdOK);
    else if (!enabled)
        m_ui->cmdOK->setDefault(false);
}

bool TfrmDovraLex::realTermSelected() const
{
    const TLexTreeNode *node = m_ui->tgfLex->SelectedNode();
    return node != nullptr && node->Fields().IsRealTerm();
}

// Measures every term, including those under collapsed nodes, and centres the dialog over its
// owner, or on the screen without one. For a widest term of 400, a minimum width of 300 and an
// owner 800 wide: 400 + 30 = 430, plus 22 for the margins gives 452, and the left edge lies (800 -
// 452) / 2 = 174 from the owner's. The vertical position is kept.
void TfrmDovraLex::FitWidth()
{
    int widest = 0;
    for (QTreeWidgetItemIterator it(m_ui->tgfLex->tv()); *it != nullptr; ++it)
        widest = std::max(widest, TextWidthOfFont(font(), (*it)->text(0)));
    const int fitted = std::max(widest + TermWidthSlack, minimumWidth());
    const QWidget *owner = ownerWindow();
    const QRect area = owner != nullptr      ? owner->geometry()
                       : screen() != nullptr ? screen()->availableGeometry()
                                             : QRect(0, 0, fitted, height());
    resize(std::min(fitted, area.width()) + 2 * ListMargin, height());
    move(area.x() + (area.width() - width()) / 2, y());
}

void TfrmDovraLex::ClearTree()
{
    QTreeWidget *tree = m_ui->tgfLex->tv();
    // Deselecting first runs tgfLextvChange while the items still exist, which turns OK off.
    tree->clearSelection();
    tree->clear();
}

// Results belong to the text that found them, so an edit drops them and makes Enter search again.
// The refit is skipped when the tree is already empty, as on most keystrokes.
void TfrmDovraLex::txtSearchChange()
{
    setDefaultButton(m_ui->cmdSearch);
    m_ui->cmdExtendedSearch->setEnabled(false);
    m_ui->cmdExtendedSearch->setVisible(false);
    if (!m_UseICD10)
        m_extendedSearch = false;
    if (m_ui->tgfLex->tv()->topLevelItemCount() > 0) {
        ClearTree();
        FitWidth();
    }
}

void TfrmDovraLex::cmdSearchClick()
{
    if (!m_UseICD10)
        m_extendedSearch = false;
    m_ui->tgfLex->setTargetRowVisible(true);
    RunSearch();
}

// RunSearch reads the flag on entry, so it must be set before the call and may be reset after it.
// RunSearch also calls this itself when a plain search finds nothing.
void TfrmDovraLex::cmdExtendedSearchClick()
{
    m_extendedSearch = true;
    RunSearch();
    m_ui->cmdExtendedSearch->setEnabled(false);
    m_ui->cmdExtendedSearch->setVisible(false);
    if (!m_UseICD10)
        m_extendedSearch = false;
}

void TfrmDovraLex::RunSearch()
{
    const QString text = m_ui->txtSearch->text();
    if (text.isEmpty()) {
        TopmostMessageBox(QStringLiteral("Enter a term to search for, then click \"SEARCH\""),
                          QStringLiteral("Information"), MB_ICONINFORMATION);
        return;
    }
    // Kept as a local because the nested extended search below can reset the member, while the
    // later steps must still follow the mode this run began with.
    const bool extended = m_extendedSearch;
    const QString kind = LexSearchKind(extended, m_UseICD10);
    const WaitCursor cursor;
    m_ui->lblStatus->setText(LexSearchingStatus(kind));

    const QString search = text.toUpper();
    // The count is asked for first, so a term that is too common never starts the full search.
    // Exactly LexMaxMatches is still accepted.
    const qint64 count = LexFrequencyValue(LexiconFrequency(search));
    if (count > LexMaxMatches) {
        TopmostMessageBox(LexTooManyText(search, count), QStringLiteral("Refine Search"), MB_ICONINFORMATION);
        m_ui->lblStatus->clear();
        return;
    }

    const QStringList lines = LexiconSearch(search, m_visitDate, extended, m_UseICD10);
    QTreeWidget *tree = m_ui->tgfLex->tv();
    if (!LexiconNoMatch(lines)) {
        m_ui->lblStatus->setText(LexMatchesStatus(int(lines.size()), extended, kind));
        FillTree(lines);
        FitWidth();
        m_ui->lblSelect->setVisible(true);
        tree->setEnabled(true);
        tree->setFocus();
        if (m_ui->tgfLex->FindNode(search) != nullptr)
            tree->setFocus();
        else
            tree->clearSelection();
        // The wider search is offered only after a plain one, and not for a number.
        if (!extended && !isNumeric(text)) {
            m_ui->cmdExtendedSearch->setVisible(true);
            m_ui->cmdExtendedSearch->setEnabled(true);
        }
        // With the focus in the tree, Enter should not repeat the search. OK becomes the default
        // once a real term is selected.
        m_ui->cmdSearch->setDefault(false);
    } else {
        m_ui->lblStatus->setText(LexMatchesStatus(0, extended, kind));
        m_ui->lblSelect->setVisible(false);
        m_ui->txtSearch->setFocus();
        m_ui->txtSearch->selectAll();
        enableOK(false, false);
        tree->setEnabled(false);
        ClearTree();
        setDefaultButton(m_ui->cmdSearch);
        // Comes last in this branch because the nested run sets the status, tree and buttons anew.
        // It goes one level deep at most: the nested run is extended and so does not come back
        // here.
        if (!extended)
            cmdExtendedSearchClick();
    }
    // cmdSearchClick shows this row again before the next search.
    if (extended)
        m_ui->tgfLex->setTargetRowVisible(false);
}

void TfrmDovraLex::FillTree(const QStringList &lines)
{
    ClearTree();
    addNodes(nullptr, m_ui->tgfLex->tv(), BuildLexiconTree(lines));
}

// Also runs when the tree is emptied, so OK follows the selection without the callers having to
// disable it.
void TfrmDovraLex::tgfLextvChange()
{
    m_ui->tgfLex->UpdateHint();
    const bool real = realTermSelected();
    enableOK(real, real);
}

// Clicking the item that is already selected raises no selection change, so OK is made the default
// again here.
void TfrmDovraLex::tgfLextvClick()
{
    if (realTermSelected())
        enableOK(true, true);
}

void TfrmDovraLex::tgfLextvDblClick()
{
    tgfLextvClick();
    if (realTermSelected())
        cmdOKClick();
}

// Gaining or losing focus refreshes only whether OK is enabled; the default button stays as it
// was.
void TfrmDovraLex::tgfLextvEnter()
{
    m_ui->cmdOK->setEnabled(realTermSelected());
}

void TfrmDovraLex::tgfLextvExit()
{
    m_ui->cmdOK->setEnabled(realTermSelected());
}

void TfrmDovraLex::tgfLextvExpanding(QTreeWidgetItem *item)
{
    // The cast holds because addNodes creates every item in this tree as a TLexTreeNode.
    auto *node = static_cast<TLexTreeNode *>(item);
    if (node == nullptr || !node->Fields().IsCategory())
        return;
    const WaitCursor cursor;
    // Each expansion of a category searches again by its code, always extended. The search runs
    // before the old children are removed, so they survive if it throws.
    const QStringList lines = LexiconSearch(node->Code(), m_visitDate, true, m_UseICD10);
    // takeChildren hands over ownership, so the old nodes must be deleted here. Replacing them
    // keeps a second expansion from listing terms twice.
    qDeleteAll(node->takeChildren());
    QTreeWidget *tree = m_ui->tgfLex->tv();
    addNodes(node, tree, BuildLexiconChildren(lines));
    tree->sortItems(0, Qt::AscendingOrder);
}

bool TfrmDovraLex::tgfLextvHint(QTreeWidgetItem *item) const
{
    const QTreeWidget *tree = m_ui->tgfLex->tv();
    // A term needs a tooltip once its text is at least as wide as the tree: 300 pixels in a 300
    // pixel tree counts, 299 does not.
    return item != nullptr && TextWidthOfFont(tree->font(), item->text(0)) >= tree->width();
}

bool TfrmDovraLex::isNumeric(const QString &text) const
{
    const QString separator = QLocale().decimalPoint();
    // The leading :: is needed, since the plain name would call this member again without end.
    return ::isNumeric(text, separator.isEmpty() ? QChar(u'.') : separator.front());
}

void TfrmDovraLex::cmdOKClick()
{
    const TLexTreeNode *node = m_ui->tgfLex->SelectedNode();
    if (node == nullptr || !node->Fields().IsRealTerm())
        return;
    // The code lookup is passed as a callback that uses the visit date. If it throws, accept() is
    // not reached and the dialog stays open.
    m_result = LexResultText(node->Fields(), [this](int lexIEN) { return LexiconCode(lexIEN, m_visitDate); });
    accept();
}

void TfrmDovraLex::cmdCancelClick()
{
    reject();
}

bool TfrmDovraLex::eventFilter(QObject *watched, QEvent *event)
{
    QTreeWidget *tree = m_ui->tgfLex->tv();
    if (watched == tree && event->type() == QEvent::FocusIn)
        tgfLextvEnter();
    else if (watched == tree && event->type() == QEvent::FocusOut)
        tgfLextvExit();
    else if (watched == tree->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QTreeWidgetItem *item = tree->itemAt(help->pos());
        if (tgfLextvHint(item))
            QToolTip::showText(help->globalPos(), item->text(0), tree->viewport());
        else
            QToolTip::hideText();
        // Returning true stops the view's own tooltip handling, while focus events are only
        // observed and pass on.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
