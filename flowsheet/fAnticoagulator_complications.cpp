// The complications page of the Enter Information tab: the tally its boxes keep, the comment box, filing the
// complication with the visit or alone (which ends the program), cancelling it, and its menu item.
#include "flowsheet/fAnticoagulator.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

#include "broker/ErrorDisplay.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mComplications.h"
#include "flowsheet/mEntry.h"
#include "flowsheet/rCalls.h"
#include "ui_EnterInfoPage.h"
#include "ui_MainWindow.h"

namespace {

constexpr TComplicationBox kClickBoxes[] = {
    TComplicationBox::Hospitalization, TComplicationBox::Transfusion, TComplicationBox::Hemoglobin,
    TComplicationBox::CriticalArea,    TComplicationBox::Death,       TComplicationBox::OtherMajor,
    TComplicationBox::Minor,
};

int showMessage(const TMessage &m)
{
    return TopmostMessageBox(m.Text, m.Caption, m.Flags);
}

} // namespace

// The page's box for each kind of complication.
static QCheckBox *boxOf(const Ui::EnterInfoPage &page, TComplicationBox box)
{
    switch (box) {
    case TComplicationBox::Hospitalization:
        return page.ckbMCH;
    case TComplicationBox::Transfusion:
        return page.ckbMCtran;
    case TComplicationBox::Hemoglobin:
        return page.ckbMChgb;
    case TComplicationBox::CriticalArea:
        return page.ckbMCR;
    case TComplicationBox::Death:
        return page.ckbMCDeath;
    case TComplicationBox::OtherMajor:
        return page.ckbMCother;
    case TComplicationBox::Minor:
        return page.ckbMinorC;
    case TComplicationBox::Thrombotic:
        return page.ckbTT;
    }
    return nullptr;
}

void TfrmZavuruzoredaz::setupComplicationsArea()
{
    m_info->dtpComp->setDate(Today());
    // A box ticked by the program (the page's "&Cancel") runs its click
    // behaviour as a user's click does.
    for (TComplicationBox box : kClickBoxes)
        connect(boxOf(*m_info, box), &QCheckBox::toggled, lifetime(),
                [this, box](bool on) { ckbMCDeathClick(box, on); });
    connect(m_info->ckbTT, &QCheckBox::toggled, lifetime(), [this] { ckbTTClick(); });
    connect(m_info->ckbCC, &QCheckBox::toggled, lifetime(), [this] { ckbCCClick(); });
    connect(m_info->memMCother, &QPlainTextEdit::textChanged, lifetime(), [this] { memMCotherChange(); });
    connect(m_info->btnCCom, &QPushButton::clicked, lifetime(), [this] { btnCComClick(); });
    connect(m_info->btnFileC, &QPushButton::clicked, lifetime(),
            [this] { RunShowingErrors([this] { btnFileCClick(); }); });
    connect(m_info->btnXComp, &QPushButton::clicked, lifetime(), [this] { btnXCompClick(); });
    connect(m_ui->Complications1, &QAction::triggered, lifetime(), [this] { Complications1Click(); });
}

QString TfrmZavuruzoredaz::complications() const
{
    TComplicationMarks marks;
    for (std::size_t i = 0; i < ComplicationBoxCount; ++i)
        marks.Ticked[i] = boxOf(*m_info, static_cast<TComplicationBox>(i))->isChecked();
    marks.Comment = m_info->ckbCC->isChecked();
    marks.CommentLines = LinesOf(m_info->memMCother);
    return ComplicationText(marks);
}

QString TfrmZavuruzoredaz::complicationElement() const
{
    return ComplicationElement(m_state.ComplicationCode, m_info->dtpComp->date(), complications());
}

void TfrmZavuruzoredaz::ckbMCDeathClick(TComplicationBox box, bool ticked)
{
    const TComplicationToggle r =
        ToggleComplication(m_state.ComplicationCode, box, ticked, !LinesOf(m_info->memMCother).isEmpty());
    // The tally first: ticking "Complication Comment:" asks for it.
    m_state.ComplicationCode = r.Code;
    if (r.TickComment)
        m_info->ckbCC->setChecked(true);
    if (r.UntickComment)
        m_info->ckbCC->setChecked(false);
}

void TfrmZavuruzoredaz::ckbTTClick()
{
    ckbMCDeathClick(TComplicationBox::Thrombotic, m_info->ckbTT->isChecked());
}

void TfrmZavuruzoredaz::ckbCCClick()
{
    if (!m_info->ckbCC->isChecked()) {
        m_info->gbxComments->setVisible(false);
        return;
    }
    if (CommentAllowed(m_state.ComplicationCode)) {
        m_info->gbxComments->setVisible(true);
        m_info->memMCother->setFocus(Qt::OtherFocusReason);
        return;
    }
    showMessage(SelectComplicationMessage());
    m_info->ckbCC->setChecked(false);
}

// Each comment line becomes one "^"-piece of the filed text and of the
// report, so a "^" inside a line would split it.
void TfrmZavuruzoredaz::memMCotherChange()
{
    QTextDocument *doc = m_info->memMCother->document();
    QTextCursor found = doc->find(QStringLiteral("^"));
    if (found.isNull())
        return;
    QTextCursor edit(doc);
    edit.beginEditBlock();
    while (!found.isNull()) {
        found.removeSelectedText();
        found = doc->find(QStringLiteral("^"), found);
    }
    edit.endEditBlock();
}

void TfrmZavuruzoredaz::btnCComClick()
{
    switch (CheckComplicationFiling(m_state.ComplicationCode, m_info->dtpComp->date())) {
    case TComplicationFiling::FutureDate:
        showMessage(FutureComplicationMessage());
        return;
    case TComplicationFiling::NothingToFile:
        showMessage(NothingToFileOnCompletionMessage());
        return;
    case TComplicationFiling::File:
        // It stays on the page; the completion files it with the entry.
        ShowInfoPage(TInfoPage::EntryComplete);
        return;
    }
}

void TfrmZavuruzoredaz::btnFileCClick()
{
    const QDate date = m_info->dtpComp->date();
    switch (CheckComplicationFiling(m_state.ComplicationCode, date)) {
    case TComplicationFiling::FutureDate:
        showMessage(FutureComplicationMessage());
        return;
    case TComplicationFiling::NothingToFile:
        showMessage(NothingToFileAloneMessage());
        return;
    case TComplicationFiling::File:
        break;
    }
    if (showMessage(FileComplicationsOnlyQuestion()) != IDOK)
        return;
    const QString report = ComplicationReport(complications(), Today(), m_state.UserInitials);
    RpcLine("BLIX3 COMPENT", {m_state.PatientDFN, m_state.UserDUZ, QString::number(m_state.ComplicationCode), report,
                              FormatShortDate(date)});
    // Nothing else of the visit is filed and a pending note is left alone:
    // the program ends without its close handler.
    RpcLine("BLIX1 UNLOCK", {m_state.PatientDFN});
    m_recordLocked = false;
    EndProgram();
}

void TfrmZavuruzoredaz::btnXCompClick()
{
    // The tally first, so that unticking the boxes subtracts nothing.
    m_state.ComplicationCode = 0;
    for (std::size_t i = 0; i < ComplicationBoxCount; ++i)
        boxOf(*m_info, static_cast<TComplicationBox>(i))->setChecked(false);
    m_info->memMCother->clear();
    m_info->ckbCC->setChecked(false);
    ShowInfoPage(TInfoPage::EntryComplete);
}

void TfrmZavuruzoredaz::Complications1Click()
{
    showMainTab(m_ui->tsInfo, false);
    m_info->pcInfo->setCurrentWidget(m_info->tsComplications);
}
