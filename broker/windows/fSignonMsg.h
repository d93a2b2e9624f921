#pragma once
// "Signon Message": the server's message after a successful sign-on, in a
// read-only text with clickable links and a centred Close button.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSignonMsg;
}
class TZPQRichEdit;

class TfrmSignonMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSignonMsg(QWidget *parent = nullptr);
    ~TfrmSignonMsg() override;

    void setLines(const QStringList &lines);
    TZPQRichEdit *messageView() const;

private:
    std::unique_ptr<Ui::TfrmSignonMsg> ui;
};

// Shows the lines modally; returns when the window is closed.
void ShowSignonMessage(const QStringList &lines);
