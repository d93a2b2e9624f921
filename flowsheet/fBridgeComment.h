// The bridging comments dialog.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TBridgeCommentDlg;
}

// "Bridging Comments": a fixed-pitch memo (memBridging) under "Enter
// Comments:", with "OK" (the default button, accepts) and "Cancel" (Escape,
// rejects). Created once with the program and reused, so the memo keeps its
// text between uses; creating it does not show it.
class TBridgeCommentDlg : public QDialog {
    Q_OBJECT

public:
    explicit TBridgeCommentDlg(QWidget *parent = nullptr);
    ~TBridgeCommentDlg() override;

    TBridgeCommentDlg(const TBridgeCommentDlg &) = delete;
    TBridgeCommentDlg &operator=(const TBridgeCommentDlg &) = delete;

private:
    std::unique_ptr<Ui::TBridgeCommentDlg> m_ui;
};
