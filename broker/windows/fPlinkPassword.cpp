/*
 * Asks for a password in a modal window that stays on top and returns the text of its edit.
 */
#include "broker/windows/fPlinkPassword.h"

#include "ui_fPlinkPassword.h"

TfPlinkPassword::TfPlinkPassword(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfPlinkPassword>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    ui->edtPassword->setFocus();
}

TfPlinkPassword::~TfPlinkPassword()
{
    ui->edtPassword->clear();
}
QLineEdit *TfPlinkPassword::edtPassword() const
{
    return ui->edtPassword;
}

QString AskPlinkPassword()
{
    TfPlinkPassword window;
    window.exec();
    // Copied out before the edit is cleared. The result of exec is not used, so the text is
    // returned however the window was closed.
    QString password = window.edtPassword()->text();
    window.edtPassword()->clear();
    return password;
}
