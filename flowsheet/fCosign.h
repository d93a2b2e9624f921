// The cosigner and ordering-provider choice window.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfrmCosign;
}
class QLabel;
class QLineEdit;
class QPushButton;
class TWQListBox;
struct TPatientState;

// One window, created with the program and reused for every choice: a name
// edit (edtCoSign), the clinicians whose names follow it (lbCoSign, pieces 2
// and 3 of each clinician line), "&OK" (butCoSign) and the cancel button
// (butXCoSign). Creating it does not show it; the caller binds it to the
// patient's state, sets the texts of the mode and shows it modally.
//
// Note mode: "&OK" writes the chosen cosigner into the pending note, the
// cancel button deletes the note; the title-bar close and Escape are ignored
// (one key must not throw the user's note away). Order mode: "&OK" places the
// orders with the chosen provider, the cancel button, the title-bar close and
// Escape drop them.
class TfrmCosign : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCosign(QWidget *parent = nullptr);
    ~TfrmCosign() override;

    TfrmCosign(const TfrmCosign &) = delete;
    TfrmCosign &operator=(const TfrmCosign &) = delete;

    // The state the window reads and writes (ProviderChoiceMode,
    // ChosenProviderIEN, ChosenProviderLine, PendingNoteIEN, UserDUZ) and
    // what order mode's "&OK" runs with the chosen provider's identifier.
    void Bind(TPatientState &state, std::function<void(const QString &providerIEN)> placeOrders);
    // Caption, instruction and cancel button of the bound state's mode.
    void SetModeTexts();
    // Loads the clinicians after startFrom ("WQWTPP GETCOS") into the list.
    void LoadClinicians(const QString &startFrom);

    // The handlers, also run by the events they are named after.
    void FormShow();
    void edtCoSignChange();
    // Enter in the name edit.
    void edtCoSignKeyPress();
    // A key released in the name edit.
    void edtCoSignKeyUp(int key);
    void lbCoSignClick();
    void butCoSignClick();
    void butXCoSignClick();

    QLabel *pnlTop() const;
    QLineEdit *edtCoSign() const;
    TWQListBox *lbCoSign() const;
    QPushButton *butCoSign() const;
    QPushButton *butXCoSign() const;

    // Escape and the title-bar close: the cancel of order mode, nothing in
    // note mode.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int mode() const;
    // Takes list line index as a click on it does; an index outside the list
    // takes nothing.
    void takeLine(int index);
    // Closes the window, ending its modal loop.
    void finish();

    std::unique_ptr<Ui::TfrmCosign> m_ui;
    TPatientState *m_state = nullptr;
    std::function<void(const QString &)> m_placeOrders;
};
