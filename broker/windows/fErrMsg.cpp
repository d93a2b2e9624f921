/*
 * Shows one message in a modal window that stays on top; ShowErrMsg creates the form, fills in
 * title and text, and returns once it is closed.
 */
#include "broker/windows/fErrMsg.h"

#include "ui_fErrMsg.h"

TfrmErrMsg::TfrmErrMsg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmErrMsg>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    ui->btnOK->setFocus();
}

TfrmErrMsg::~TfrmErrMsg() = default;

void TfrmErrMsg::setMessage(const QString &message)
{
    QString text = message;
    // Pairs are replaced before lone CRs, so that a CR LF does not end up as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    ui->memMessage->setPlainText(text);
}

QString TfrmErrMsg::message() const
{
    return ui->memMessage->toPlainText();
}

void ShowErrMsg(const QString &message, const QString &caption)
{
    TfrmErrMsg form;
    form.setWindowTitle(caption);
    form.setMessage(message);
    form.exec();
}
