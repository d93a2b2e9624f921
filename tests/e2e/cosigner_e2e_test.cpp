// The provider choice against the demonstration server: the nurse chooses an ordering provider from the server's
// clinicians, starting at her default cosigner; the pharmacist's keys need no choice; the nurse's notes need a
// cosigner and the pharmacist's do not.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/fCosign.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

// Calls ChooseProvider directly on a started window and checks whether a choice is required and,
// if so, what the dialog offers. The window's ProviderChoiceMode selects the purpose: 2 asks for
// the provider of the orders, 1 for the cosigner of a note. The answer comes back through the
// second argument, "1" or "0", and a provider chosen is left in the window's state. Because the
// dialog blocks the call, its handler is registered with ModalDriver beforehand.
class CosignerChoiceTest : public StartupTest {};

TEST_F(CosignerChoiceTest, TheNurseChoosesAnOrderingProviderFromTheServersClinicians)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established, demo::NurseCodes);
    ASSERT_EQ(w.loadStage(), 99);
    const std::size_t callsBefore = calls().size();
    w.state().ProviderChoiceMode = 2;

    QStringList preselected, searched;
    ModalDriver modals;
    modals.on<TfrmCosign>(
        [&](TfrmCosign &c) {
            EXPECT_EQ(c.edtCoSign()->text(), "EVANS,MARIA K");
            const int at = c.lbCoSign()->ItemIndex();
            // With nothing selected the index is negative, so an empty string is recorded and the
            // comparison after the dialog fails readably.
            preselected << (at >= 0 ? c.lbCoSign()->Items.Strings(at) : QString());
            c.edtCoSign()->clear();
            // Real key events are sent so that the box's own search runs, as it would for a user.
            QTest::keyClicks(c.edtCoSign(), "Ever");
            searched = c.lbCoSign()->Items.Records();
            const int row = static_cast<int>(searched.indexOf(QStringLiteral("304^EVERETT,JAMES D^CARDIOLOGIST")));
            ASSERT_GE(row, 0);
            const QRect r = c.lbCoSign()->visualItemRect(c.lbCoSign()->item(row));
            // The item's rectangle is in viewport coordinates, so the click goes to the viewport
            // and not to the list widget itself.
            QTest::mouseClick(c.lbCoSign()->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseClick(c.butCoSign(), Qt::LeftButton);
        },
        "Choose a Provider for the Order(s).");
    QString need;
    w.ChooseProvider(QString(), need);

    // Nothing pending means the dialog really was shown and the checks inside the handler ran.
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(need, "1");
    EXPECT_EQ(w.state().DefaultCosignerLine, "203^EVANS,MARIA K");
    EXPECT_EQ(preselected, QStringList{"203^EVANS,MARIA K^STAFF PHYSICIAN"});
    // From "EV": the clinicians who may cosign, in name order.
    ASSERT_GE(searched.size(), 3);
    // The list still begins with EVANS after "Ever" was typed, so the search does not narrow it to
    // the names that match.
    EXPECT_EQ(searched.mid(0, 3), (QStringList{"203^EVANS,MARIA K^STAFF PHYSICIAN", "304^EVERETT,JAMES D^CARDIOLOGIST",
                                               "305^EVERLY,SONIA M^STAFF PHYSICIAN"}));
    EXPECT_EQ(w.state().ChosenProviderIEN, "304");
    EXPECT_EQ(w.state().ChosenProviderLine, "304^EVERETT,JAMES D^CARDIOLOGIST");
    const auto all = calls();
    const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(callsBefore),
                                         all.begin() + 5 + static_cast<std::ptrdiff_t>(callsBefore));
    // The keys are checked first, then the default cosigner is fetched, and only then the list.
    EXPECT_EQ(after, (std::vector<std::string>{"WQWU HASKEY", "WQWU HASKEY", "WQWU HASKEY", "WQWTPP GETDCOS",
                                               "WQWTPP GETCOS"}));
}

TEST_F(CosignerChoiceTest, ThePharmacistNeedsNoChoiceInEitherMode)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    QString need;
    w.state().ProviderChoiceMode = 2;
    w.ChooseProvider(QString(), need);
    EXPECT_EQ(need, "0");
    w.state().ProviderChoiceMode = 1;
    w.ChooseProvider(QStringLiteral("ANTICOAGULATION NOTE"), need);
    EXPECT_EQ(need, "0");
    // The count covers both modes: the default cosigner is not even asked for.
    EXPECT_EQ(callCount("WQWTPP GETDCOS"), 0);
}

TEST_F(CosignerChoiceTest, TheNursesNoteNeedsACosigner)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established, demo::NurseCodes);
    ASSERT_EQ(w.loadStage(), 99);
    w.state().ProviderChoiceMode = 1;
    ModalDriver modals;
    modals.on<TfrmCosign>(
        [](TfrmCosign &c) {
            EXPECT_EQ(c.butXCoSign()->text(), "&Cancel Note");
            EXPECT_EQ(c.edtCoSign()->text(), "EVANS,MARIA K");
            // Closes the dialog without choosing anyone.
            c.done(QDialog::Rejected); // neither writes nor deletes the note
        },
        "Choose a Co-signer:");
    QString need;
    w.ChooseProvider(QStringLiteral("ANTICOAGULATION NOTE"), need);
    // The result says that a cosigner is needed, not that one was chosen: it is "1" even though
    // the dialog was rejected.
    EXPECT_EQ(need, "1");
    EXPECT_EQ(modals.pending(), 0u);
}

} // namespace
