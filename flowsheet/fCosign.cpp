// The cosigner and ordering-provider choice window: its form and handlers.
#include "flowsheet/fCosign.h"

#include <QKeyEvent>

#include "broker/TParams.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/Win1252.h"
#include "flowsheet/mCosign.h"
#include "flowsheet/mPatientState.h"
#include "flowsheet/rCalls.h"
#include "ui_fCosign.h"

namespace {

void showMessage(const TMessage &m)
{
    TopmostMessageBox(m.Text, m.Caption, m.Flags);
}

// "HOB UPDATE RECORD" with the note and its cosigner: the first result line.
QString updateCosigner(const QString &noteIEN, const QString &userDUZ, const QString &cosignerIEN)
{
    SetParam("HOB UPDATE RECORD", {noteIEN, QStringList()});
    TParamRecord &list = AppBroker->Param[1];
    list.Value.clear();
    list.Mult.Clear();
    list.Kind = ParamKind::List;
    list.Mult.Set("(1202)", UnicodeToWin1252(userDUZ));
    list.Mult.Set("(1208)", UnicodeToWin1252(cosignerIEN));
    CallBroker();
    const QStringList lines = BrokerResults();
    return lines.isEmpty() ? QString() : lines.first();
}

} // namespace

TfrmCosign::TfrmCosign(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TfrmCosign>())
{
    m_ui->setupUi(this);
    resize(354, 208);
    // Enter in the edit and key releases are the edit's own handlers.
    m_ui->edtCoSign->installEventFilter(this);
    connect(m_ui->edtCoSign, &QLineEdit::textChanged, this, [this] { edtCoSignChange(); });
    connect(m_ui->lbCoSign, &TWQListBox::OnClick, this, [this] { lbCoSignClick(); });
    connect(m_ui->butCoSign, &QPushButton::clicked, this, [this] { butCoSignClick(); });
    connect(m_ui->butXCoSign, &QPushButton::clicked, this, [this] { butXCoSignClick(); });
}

TfrmCosign::~TfrmCosign() = default;

QLabel *TfrmCosign::pnlTop() const
{
    return m_ui->pnlTop;
}
QLineEdit *TfrmCosign::edtCoSign() const
{
    return m_ui->edtCoSign;
}
TWQListBox *TfrmCosign::lbCoSign() const
{
    return m_ui->lbCoSign;
}
QPushButton *TfrmCosign::butCoSign() const
{
    return m_ui->butCoSign;
}
QPushButton *TfrmCosign::butXCoSign() const
{
    return m_ui->butXCoSign;
}

void TfrmCosign::Bind(TPatientState &state, std::function<void(const QString &)> placeOrders)
{
    m_state = &state;
    m_placeOrders = std::move(placeOrders);
}

int TfrmCosign::mode() const
{
    return m_state ? m_state->ProviderChoiceMode : 0;
}

void TfrmCosign::SetModeTexts()
{
    const TCosignTexts texts = CosignTexts(mode());
    setWindowTitle(texts.Caption);
    m_ui->pnlTop->setText(texts.Top);
    m_ui->butXCoSign->setText(texts.Cancel);
}

void TfrmCosign::LoadClinicians(const QString &startFrom)
{
    m_ui->lbCoSign->Items.Assign(RpcLines("WQWTPP GETCOS", {startFrom, 1, QString()}));
}

void TfrmCosign::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCosign::FormShow()
{
    m_ui->edtCoSign->setFocus();
    m_ui->butCoSign->setEnabled(false);
}

void TfrmCosign::edtCoSignChange()
{
    LoadClinicians(CosignStartFrom(m_ui->edtCoSign->text()));
}

bool TfrmCosign::eventFilter(QObject *watched, QEvent *event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (watched == m_ui->edtCoSign && keyEvent) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (event->type() == QEvent::KeyPress && enter) {
            edtCoSignKeyPress();
            return true;
        }
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            edtCoSignKeyUp(enter ? Qt::Key_Return : key->key());
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCosign::edtCoSignKeyPress()
{
    if (m_ui->butCoSign->isEnabled()) {
        // "&OK" closes the window when it has done its work; a line that
        // names nobody leaves it open, as the button does.
        butCoSignClick();
        return;
    }
    takeLine(0);
}

void TfrmCosign::edtCoSignKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        m_ui->butCoSign->setEnabled(false);
}

void TfrmCosign::lbCoSignClick()
{
    takeLine(m_ui->lbCoSign->ItemIndex());
}

void TfrmCosign::takeLine(int index)
{
    if (m_state == nullptr || index < 0 || index >= m_ui->lbCoSign->Items.Count())
        return;
    const QString line = m_ui->lbCoSign->Items.Strings(index);
    const TClinicianLine clinician = ReadClinicianLine(line);
    m_state->ChosenProviderLine = line;
    m_state->ChosenProviderIEN = clinician.IEN;
    // The edit's change loads the list again from the name.
    m_ui->edtCoSign->setText(clinician.Name);
    m_ui->butCoSign->setEnabled(true);
}

void TfrmCosign::butCoSignClick()
{
    const int m = mode();
    if (m != ProviderModeNote && m != ProviderModeOrder) {
        finish();
        return;
    }
    if (m_state->ChosenProviderIEN.isEmpty()) {
        if (m_ui->edtCoSign->text().isEmpty()) {
            showMessage(*NothingChosenMessage(m));
            return;
        }
        takeLine(m_ui->lbCoSign->ItemIndex());
        if (!IsChosenIEN(m_state->ChosenProviderIEN))
            showMessage(*UnrecognizedChoiceMessage(m));
    }
    if (m_ui->edtCoSign->text().isEmpty() || !IsChosenIEN(m_state->ChosenProviderIEN))
        return; // the window stays open for another choice
    if (m == ProviderModeNote) {
        if (!CosignerUpdated(updateCosigner(m_state->PendingNoteIEN, m_state->UserDUZ, m_state->ChosenProviderIEN)))
            showMessage(CosignerUpdateFailedMessage());
    } else if (m_placeOrders) {
        m_placeOrders(m_state->ChosenProviderIEN);
    }
    finish();
}

void TfrmCosign::butXCoSignClick()
{
    // Nobody was chosen: a line clicked before the cancel names no one.
    m_state->ChosenProviderIEN.clear();
    m_state->ChosenProviderLine.clear();
    if (mode() == ProviderModeNote) {
        if (const auto refused = DeletionRefusedMessage(RpcLine("HOB DELETE RECORD", {m_state->PendingNoteIEN})))
            showMessage(*refused);
        m_state->PendingNoteIEN.clear();
    }
    finish();
}

void TfrmCosign::reject()
{
    if (mode() == ProviderModeNote)
        return;
    if (mode() == ProviderModeOrder) {
        butXCoSignClick();
        return;
    }
    finish();
}

void TfrmCosign::finish()
{
    QDialog::done(QDialog::Rejected);
}
