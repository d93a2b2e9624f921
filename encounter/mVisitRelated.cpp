// The visit-related questions frame: its form.
#include "encounter/mVisitRelated.h"

#include <QCheckBox>
#include <QStyle>

#include "ui_mVisitRelated.h"

TfraVisitRelated::TfraVisitRelated(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfraVisitRelated>())
{
    m_ui->setupUi(this);

    // The Yes boxes keep their captions for screen readers but show only the
    // box, under the "Yes" heading.
    const int boxWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2;
    for (QCheckBox *yes : {m_ui->chkSCYes, m_ui->chkCVYes, m_ui->chkAOYes, m_ui->chkIRYes, m_ui->chkECYes,
                           m_ui->chkSHDYes, m_ui->chkMSTYes, m_ui->chkHNCYes})
        yes->setFixedWidth(boxWidth);
}

TfraVisitRelated::~TfraVisitRelated() = default;
