#pragma once
// "Error Encountered": a small window that shows one message in a read-only
// memo with an OK button. The sign-on shows the server's refusals and the
// exceptions raised while its window is up here; the about entry reuses it.
#include <QDialog>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmErrMsg;
}

class TfrmErrMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmErrMsg(QWidget *parent = nullptr);
    ~TfrmErrMsg() override;

    // Text lines may be separated by CR LF, CR or LF.
    void setMessage(const QString &message);
    QString message() const;

private:
    std::unique_ptr<Ui::TfrmErrMsg> ui;
};

inline constexpr char ErrorEncounteredCaption[] = "Error Encountered";

// Shows message modally in the window, titled caption; returns when the user
// closes it.
void ShowErrMsg(const QString &message, const QString &caption = QString::fromLatin1(ErrorEncounteredCaption));
