// The bridging comments dialog: its form.
#include "flowsheet/fBridgeComment.h"

#include <QPushButton>

#include "ui_fBridgeComment.h"

TBridgeCommentDlg::TBridgeCommentDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TBridgeCommentDlg>())
{
    m_ui->setupUi(this);
    setFixedSize(size()); // a dialog border: not resizable
    // The buttons' modal results: OK accepts, Cancel (and Escape) rejects.
    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TBridgeCommentDlg::~TBridgeCommentDlg() = default;
