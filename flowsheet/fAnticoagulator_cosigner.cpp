// The cosigner and ordering-provider choice of the main window.
#include "flowsheet/fAnticoagulator.h"

void TfrmZavuruzoredaz::ChooseProvider(const QString &title, QString &need)
{
    // Filled in with the cosigner window; until then no choice is ever needed.
    Q_UNUSED(title);
    need = QStringLiteral("0");
}
