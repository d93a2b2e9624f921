#pragma once
// "Change PANDREL Verify Code": the window in which a user replaces the verify
// code, and TVCEdit, which runs it over a broker.
#include <QDialog>
#include <QObject>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>

#include "broker/SignonCall.h"

namespace Ui {
class TfrmVCEdit;
}
class TRelvane;

class TfrmVCEdit : public QDialog {
    Q_OBJECT
public:
    // currentCode empty: the user types the current code; otherwise the field
    // holds it, disabled. call makes "ZES CVC" and "ZES AV HELP".
    TfrmVCEdit(SignonCall call, const QString &currentCode, QWidget *parent = nullptr);
    ~TfrmVCEdit() override;

    // The failure of a call made from the window (the window then closed
    // without OK); empty when there was none.
    std::exception_ptr callFailure() const { return m_failure; }
    int mismatchCount() const { return m_mismatches; }

    void btnOKClick();
    void btnHelpClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateDefaultButton();
    void showNotChanged(const QString &reason);

    std::unique_ptr<Ui::TfrmVCEdit> ui;
    SignonCall m_call;
    bool m_knowsCurrent = false;
    int m_mismatches = 0;
    bool m_helpLoaded = false;
    QString m_helpText;
    std::exception_ptr m_failure;
};

inline constexpr char VCEditCaption[] = "Change PANDREL Verify Code";

// Runs the verify code change for a broker: the window's calls go through the
// broker while it is connected (or connecting). A failed call sets the broker's
// LastErrorText and goes to its OnCallFailure when assigned, else it is raised
// when ShowErrorMsgs is semRaise; the change then counts as not done.
class TVCEdit : public QObject {
    Q_OBJECT
public:
    explicit TVCEdit(QObject *owner = nullptr);

    TRelvane *Relvane = nullptr;

    // True when the server changed the code. currentCode is the code the user
    // already typed (the field is then disabled).
    bool ChangeVCKnowOldVC(const QString &currentCode);
    bool ChangeVCUnknownOldVC();

private:
    bool run(const QString &currentCode);
};
