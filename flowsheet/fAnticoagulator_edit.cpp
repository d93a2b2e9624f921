// The Flowsheet tab's edit mode: choosing a stored entry, correcting its date, INR, notice and comments, removing its
// complications or deleting it, each written to the server at once.
#include "flowsheet/fAnticoagulator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mEdit.h"
#include "flowsheet/mRecordLayouts.h"
#include "flowsheet/rCalls.h"
#include "ui_FlowsheetPage.h"

namespace {

const QString kEditMode = QStringLiteral("EDIT MODE");
const QString kActivityCaption = QStringLiteral("Anticoagulation Activity (in order of INR entry)");
constexpr int kEditWidth = 75;
constexpr int kEditCompleteWidth = 95;

} // namespace

void TfrmZavuruzoredaz::setupEditArea()
{
    m_gridPalette = m_flow->stgAC->palette();
    m_activityPalette = m_flow->lblACAct->palette();
    m_activityFilled = m_flow->lblACAct->autoFillBackground();
    connect(m_flow->btnEdit, &QPushButton::clicked, lifetime(), [this] { btnEditClick(); });
    connect(m_flow->ckbEditDel, &QCheckBox::toggled, lifetime(),
            [this](bool ticked) { ckbEditDelClick(m_flow->ckbEditDel, ticked); });
    connect(m_flow->ckbEditCompR, &QCheckBox::toggled, lifetime(),
            [this](bool ticked) { ckbEditDelClick(m_flow->ckbEditCompR, ticked); });
    connect(m_flow->btnEditOK, &QPushButton::clicked, lifetime(), [this] { btnEditOKClick(); });
    connect(m_flow->btnEditCan, &QPushButton::clicked, lifetime(), [this] { btnEditCanClick(); });
}

// "&Edit" turns edit mode on (the heading and the grid in yellow, the user
// told to choose a row); any other caption turns it off again.
void TfrmZavuruzoredaz::btnEditClick()
{
    QPushButton *button = m_flow->btnEdit;
    QLabel *heading = m_flow->lblACAct;
    QTableWidget *grid = m_flow->stgAC;
    if (button->text() == QLatin1String("&Edit")) {
        button->setText(QStringLiteral("Edit &Complete"));
        button->setToolTip(QStringLiteral("Edit Complete"));
        button->setMinimumWidth(kEditCompleteWidth);
        heading->setText(kEditMode);
        QPalette yellowOnBlack = heading->palette();
        yellowOnBlack.setColor(QPalette::Window, Qt::black);
        yellowOnBlack.setColor(QPalette::WindowText, Qt::yellow);
        heading->setPalette(yellowOnBlack);
        heading->setAutoFillBackground(true);
        QPalette yellow = m_gridPalette;
        yellow.setColor(QPalette::Base, Qt::yellow);
        yellow.setColor(QPalette::AlternateBase, Qt::yellow);
        // While a row is edited the grid is disabled: its text stays legible on yellow.
        yellow.setColor(QPalette::Disabled, QPalette::Base, Qt::yellow);
        yellow.setColor(QPalette::Disabled, QPalette::Text, QColor(0x40, 0x40, 0x40));
        grid->setPalette(yellow);
        TopmostMessageBox(QStringLiteral("Select row to edit any or all contents (including COMMENTS)."),
                          QStringLiteral("Select Row"), MB_ICONWARNING);
        return;
    }
    button->setText(QStringLiteral("&Edit"));
    button->setToolTip(QString());
    button->setMinimumWidth(kEditWidth);
    heading->setText(kActivityCaption);
    heading->setPalette(m_activityPalette);
    heading->setAutoFillBackground(m_activityFilled);
    grid->setPalette(m_gridPalette);
}

// The chosen row goes into the edit group: its values from the grid, its
// comments without the status line, which is kept apart until applying.
void TfrmZavuruzoredaz::LoadRowForEdit(int row)
{
    const int entry = row - 1;
    if (entry < 0 || entry >= m_state.FlowsheetLines.size())
        return;
    const TFlowsheetEntryLine line = ParseFlowsheetEntryLine(m_state.FlowsheetLines[entry]);
    EditRow = row;
    m_state.LatestEntryNumber = line.EntryNumber;
    EditEntryDate = line.Date;

    QTableWidget *grid = m_flow->stgAC;
    auto cell = [grid, entry](int column) {
        const QTableWidgetItem *item = grid->item(entry, column);
        return item ? item->text() : QString();
    };
    grid->setEnabled(false);
    m_flow->gbxEdit->setTitle(kEditMode + QStringLiteral(" - ") + cell(ColDate));
    if (const QDate date = ParseShortDate(cell(ColDate)); date.isValid())
        m_flow->dtpEdit->setDate(date);
    m_flow->edtEditINR->setText(cell(ColINR));
    m_flow->edtPN->setText(cell(ColPtNotice));
    m_flow->edtTWD->setText(cell(ColTWD));
    m_flow->gbxEdit->show();
    m_flow->dtpEdit->setFocus();

    const bool hasComplications =
        size_t(entry) < m_state.EntryComplications.size() && !m_state.EntryComplications[size_t(entry)].isEmpty();
    m_flow->ckbEditCompR->setVisible(hasComplications);

    const TEditComments comments = SplitEditComments(
        size_t(entry) < m_state.EntryComments.size() ? m_state.EntryComments[size_t(entry)] : QStringList());
    EditStatusLine = comments.StatusLine;
    CopyLines(comments.Lines, m_flow->memEDIT);
    const QString enteredBy =
        size_t(entry) < m_state.EntryEnteredBy.size() ? m_state.EntryEnteredBy[size_t(entry)] : QString();
    m_flow->lblEditDuz->setText(QStringLiteral("Entered by: ") + enteredBy);
}

// Asks, files the entry as edited ("BLIX1 LOG") and shows it so in the grid
// and its comments, then leaves edit mode.
bool TfrmZavuruzoredaz::btnEditOKClick()
{
    if (TopmostMessageBox(QStringLiteral("This will change the file NOW.  OK?"), QStringLiteral("Apply Changes"),
                          MB_ICONQUESTION | MB_YESNO) != IDYES)
        return false;
    const bool removeComplications = m_flow->ckbEditCompR->isChecked() && !m_flow->ckbEditCompR->isHidden();
    const TEditAction action = m_flow->ckbEditDel->isChecked() ? TEditAction::Delete
                               : removeComplications           ? TEditAction::RemoveComplications
                                                               : TEditAction::Edit;
    const QStringList lines = EditedCommentLines(LinesOf(m_flow->memEDIT), EditStatusLine, action, m_state.UserInitials,
                                                 QDateTime(Today(), QTime::currentTime()));
    TEntryEdit edit;
    edit.PatientDFN = m_state.PatientDFN;
    edit.EntryNumber = m_state.LatestEntryNumber;
    edit.Date = m_flow->dtpEdit->date();
    edit.INR = m_flow->edtEditINR->text();
    edit.PatientNotice = m_flow->edtPN->text();
    edit.TotalWeeklyDose = m_flow->edtTWD->text();
    edit.UserDUZ = m_state.UserDUZ;
    edit.CommentLines = lines;
    RpcLinesWithList("BLIX1 LOG", EntryEditList(edit), {removeComplications ? QStringLiteral("0") : QString()});

    const int entry = EditRow - 1;
    QTableWidget *grid = m_flow->stgAC;
    const QString values[] = {FormatShortDate(edit.Date), edit.INR, edit.PatientNotice, edit.TotalWeeklyDose};
    for (int column = ColDate; column <= ColTWD; ++column)
        if (QTableWidgetItem *item = grid->item(entry, column))
            item->setText(values[column]);
    if (entry >= 0 && entry < m_state.FlowsheetLines.size())
        m_state.FlowsheetLines[entry] = WithEntryDate(m_state.FlowsheetLines[entry], edit.Date);
    if (entry >= 0 && size_t(entry) < m_state.EntryComments.size())
        m_state.EntryComments[size_t(entry)] = lines;
    // The removed complications are gone from the row as well.
    if (removeComplications && entry >= 0) {
        if (size_t(entry) < m_state.EntryComplications.size())
            m_state.EntryComplications[size_t(entry)].clear();
        if (QTableWidgetItem *item = grid->item(entry, ColComp))
            item->setText(QString());
    }
    closeEditGroup();
    return true;
}

// A tick of "&Delete Entire Entry" asks first, then applies the entry with
// its stored date and nothing else; declined at either question, the group
// shows again what it showed before the tick.
void TfrmZavuruzoredaz::ckbEditDelClick(const QObject *box, bool ticked)
{
    if (box != m_flow->ckbEditDel || !ticked)
        return;
    if (TopmostMessageBox(
            QStringLiteral("This will delete the flow sheet entry associated with this specific date.  OK?"),
            QStringLiteral("Delete Flowsheet Entry"), MB_ICONQUESTION | MB_YESNO) != IDYES) {
        m_flow->ckbEditDel->setChecked(false);
        return;
    }
    const QDate shownDate = m_flow->dtpEdit->date();
    const QString shownINR = m_flow->edtEditINR->text();
    const QString shownNotice = m_flow->edtPN->text();
    const QString shownTWD = m_flow->edtTWD->text();
    const QStringList shownComments = LinesOf(m_flow->memEDIT);
    if (const QDate stored = ParseShortDate(EditEntryDate); stored.isValid())
        m_flow->dtpEdit->setDate(stored);
    m_flow->edtEditINR->clear();
    m_flow->edtPN->clear();
    m_flow->edtTWD->clear();
    m_flow->memEDIT->clear();
    if (!btnEditOKClick()) {
        m_flow->dtpEdit->setDate(shownDate);
        m_flow->edtEditINR->setText(shownINR);
        m_flow->edtPN->setText(shownNotice);
        m_flow->edtTWD->setText(shownTWD);
        CopyLines(shownComments, m_flow->memEDIT);
    }
    m_flow->ckbEditDel->setChecked(false);
}

void TfrmZavuruzoredaz::btnEditCanClick()
{
    closeEditGroup();
}

void TfrmZavuruzoredaz::closeEditGroup()
{
    if (m_flow->btnEdit->text() != QLatin1String("&Edit"))
        btnEditClick();
    m_flow->stgAC->setEnabled(true);
    m_flow->gbxEdit->setTitle(kEditMode);
    m_flow->edtEditINR->clear();
    m_flow->edtPN->clear();
    m_flow->edtTWD->clear();
    m_flow->memEDIT->clear();
    // The next row chosen starts without a removal ticked.
    m_flow->ckbEditCompR->setChecked(false);
    m_flow->gbxEdit->hide();
    // The focus stays on the tab rather than falling to the header's boxes.
    m_flow->stgAC->setFocus();
}
