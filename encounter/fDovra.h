// The "Service Connection" window of the encounter.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmDovra;
}

// A fixed dialog without title-bar buttons: on the left the patient's service
// connection text (memSvcConn, read-only, in the button-face colour), on the
// right the visit-related questions (fraVisitRelated), below "&OK" (btnOK) and
// "&Cancel" (btnCancel, which ends the dialog with the Cancel result). Created
// once with the program; creating it does not show it.
class TfrmDovra : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDovra(QWidget *parent = nullptr);
    ~TfrmDovra() override;

    TfrmDovra(const TfrmDovra &) = delete;
    TfrmDovra &operator=(const TfrmDovra &) = delete;

private:
    std::unique_ptr<Ui::TfrmDovra> m_ui;
};
