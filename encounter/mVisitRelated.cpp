// The visit-related questions frame: its form.
#include "encounter/mVisitRelated.h"

#include "ui_mVisitRelated.h"

TfraVisitRelated::TfraVisitRelated(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfraVisitRelated>())
{
    m_ui->setupUi(this);
}

TfraVisitRelated::~TfraVisitRelated() = default;
