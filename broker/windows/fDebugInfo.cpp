// The "Relvane Debug Info" window.
#include "broker/windows/fDebugInfo.h"

#include <QPushButton>

#include "ui_fDebugInfo.h"

TfrmDebugInfo::TfrmDebugInfo(const QString &text, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmDebugInfo>())
{
    m_ui->setupUi(this);
    // CR LF pairs of the text are line breaks.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_ui->lblDebugInfo->setText(shown);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmDebugInfo::~TfrmDebugInfo() = default;

void TfrmDebugInfo::Show(const QString &text)
{
    TfrmDebugInfo window(text);
    window.exec();
}
