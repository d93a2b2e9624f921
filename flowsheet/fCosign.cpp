// The cosigner and ordering-provider choice window: its form.
#include "flowsheet/fCosign.h"

#include "ui_fCosign.h"

TfrmCosign::TfrmCosign(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TfrmCosign>())
{
    m_ui->setupUi(this);
}

TfrmCosign::~TfrmCosign() = default;
