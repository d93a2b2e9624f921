/*
 * Lets the user replace the verify code. The window compares the current, new and confirmed codes
 * itself, then sends all three enciphered in one remote call. It is accepted only when the reply
 * says the code changed; a refusal keeps it open for another try. An exception from a remote call
 * does not leave the button handler: it is kept in m_failure and the window is rejected.
 */
#include "broker/windows/fVCEdit.h"

#include <QEvent>
#include <QPalette>

#include "broker/Cipher.h"
#include "broker/SignonReplies.h"
#include "common/MessageBox.h"
#include "common/Win1252.h"
#include "ui_fVCEdit.h"

namespace {
std::string upperCode(const QString &code)
{
    return UnicodeToWin1252(code.toUpper());
}
} // namespace

TfrmVCEdit::TfrmVCEdit(SignonCall call, const QString &currentCode, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmVCEdit>()), m_call(std::move(call)),
      m_knowsCurrent(!currentCode.isEmpty())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (m_knowsCurrent) {
        // btnOKClick reads the current code from this field, so it is filled in even though the
        // user cannot edit it.
        ui->edtOldVC->setText(currentCode);
        ui->edtOldVC->setEnabled(false);
        QPalette pal = ui->edtOldVC->palette();
        pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Button));
        ui->edtOldVC->setPalette(pal);
        ui->edtNewVC->setFocus();
    } else {
        ui->edtOldVC->setFocus();
    }
    for (auto *edit : {ui->edtOldVC, ui->edtNewVC, ui->edtConfirmVC})
        connect(edit, &QLineEdit::textChanged, this, &TfrmVCEdit::updateDefaultButton);
    ui->edtNewVC->installEventFilter(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmVCEdit::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnHelp, &QPushButton::clicked, this, &TfrmVCEdit::btnHelpClick);
    // The fields were filled before their signals were connected, so the first state has to be set
    // by hand.
    updateDefaultButton();
}

TfrmVCEdit::~TfrmVCEdit()
{
    // Codes do not outlive the window in its widgets.
    for (auto *edit : {ui->edtOldVC, ui->edtNewVC, ui->edtConfirmVC})
        edit->clear();
}

void TfrmVCEdit::updateDefaultButton()
{
    const bool all =
        !ui->edtOldVC->text().isEmpty() && !ui->edtNewVC->text().isEmpty() && !ui->edtConfirmVC->text().isEmpty();
    // Only the default mark changes; the button is not disabled, so btnOKClick can still run with
    // empty fields.
    ui->btnOK->setDefault(all);
}

bool TfrmVCEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the new-code field after the user changed it starts the count
    // of confirmation mismatches afresh.
    if (watched == ui->edtNewVC && event->type() == QEvent::FocusOut && ui->edtNewVC->isModified()) {
        m_mismatches = 0;
        // Without this, merely passing through the field again would reset the count.
        ui->edtNewVC->setModified(false);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmVCEdit::showNotChanged(const QString &reason)
{
    TopmostMessageBox(QStringLiteral("Your VERIFY code was not changed.\r") + reason + QStringLiteral("\r"),
                      QString::fromLatin1(VCEditCaption), MB_ICONWARNING);
}

void TfrmVCEdit::btnOKClick()
{
    const QString oldCode = ui->edtOldVC->text().toUpper();
    const QString newCode = ui->edtNewVC->text().toUpper();
    const QString confirm = ui->edtConfirmVC->text().toUpper();
    // Both sides are in upper case, so "abc1" and "ABC1" count as the same code. Two empty fields
    // also end here.
    if (oldCode == newCode) {
        showNotChanged(QStringLiteral("The new code is the same as the current one."));
        ui->edtNewVC->clear();
        ui->edtConfirmVC->clear();
        ui->edtNewVC->setFocus();
        return;
    }
    if (newCode != confirm) {
        ++m_mismatches;
        // Mismatches one to three clear only the confirmation. The fourth clears the new code as
        // well, so it has to be typed again, and leaving the edited field then resets the count
        // through eventFilter.
        if (m_mismatches <= 3) {
            ui->edtConfirmVC->clear();
            showNotChanged(QStringLiteral("The confirmation code does not match.  Try again."));
            ui->edtConfirmVC->setFocus();
        } else {
            ui->edtNewVC->clear();
            ui->edtConfirmVC->clear();
            showNotChanged(QStringLiteral("The confirmation code does not match."));
            ui->edtNewVC->setFocus();
        }
        return;
    }
    std::vector<std::string> answer;
    try {
        // The order is current, new, confirmation, joined by carets into a single parameter.
        // Enciphering is inside the try, so a failure there is kept like a failed call.
        const std::string param = EncipherCode(upperCode(oldCode)) + "^" + EncipherCode(upperCode(newCode)) + "^" +
                                  EncipherCode(upperCode(confirm));
        answer = m_call("ZES CVC", {param});
    } catch (...) {
        m_failure = std::current_exception();
        reject();
        return;
    }
    const TVerifyCodeChangeReply reply = ReadVerifyCodeChangeReply(answer);
    if (reply.Changed) {
        TopmostMessageBox(QStringLiteral("Your VERIFY CODE has been changed"), QString::fromLatin1(VCEditCaption),
                          MB_ICONINFORMATION);
        accept();
        return;
    }
    // The current code stays in its field, so only the new one and its confirmation are typed
    // again.
    showNotChanged(Win1252ToUnicode(reply.Reason));
    ui->edtNewVC->clear();
    ui->edtConfirmVC->clear();
    ui->edtNewVC->setFocus();
}

void TfrmVCEdit::btnHelpClick()
{
    // The server is asked once per window and the text is reused. A failed call leaves the flag
    // unset and closes the window.
    if (!m_helpLoaded) {
        std::vector<std::string> answer;
        try {
            answer = m_call("ZES AV HELP", {});
        } catch (...) {
            m_failure = std::current_exception();
            reject();
            return;
        }
        m_helpText = QStringLiteral("Enter a new verify code and then confirm it.\r\r") +
                     Win1252ToUnicode(ResultLine(answer, 0));
        if (!m_knowsCurrent)
            m_helpText.prepend(QStringLiteral("Enter your current verify code first.\r\n"));
        m_helpLoaded = true;
    }
    TopmostMessageBox(m_helpText, QString::fromLatin1(VCEditCaption), MB_ICONINFORMATION);
}
