// The pictures of the provider choice window: note mode with the nurse's default cosigner preselected and order mode
// after typing part of a name, each listing the clinicians of a demo store who may cosign.
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include "Shots.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fCosign.h"
#include "flowsheet/mPatientState.h"
#include "sim/SimDb.h"
#include "sim/SimDemo.h"

namespace {

// The clinician lines the server answers after from, in name order.
QStringList cliniciansAfter(sim::Db &db, const std::string &from)
{
    sim::DbStatement st(db.handle(), "SELECT duz, name, title FROM users WHERE may_cosign = 1 AND name > ? "
                                     "ORDER BY name LIMIT 44");
    st.bind(1, from);
    QStringList lines;
    while (st.step())
        lines << QString::fromStdString(std::to_string(st.integer(0)) + "^" + st.text(1) + "^" + st.text(2));
    return lines;
}

} // namespace

void RenderCosign(Shots &shots)
{
    QTemporaryDir dir;
    sim::DemoOptions options;
    options.path = dir.filePath(QStringLiteral("cosign.db")).toStdString();
    sim::CreateDemoDatabase(options);
    sim::Db db(options.path, sim::Db::OpenMode::ExistingOnly);

    const auto shoot = [&](int mode, const QString &typed, const std::string &from, int selected, const QString &name) {
        TPatientState state;
        state.ProviderChoiceMode = mode;
        TfrmCosign form;
        form.Bind(state, {});
        form.SetModeTexts();
        const QSignalBlocker quiet(form.edtCoSign()); // no server behind the edit's search here
        form.edtCoSign()->setText(typed);
        form.lbCoSign()->Items.Assign(cliniciansAfter(db, from));
        form.lbCoSign()->setItemIndex(selected);
        shots.save(&form, name);
    };
    // The nurse's default cosigner, as the choice opens.
    shoot(1, QStringLiteral("EVANS,MARIA K"), "EVANS,MARIA", 0, QStringLiteral("cosign"));
    // "Ever" typed: the search starts from "EV".
    shoot(2, QStringLiteral("Ever"), "EV", -1, QStringLiteral("cosign_order"));
}
