// The cosigner and ordering-provider choice of the main window.
#include "flowsheet/fAnticoagulator.h"

#include <QLineEdit>

#include "common/WQFn.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/mCosign.h"
#include "flowsheet/rCalls.h"

namespace {

bool holdsKey(const char *key)
{
    return RpcLine("WQWU HASKEY", {QString::fromLatin1(key)}) == u"1";
}

} // namespace

void TfrmZavuruzoredaz::ChooseProvider(const QString &title, QString &need)
{
    bool needed = false;
    const int mode = m_state.ProviderChoiceMode;
    if (mode == ProviderModeNote && !title.isEmpty()) {
        needed = RpcLine("HOB REQUIRES COSIGNATURE", {title, 0, m_state.UserDUZ}) == u"1";
    } else if (mode == ProviderModeOrder) {
        // All three are asked, whatever the first answers.
        const bool wqes = holdsKey("WQES");
        const bool wqelse = holdsKey("WQELSE");
        const bool provider = holdsKey("PROVIDER");
        needed = OrderNeedsProvider(wqes, wqelse, provider);
    }
    need = needed ? QStringLiteral("1") : QStringLiteral("0");
    // Without a choice the clinician chosen before stays: the cosigner of
    // this visit's note must still reach the encounter when the lab orders
    // need no provider.
    if (!needed)
        return;
    m_state.ChosenProviderIEN.clear();
    m_state.ChosenProviderLine.clear();

    // The window is created with the program; one made here serves a window
    // started without it (and is reused from then on).
    if (m_frmCosign.isNull())
        m_frmCosign = new TfrmCosign(this);
    TfrmCosign &w = *m_frmCosign;
    w.Bind(m_state, [this](const QString &providerIEN) { PlaceOrdersWithProvider(providerIEN); });

    m_state.DefaultCosignerLine = RpcLine("WQWTPP GETDCOS");
    if (!m_state.DefaultCosignerLine.isEmpty()) {
        const QString ien = Piece(m_state.DefaultCosignerLine, u'^', 1);
        const QString name = Piece(m_state.DefaultCosignerLine, u'^', 2);
        w.LoadClinicians(name.toUpper());
        w.edtCoSign()->setText(name);
        if (!name.isEmpty())
            w.lbCoSign()->SelectByFirstPiece(ien);
    }
    w.SetModeTexts();
    if (isVisible()) {
        const QRect frame = geometry();
        w.move(frame.center() - QPoint(w.width() / 2, w.height() / 2));
    }
    w.exec();
}
