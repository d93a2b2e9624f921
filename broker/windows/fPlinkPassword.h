#pragma once
// "Enter Plink Password": asks for the SSH account's password when the
// command line gave none. The text stays masked and is never shown.
#include <QDialog>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfPlinkPassword;
}
class QLineEdit;

class TfPlinkPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfPlinkPassword(QWidget *parent = nullptr);
    ~TfPlinkPassword() override;
    QLineEdit *edtPassword() const;

private:
    std::unique_ptr<Ui::TfPlinkPassword> ui;
};

// Shows the window modally and returns the password typed.
QString AskPlinkPassword();
