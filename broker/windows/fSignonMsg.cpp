/*
 * Shows a list of text lines, joined by line breaks into one text with links, in a modal window
 * that stays on top.
 */
#include "broker/windows/fSignonMsg.h"

#include "broker/windows/ZPQRichEdit.h"
#include "ui_fSignonMsg.h"

TfrmSignonMsg::TfrmSignonMsg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmSignonMsg>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->mmoMsg->setAutoUrlDetect(true);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmSignonMsg::~TfrmSignonMsg() = default;

void TfrmSignonMsg::setLines(const QStringList &lines)
{
    ui->mmoMsg->setPlainTextWithLinks(lines.join(QChar('\n')));
}

TZPQRichEdit *TfrmSignonMsg::messageView() const
{
    return ui->mmoMsg;
}

void ShowSignonMessage(const QStringList &lines)
{
    // Has no parent and lives on the stack: exec blocks until the window closes, then the form is
    // destroyed.
    TfrmSignonMsg form;
    form.setLines(lines);
    form.exec();
}
