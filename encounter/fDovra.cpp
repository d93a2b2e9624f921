// The "Service Connection" window of the encounter, and the asking and filing of a visit's encounter.
#include "encounter/fDovra.h"

#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>

#include "common/MessageBox.h"
#include "common/widgets/WQFnWidgets.h"
#include "encounter/mVisitRelated.h"
#include "encounter/mVisitRules.h"
#include "encounter/rEncounter.h"
#include "ui_fDovra.h"

TfrmDovra::TfrmDovra(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TfrmDovra>())
{
    m_ui->setupUi(this);

    // The service connection text reads as part of the window, not as an
    // edit: button-face background, no border.
    QPalette palette = m_ui->memSvcConn->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
    m_ui->memSvcConn->setPalette(palette);
    m_ui->memSvcConn->installEventFilter(this);

    // A fixed dialog: the designed size, or larger when the texts need it.
    setFixedSize(size().expandedTo(minimumSizeHint()));

    connect(m_ui->btnOK, &QPushButton::clicked, this, &TfrmDovra::btnOKClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmDovra::reject);
}

TfrmDovra::~TfrmDovra() = default;

TfraVisitRelated *TfrmDovra::fraVisitRelated() const
{
    return m_ui->fraVisitRelated;
}

void TfrmDovra::PrepareVisit(const QString &patientDFN, const QString &visitDateTime, const QString &location)
{
    m_ui->memSvcConn->clear();
    m_ui->memSvcConn->setPlainText(ServiceConnectionLines(patientDFN).join(u'\n'));
    TVisitQuestionFlags &flags = VisitQuestionFlags();
    flags = VisitQuestionFlagsOf(VisitQuestionLine(patientDFN, visitDateTime, location));
    m_ui->fraVisitRelated->SetApplicable(flags);
    m_ui->fraVisitRelated->LoadFromData(CreateDovraData());
}

void TfrmDovra::btnOKClick()
{
    TDovraData &answers = CreateDovraData();
    m_ui->fraVisitRelated->SaveToData(answers);
    const auto refusal = OKRefusal(m_ui->fraVisitRelated->applicable(), answers, m_ui->fraVisitRelated->scYesChecked());
    if (refusal) {
        TopmostMessageBox(refusal->Message, refusal->Caption, MB_ICONWARNING);
        done(ResultRetry);
        return;
    }
    done(ResultOK);
}

void TfrmDovra::reject()
{
    done(ResultCancel);
}

void TfrmDovra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (ScreenReaderActive())
        m_ui->memSvcConn->setFocus(Qt::OtherFocusReason);
    else
        m_ui->fraVisitRelated->focusFirstBox();
}

bool TfrmDovra::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the memo puts the caret at the start, where a screen reader
    // begins to read.
    if (watched == m_ui->memSvcConn && event->type() == QEvent::FocusIn)
        m_ui->memSvcConn->moveCursor(QTextCursor::Start);
    return QDialog::eventFilter(watched, event);
}

TEncounterOutcome AskAndFileEncounter(TfrmDovra &dialog, const TEncounterVisit &visit)
{
    TEncounterOutcome outcome;
    if (visit.VisitTypeCode == QLatin1String("0"))
        return outcome;
    outcome.Place = FilingPlaceOf(visit.VisitTypeCode, visit.Settings);
    dialog.PrepareVisit(visit.PatientDFN, visit.VisitDateTime, outcome.Place.Location);
    if (VisitQuestionFlags().AnyApplies()) {
        // Only a refused OK shows the window again; every other ending is
        // OK or Cancel, so the loop always ends with the user's choice.
        int result = TfrmDovra::ResultRetry;
        while (result == TfrmDovra::ResultRetry)
            result = dialog.exec();
        if (result != TfrmDovra::ResultOK) {
            outcome.Cancelled = true;
            return outcome;
        }
    }
    outcome.EncounterIndication = visit.EncounterIndication;
    FileEncounterCall(EncounterFilingParameters(visit, outcome.Place, CreateDovraData()));
    outcome.Filed = true;
    return outcome;
}
