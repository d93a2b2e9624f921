// The cosigner and ordering-provider choice window.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmCosign;
}

// One window, created with the program and reused for every choice: a name
// edit (edtCoSign), the clinicians whose names follow it (lbCoSign, pieces 2
// and 3 of each clinician line), "&OK" (butCoSign) and the cancel button
// (butXCoSign). Creating it does not show it; the caller shows it modally
// after setting the texts of the choice.
class TfrmCosign : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCosign(QWidget *parent = nullptr);
    ~TfrmCosign() override;

    TfrmCosign(const TfrmCosign &) = delete;
    TfrmCosign &operator=(const TfrmCosign &) = delete;

private:
    std::unique_ptr<Ui::TfrmCosign> m_ui;
};
