#pragma once
// "Relvane Debug Info": tells the user, when a callback connection is opened
// in debug mode, which server job to start and the address and port it must
// connect back to; the connect goes on when the user presses OK.
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmDebugInfo;
}

class TfrmDebugInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDebugInfo(const QString &text, QWidget *parent = nullptr);
    ~TfrmDebugInfo() override;

    // Shows the window modally with text and returns when it is closed.
    static void Show(const QString &text);

private:
    std::unique_ptr<Ui::TfrmDebugInfo> m_ui;
};
