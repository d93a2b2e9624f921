/*
 * Asks for an account name in a modal window that stays on top and returns the text of its edit.
 */
#include "broker/windows/fSSHUsername.h"

#include "ui_fSSHUsername.h"

TSSHUsername::TSSHUsername(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSSHUsername>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    ui->edtUsername->setFocus();
}

TSSHUsername::~TSSHUsername() = default;
QLineEdit *TSSHUsername::edtUsername() const
{
    return ui->edtUsername;
}

QString AskSSHUsername()
{
    TSSHUsername window;
    window.exec();
    // The text is returned as typed, blanks included, and however the window was closed.
    return window.edtUsername()->text();
}
