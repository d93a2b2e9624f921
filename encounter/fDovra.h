// The "Service Connection" window of the encounter, and the asking and filing of a visit's encounter.
#pragma once

#include <QDialog>

#include <memory>

#include "encounter/mDovra.h"
#include "encounter/mEncounter.h"

class QShowEvent;
class TfraVisitRelated;

namespace Ui {
class TfrmDovra;
}

// A fixed dialog without title-bar buttons: on the left the patient's service
// connection text (memSvcConn, read-only, in the button-face colour), on the
// right the visit-related questions (fraVisitRelated), below "&OK" (btnOK) and
// "&Cancel" (btnCancel). Created once with the program; creating it does not
// show it. It works on the program's answers (CreateDovraData) and
// applies-flags (VisitQuestionFlags).
//
// exec() ends with ResultOK when every applicable question is answered,
// ResultRetry after OK was refused (the answers stay in the boxes; show it
// again), and ResultCancel from "&Cancel", Escape or closing the window.
class TfrmDovra : public QDialog {
    Q_OBJECT

public:
    static constexpr int ResultOK = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int ResultRetry = 4;

    explicit TfrmDovra(QWidget *parent = nullptr);
    ~TfrmDovra() override;

    TfrmDovra(const TfrmDovra &) = delete;
    TfrmDovra &operator=(const TfrmDovra &) = delete;

    // Fills the memo with the patient's service connection ("RODAREVU
    // SCDIS"), reads which questions apply for this visit and location
    // ("RODAREVU SCSEL") into the program's flags, and shows them with the
    // program's answers.
    void PrepareVisit(const QString &patientDFN, const QString &visitDateTime, const QString &location);

    // OK: stores the answers; the first applicable question left unanswered
    // is named in a warning and the window ends with ResultRetry, otherwise
    // with ResultOK.
    void btnOKClick();
    // Escape, "&Cancel" and the window's close all end it with ResultCancel.
    void reject() override;

    TfraVisitRelated *fraVisitRelated() const;

protected:
    // The focus goes to the memo for a screen reader, else to the questions.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmDovra> m_ui;
};

// What the asking and filing left behind for the main window: where the
// encounter counts and its category (set even when the user cancelled, as
// they were chosen first), the indication text filed, and whether the user
// cancelled the questions (then nothing was filed and the completion stops).
struct TEncounterOutcome {
    bool Cancelled = false;
    bool Filed = false;
    TEncounterPlace Place;
    QString EncounterIndication;
};

// The asking and filing steps of a completed visit, for the main window's
// completion (called when "Do not file data for this visit" is not ticked):
//  1. the location and service category by the visit type code;
//  2. dialog.PrepareVisit for the patient, the visit and that location;
//  3. when a question applies, the dialog shown again and again until it
//     ends with OK or Cancel (Cancel: nothing is filed, Cancelled is true);
//  4. "BLIXX DOVRASET" with the visit, the place and the program's answers.
// A visit type code of "0" (nothing to file) files nothing and asks nothing.
// Errors of the calls are raised as the call helpers raise them.
TEncounterOutcome AskAndFileEncounter(TfrmDovra &dialog, const TEncounterVisit &visit);
