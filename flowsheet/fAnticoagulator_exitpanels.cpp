// The Exit tab's panels giving way to an open letter or note panel.
#include <QGroupBox>
#include <QPushButton>
#include <QWidget>

#include "flowsheet/fAnticoagulator.h"
#include "ui_ExitPage.h"

void TfrmZavuruzoredaz::ToggleExitVisible(const QObject *button)
{
    // Each call flips what it touches, so a pair of calls puts every control
    // back as it was, whatever showed before.
    auto flip = [](QWidget *w) { w->setVisible(!w->isVisibleTo(w->parentWidget())); };
    flip(m_exit->pnlLettNote);
    if (button != m_exit->btnIntakeNote && button != m_exit->btnInterimNote)
        return;
    for (QWidget *w : {static_cast<QWidget *>(m_exit->gbxReturnForINR), static_cast<QWidget *>(m_exit->gbxLabs),
                       static_cast<QWidget *>(m_exit->gbxDovra), static_cast<QWidget *>(m_exit->btnTempSave),
                       static_cast<QWidget *>(m_exit->btnComp)})
        flip(w);
}
