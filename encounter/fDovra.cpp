// The "Service Connection" window of the encounter: its form.
#include "encounter/fDovra.h"

#include <QPalette>
#include <QPushButton>

#include "ui_fDovra.h"

TfrmDovra::TfrmDovra(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TfrmDovra>())
{
    m_ui->setupUi(this);

    // The service connection text reads as part of the window, not as an
    // edit: button-face background, no border.
    QPalette palette = m_ui->memSvcConn->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
    m_ui->memSvcConn->setPalette(palette);

    // A fixed dialog: the designed size, or larger when the texts need it.
    setFixedSize(size().expandedTo(minimumSizeHint()));

    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmDovra::~TfrmDovra() = default;
