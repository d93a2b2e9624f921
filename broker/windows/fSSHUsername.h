#pragma once
// "Enter SSH username": asks for the account on the SSH server when the
// command line gave none.
#include <QDialog>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TSSHUsername;
}
class QLineEdit;

class TSSHUsername : public QDialog {
    Q_OBJECT
public:
    explicit TSSHUsername(QWidget *parent = nullptr);
    ~TSSHUsername() override;
    QLineEdit *edtUsername() const;

private:
    std::unique_ptr<Ui::TSSHUsername> ui;
};

// Shows the window modally and returns what the user typed.
QString AskSSHUsername();
