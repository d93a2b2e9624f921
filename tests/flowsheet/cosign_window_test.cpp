// The cosigner window against a scripted server: the search the typed name starts, the default cosigner preselected,
// Enter, "&OK" and the cancel button of both modes with their messages and calls, Escape and the title-bar close;
// and the main window's choice: the key questions of order mode and the cosignature question of note mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fCosign.h"
#include "flowsheet/mPatientState.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Tests address these by position: row 0 is 203, row 1 is 304 and row 2 is 305. The scripted
// server does not filter by the search text, so a search for "Z" would list the same three.
const auto kClinicians = {"203^EVANS,MARIA K^STAFF PHYSICIAN", "304^EVERETT,JAMES D^CARDIOLOGIST",
                          "305^EVERLY,SONIA M^STAFF PHYSICIAN"};

// Signed on to a scripted server; the cosigner list always answers the three
// clinicians above.
class ScriptedServerTest : public ::testing::Test {
protected:
    // The replies are registered before the sign-on because the sign-on already consumes them. The
    // listener's port is known only at run time, so it reaches the client through the program
    // arguments, which therefore have to be set before ConnectAndSignOn.
    void SetUp() override
    {
        server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
        server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
        server.always("WQWTPP GETCOS", ScriptedListener::Lines(kClinicians));
        FreeAppBroker();
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // client that is not signed on.
        ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
        // Taken last, so that calls() can leave out whatever the sign-on itself sent.
        signOnRequests = server.requests().size();
    }
    // TearDown runs before the fixture's members are destroyed, so the broker is freed while the
    // listener still exists. Clearing the arguments keeps this test's port from reaching the next
    // one.
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
    }
    // The remote procedures called after the sign-on, in order.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> names;
        const auto all = server.requests();
        // Starting at the recorded count skips the sign-on traffic, which lets tests compare the
        // result with an exact list.
        for (std::size_t i = signOnRequests; i < all.size(); ++i)
            names.push_back(all[i].name);
        return names;
    }
    // The start-from texts of the cosigner searches, in order.
    std::vector<std::string> searches() const
    {
        // Besides collecting the start texts, this checks the fixed part of each search: three
        // parameters, of which the second is "1" and the third is empty. A test that calls it
        // therefore checks the request format as well.
        std::vector<std::string> starts;
        for (const ListenerRequest &r : server.requestsNamed("WQWTPP GETCOS")) {
            EXPECT_EQ(r.values.size(), 3u);
            EXPECT_EQ(r.values.at(1), "1");
            EXPECT_EQ(r.values.at(2), "");
            starts.push_back(r.values.at(0));
        }
        return starts;
    }

    // Declared in the base fixture, so it outlives the dialog or main window that a derived
    // fixture adds.
    ScriptedListener server;
    ScriptedMessageBoxes boxes;
    std::size_t signOnRequests = 0;
};

// The flags are part of the shared expectation: the boxes checked through this helper must carry
// the value 48, so callers pass just text and caption.
void ExpectBox(const ShownMessageBox &box, const char *text, const char *caption)
{
    EXPECT_EQ(box.text.toStdString(), text);
    EXPECT_EQ(box.caption.toStdString(), caption);
    EXPECT_EQ(box.flags, 48);
}

// The window alone, shown without its modal loop and driven by the test.
class CosignWindowTest : public ScriptedServerTest {
protected:
    // The base set-up has to come first because it makes the connection the dialog's searches use.
    // The callback given to Bind records the identifier instead of placing an order, so `placed`
    // shows whether and for whom the dialog would have ordered.
    void SetUp() override
    {
        ScriptedServerTest::SetUp();
        state.UserDUZ = "202";
        state.PendingNoteIEN = "5501";
        dialog.Bind(state, [this](const QString &ien) { placed.push_back(ien); });
    }
    // The mode is stored before SetModeTexts, which takes the texts from it. show() returns at
    // once, unlike a modal loop, so the test keeps control. Waiting for activation matters because
    // focus checks depend on an active window.
    void open(int mode)
    {
        state.ProviderChoiceMode = mode;
        dialog.SetModeTexts();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Sends a real mouse click to the viewport, the widget that receives an item view's mouse
    // events, at the centre of the row. The list must already be filled, so tests type something
    // first.
    void clickLine(int row)
    {
        TWQListBox *list = dialog.lbCoSign();
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The key goes to the edit and not to the button, so what happens is decided by the edit's own
    // handling of Enter.
    void enter() { QTest::keyClick(dialog.edtCoSign(), Qt::Key_Return); }

    // Declared before the dialog, which is bound to it, so that it is destroyed after the dialog.
    TPatientState state;
    TfrmCosign dialog;
    std::vector<QString> placed;
};

TEST_F(CosignWindowTest, TypingSearchesFromTheNameInUpperCaseLessItsLastTwoCharacters)
{
    open(2);
    EXPECT_TRUE(dialog.edtCoSign()->hasFocus());
    QTest::keyClicks(dialog.edtCoSign(), "Evans");
    // One search per key: "E" and "Ev" are too short to leave anything after the cut, then "Eva",
    // "Evan" and "Evans" give "E", "EV" and "EVA".
    EXPECT_EQ(searches(), (std::vector<std::string>{"", "", "E", "EV", "EVA"}));
    // Five searches returned three lines each, so a count of 3 shows that a new result replaces
    // the old one.
    ASSERT_EQ(dialog.lbCoSign()->count(), 3);
    // Items keeps the raw server line with its identifier, while the text on screen shows name and
    // detail without it. Code that needs the identifier has to read Items.
    EXPECT_EQ(dialog.lbCoSign()->Items.Strings(1), "304^EVERETT,JAMES D^CARDIOLOGIST");
    EXPECT_TRUE(dialog.lbCoSign()->item(1)->text().contains("EVERETT,JAMES D"));
    EXPECT_TRUE(dialog.lbCoSign()->item(1)->text().contains("CARDIOLOGIST"));
    EXPECT_FALSE(dialog.lbCoSign()->item(1)->text().contains("304"));
    EXPECT_FALSE(dialog.butCoSign()->isEnabled());
}

TEST_F(CosignWindowTest, ClickingALineChoosesItAndAnyOtherKeyReleasedDisablesOk)
{
    open(2);
    QTest::keyClicks(dialog.edtCoSign(), "Eve");
    clickLine(2);
    EXPECT_EQ(state.ChosenProviderIEN, "305");
    EXPECT_EQ(state.ChosenProviderLine, "305^EVERLY,SONIA M^STAFF PHYSICIAN");
    EXPECT_EQ(dialog.edtCoSign()->text(), "EVERLY,SONIA M");
    EXPECT_EQ(searches().back(), "EVERLY,SONIA"); // the name set by the click searches again
    // The search started by the click must not undo the choice: "&OK" stays enabled although the
    // text has just changed.
    EXPECT_TRUE(dialog.butCoSign()->isEnabled());
    // End changes no text, so it is the key's release that disables "&OK" here, not an edit or a
    // search.
    QTest::keyClick(dialog.edtCoSign(), Qt::Key_End);
    EXPECT_FALSE(dialog.butCoSign()->isEnabled());
}

TEST_F(CosignWindowTest, EnterWithOkDisabledTakesTheFirstLineAndWithOkEnabledRunsIt)
{
    open(2);
    // The typed text does not have to match the line that is taken: the first row is EVANS, and
    // Enter picks it although "ever" was typed.
    QTest::keyClicks(dialog.edtCoSign(), "ever");
    ASSERT_FALSE(dialog.butCoSign()->isEnabled());
    enter();
    EXPECT_EQ(state.ChosenProviderIEN, "203");
    EXPECT_EQ(dialog.edtCoSign()->text(), "EVANS,MARIA K");
    // Releasing Enter must leave "&OK" enabled, unlike the release of another key; otherwise the
    // second Enter below would choose the first line again instead of running the button.
    EXPECT_TRUE(dialog.butCoSign()->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(placed.empty());

    enter();
    EXPECT_EQ(placed, std::vector<QString>{"203"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CosignWindowTest, EnterWithAnEmptyListDoesNothing)
{
    // Replaces the fixture's standing reply, so it has to come before the first key is typed.
    server.always("WQWTPP GETCOS", ScriptedListener::Result(""));
    open(2);
    QTest::keyClicks(dialog.edtCoSign(), "Zed");
    ASSERT_EQ(dialog.lbCoSign()->count(), 0);
    enter();
    EXPECT_EQ(state.ChosenProviderIEN, "");
    EXPECT_FALSE(dialog.butCoSign()->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CosignWindowTest, OkWithoutAChoiceNamesWhatIsMissingAndKeepsTheWindowOpen)
{
    struct Row {
        int mode;
        const char *nothing[2];
        const char *unrecognized[2];
    };
    // Both modes run through the same dialog object, so the loop also shows that texts from note
    // mode do not linger in order mode.
    const Row rows[] = {
        {1,
         {"No cosigner is selected.", "Select Cosigner"},
         {"Unrecognized selection.\r\nPlease click on the provider who will cosign your note.", "Select Cosigner"}},
        {2,
         {"No Pharmacist selected.", "Need Pharmacist"},
         {"Unrecognized selection.\r\nPlease click on the pharmacist who will sign the lab order.",
          "Select Pharmacist"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        boxes.clear();
        // Empties the edit that the previous round left at "nobody"; the first message belongs to
        // an empty edit.
        dialog.edtCoSign()->clear();
        open(r.mode);
        // Two replies are queued because the round shows two boxes, one for each call of
        // butCoSignClick.
        boxes.answer(IDOK).answer(IDOK);
        dialog.butCoSignClick();
        ASSERT_EQ(boxes.shown().size(), 1u);
        ExpectBox(boxes.shown()[0], r.nothing[0], r.nothing[1]);

        // A name typed, no line highlighted.
        QTest::keyClicks(dialog.edtCoSign(), "nobody");
        // Removing the highlight leaves just the typed name, which is no choice by itself. With a
        // highlighted line the same click would succeed.
        dialog.lbCoSign()->setItemIndex(-1);
        // Called directly because typing leaves the button disabled, and a disabled button ignores
        // mouse clicks.
        dialog.butCoSignClick();
        ASSERT_EQ(boxes.shown().size(), 2u);
        ExpectBox(boxes.shown()[1], r.unrecognized[0], r.unrecognized[1]);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(placed.empty());
    EXPECT_TRUE(server.requestsNamed("HOB UPDATE RECORD").empty());
}

TEST_F(CosignWindowTest, OkWithAHighlightedLineTakesIt)
{
    open(2);
    QTest::keyClicks(dialog.edtCoSign(), "Eve");
    // Highlights a row without clicking it, so no choice has been made by the mouse; "&OK" has to
    // take the identifier from the highlighted line, index 1 being 304.
    dialog.lbCoSign()->setItemIndex(1);
    dialog.butCoSignClick();
    EXPECT_EQ(state.ChosenProviderIEN, "304");
    EXPECT_EQ(placed, std::vector<QString>{"304"});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CosignWindowTest, NoteModeOkWritesTheCosignerIntoTheNote)
{
    server.answer("HOB UPDATE RECORD", ScriptedListener::Result("5501"));
    open(1);
    EXPECT_EQ(dialog.windowTitle(), "Choose a Co-signer:");
    EXPECT_EQ(dialog.pnlTop()->text(), "You must choose a co-signer before signing this document.");
    EXPECT_EQ(dialog.butXCoSign()->text(), "&Cancel Note");
    QTest::keyClicks(dialog.edtCoSign(), "Eve");
    clickLine(0);
    QTest::mouseClick(dialog.butCoSign(), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.shown().empty());
    // The callback belongs to order mode. In note mode the choice goes to the server through the
    // record update instead.
    EXPECT_TRUE(placed.empty());
    const auto updates = server.requestsNamed("HOB UPDATE RECORD");
    ASSERT_EQ(updates.size(), 1u);
    // The plain parameters hold just the note's identifier; the field list is not among them, so
    // its entries are looked for in the raw bytes of the request.
    EXPECT_EQ(updates[0].values, std::vector<std::string>{"5501"});
    // The list's two entries: the author and the cosigner.
    EXPECT_NE(updates[0].bytes.find("(1202)"), std::string::npos);
    EXPECT_NE(updates[0].bytes.find("(1208)"), std::string::npos);
    EXPECT_NE(updates[0].bytes.find("202"), std::string::npos);
    EXPECT_NE(updates[0].bytes.find("203"), std::string::npos);
    EXPECT_EQ(state.ChosenProviderIEN, "203");
    // A successful update keeps the pending note, in contrast to the cancel button, which clears
    // it.
    EXPECT_EQ(state.PendingNoteIEN, "5501");
}

TEST_F(CosignWindowTest, NoteModeOkReportsAFailedUpdateAndCloses)
{
    // A leading 0 is not a whole number above zero, so the reply counts as a failed update. The
    // window closes all the same, and the message is what tells the user.
    server.answer("HOB UPDATE RECORD", ScriptedListener::Result("0^no such cosigner"));
    open(1);
    QTest::keyClicks(dialog.edtCoSign(), "Eve");
    clickLine(1);
    boxes.answer(IDOK);
    dialog.butCoSignClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], "Unrecognized co-signer.\r\nPlease check in Korvane for the status of this note.",
              "Problem Identifying Cosigner");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CosignWindowTest, NoteModeCancelDeletesTheNoteAndReportsARefusal)
{
    // The two replies are used up in order: the first round of the loop gets "0", the second the
    // refusal.
    server.answer("HOB DELETE RECORD", ScriptedListener::Result("0"));
    server.answer("HOB DELETE RECORD", ScriptedListener::Result("1^The note has been signed."));
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        // Set again in each round because cancelling clears it, even when the server refuses the
        // deletion.
        state.PendingNoteIEN = "5501";
        boxes.clear();
        open(1);
        // A reply is queued just for the round that shows a box.
        if (refused)
            boxes.answer(IDOK);
        QTest::mouseClick(dialog.butXCoSign(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(state.PendingNoteIEN, "");
        ASSERT_EQ(boxes.shown().size(), refused ? 1u : 0u);
        if (refused)
            ExpectBox(boxes.shown()[0], "Unable to delete note: The note has been signed.", "Deletion not Permitted");
    }
    const auto deletes = server.requestsNamed("HOB DELETE RECORD");
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].values, std::vector<std::string>{"5501"});
}

TEST_F(CosignWindowTest, OrderModeCancelPlacesNothing)
{
    open(2);
    EXPECT_EQ(dialog.windowTitle(), "Choose a Provider for the Order(s).");
    EXPECT_EQ(dialog.pnlTop()->text(), "You must choose a Provider before placing order(s).");
    EXPECT_EQ(dialog.butXCoSign()->text(), "&Cancel Order");
    QTest::keyClicks(dialog.edtCoSign(), "Eve");
    clickLine(0);
    // Confirms that a choice was recorded, so that the empty values after the cancel show it being
    // cleared and not merely absent.
    ASSERT_EQ(state.ChosenProviderIEN, "203");
    QTest::mouseClick(dialog.butXCoSign(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(state.ChosenProviderIEN, "");
    EXPECT_EQ(state.ChosenProviderLine, "");
    EXPECT_TRUE(boxes.shown().empty());
    // Three searches come from the typed letters and the fourth from the name the click puts into
    // the edit. Nothing follows, so cancelling in order mode makes no server call.
    EXPECT_EQ(calls(), (std::vector<std::string>{"WQWTPP GETCOS", "WQWTPP GETCOS", "WQWTPP GETCOS", "WQWTPP GETCOS"}));
}

TEST_F(CosignWindowTest, EscapeAndTheCloseBoxCancelOrderModeAndAreIgnoredInNoteMode)
{
    // In note mode the window must be left through one of its buttons, since cancelling there also
    // deletes the pending note. Escape and close() leave window, note and server untouched.
    open(1);
    QTest::keyClick(dialog.edtCoSign(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(state.PendingNoteIEN, "5501");
    EXPECT_TRUE(server.requestsNamed("HOB DELETE RECORD").empty());

    // Changed while the window is open and without renewing its texts: the mode is read from the
    // state when Escape arrives, not remembered from opening.
    state.ProviderChoiceMode = 2;
    QTest::keyClick(dialog.edtCoSign(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    open(2);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(state.PendingNoteIEN, "5501");
}

// The main window's choice: which questions it asks and when the window shows.
class ChooseProviderTest : public ScriptedServerTest {
protected:
    // The main window owns its state, so the user and the note are set there and not in a separate
    // object as for the bare dialog.
    void SetUp() override
    {
        ScriptedServerTest::SetUp();
        window.state().UserDUZ = "202";
        window.state().PendingNoteIEN = "5501";
    }
    TfrmZavuruzoredaz window;
};

TEST_F(ChooseProviderTest, OrderModeAsksTheThreeKeysAndShowsTheWindowWhenTheyCallForIt)
{
    struct Row {
        bool wqes, wqelse, provider, shown;
    };
    const Row rows[] = {
        {true, false, false, false}, {false, true, true, false}, {false, true, false, true},
        {false, false, false, true}, {true, true, true, false},
    };
    // The listener keeps the requests of earlier rows, so this offset marks where the current
    // row's three questions begin.
    std::size_t keysAsked = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.wqes << r.wqelse << r.provider);
        // Replies are queued in the order in which the keys are asked. The three questions are
        // asked even when the first answer settles the matter, as in {true, false, false}; a
        // shortened sequence would leave replies over for the next row.
        for (bool held : {r.wqes, r.wqelse, r.provider})
            server.answer("WQWU HASKEY", ScriptedListener::Result(held ? "1" : "0"));
        window.state().ProviderChoiceMode = 2;
        // A value no clinician has, so that an untouched choice can be told from a cleared one.
        window.state().ChosenProviderIEN = "999";
        ModalDriver modals;
        // ChooseProvider does not return while the window is open, so the handler has to be
        // registered beforehand and must close it. Rows that should show no window register none.
        if (r.shown)
            modals.on<TfrmCosign>([](TfrmCosign &w) { w.butXCoSign()->click(); },
                                  "Choose a Provider for the Order(s).");
        // Neither possible result, which proves that the call writes its output parameter.
        QString need = QStringLiteral("?");
        window.ChooseProvider(QString(), need);
        EXPECT_EQ(need, r.shown ? "1" : "0");
        // Nothing pending means that the expected window really appeared and its handler ran.
        EXPECT_EQ(modals.pending(), 0u);
        // Without a choice the clinician chosen before stays; a cancelled
        // choice names nobody.
        EXPECT_EQ(window.state().ChosenProviderIEN, r.shown ? "" : "999");
        const auto keys = server.requestsNamed("WQWU HASKEY");
        ASSERT_EQ(keys.size(), keysAsked + 3);
        EXPECT_EQ(keys[keysAsked].values, std::vector<std::string>{"WQES"});
        EXPECT_EQ(keys[keysAsked + 1].values, std::vector<std::string>{"WQELSE"});
        EXPECT_EQ(keys[keysAsked + 2].values, std::vector<std::string>{"PROVIDER"});
        keysAsked += 3;
    }
    EXPECT_TRUE(server.requestsNamed("HOB REQUIRES COSIGNATURE").empty());
}

TEST_F(ChooseProviderTest, NoteModeAsksWhetherTheTitleNeedsACosignerOnlyWithATitle)
{
    window.state().ProviderChoiceMode = 1;
    window.state().ChosenProviderIEN = "203";
    QString need;
    // Without a title there is nothing to ask about, so the answer is "0" without a server call.
    window.ChooseProvider(QString(), need);
    EXPECT_EQ(need, "0");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(window.state().ChosenProviderIEN, "203");

    server.answer("HOB REQUIRES COSIGNATURE", ScriptedListener::Result("0"));
    window.ChooseProvider(QStringLiteral("ANTICOAGULATION NOTE"), need);
    EXPECT_EQ(need, "0");
    EXPECT_EQ(calls(), std::vector<std::string>{"HOB REQUIRES COSIGNATURE"});
    // The parameters are the title, a fixed "0" and the signed-on user.
    EXPECT_EQ(server.requestsNamed("HOB REQUIRES COSIGNATURE")[0].values,
              (std::vector<std::string>{"ANTICOAGULATION NOTE", "0", "202"}));

    window.state().ProviderChoiceMode = 0;
    window.ChooseProvider(QStringLiteral("ANTICOAGULATION NOTE"), need);
    EXPECT_EQ(need, "0");
    // Still the single call from before: mode 0 asks nothing, even with a title.
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ChooseProviderTest, TheDefaultCosignerIsPreselectedAndOkWritesItIntoTheNote)
{
    server.answer("HOB REQUIRES COSIGNATURE", ScriptedListener::Result("1"));
    server.answer("WQWTPP GETDCOS", ScriptedListener::Result("203^Evans,Maria K"));
    server.answer("HOB UPDATE RECORD", ScriptedListener::Result("5501"));
    window.state().ProviderChoiceMode = 1;
    ModalDriver modals;
    // The handler runs inside ChooseProvider, while the window is open, and its second Enter is
    // what lets the call return.
    modals.on<TfrmCosign>(
        [](TfrmCosign &w) {
            EXPECT_EQ(w.windowTitle(), "Choose a Co-signer:");
            EXPECT_EQ(w.butXCoSign()->text(), "&Cancel Note");
            EXPECT_EQ(w.edtCoSign()->text(), "Evans,Maria K");
            // The default is highlighted, but not yet chosen: "&OK" stays disabled until the user
            // confirms the line.
            EXPECT_EQ(w.lbCoSign()->ItemIndex(), 0);
            EXPECT_FALSE(w.butCoSign()->isEnabled());
            EXPECT_TRUE(w.edtCoSign()->hasFocus());
            QTest::keyClick(w.edtCoSign(), Qt::Key_Return); // takes the first line
            QTest::keyClick(w.edtCoSign(), Qt::Key_Return); // runs "&OK"
        },
        "Choose a Co-signer:");
    QString need;
    window.ChooseProvider(QStringLiteral("ANTICOAGULATION NOTE"), need);
    EXPECT_EQ(need, "1");
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(window.state().DefaultCosignerLine, "203^Evans,Maria K");
    EXPECT_EQ(window.state().ChosenProviderIEN, "203");
    // The default's name in upper case, then the edit's change from the name
    // set, then the name the first line put there.
    EXPECT_EQ(searches(), (std::vector<std::string>{"EVANS,MARIA K", "EVANS,MARIA", "EVANS,MARIA"}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"HOB REQUIRES COSIGNATURE", "WQWTPP GETDCOS", "WQWTPP GETCOS",
                                                 "WQWTPP GETCOS", "WQWTPP GETCOS", "HOB UPDATE RECORD"}));
}

TEST_F(ChooseProviderTest, WithoutADefaultCosignerTheWindowStartsEmpty)
{
    // These replies answer WQES, WQELSE and PROVIDER in that order; holding just the second still
    // calls for a provider.
    for (bool held : {false, true, false})
        server.answer("WQWU HASKEY", ScriptedListener::Result(held ? "1" : "0"));
    server.answer("WQWTPP GETDCOS", ScriptedListener::Result(""));
    window.state().ProviderChoiceMode = 2;
    ModalDriver modals;
    modals.on<TfrmCosign>(
        [](TfrmCosign &w) {
            EXPECT_EQ(w.edtCoSign()->text(), "");
            EXPECT_EQ(w.lbCoSign()->ItemIndex(), -1);
            w.reject(); // Escape in order mode
        },
        "Choose a Provider for the Order(s).");
    QString need;
    window.ChooseProvider(QString(), need);
    EXPECT_EQ(need, "1");
    // With no default name there is nothing to search for, so the list stays empty until the user
    // types.
    EXPECT_TRUE(searches().empty());
    EXPECT_EQ(window.state().ChosenProviderIEN, "");
}

} // namespace
