// The sign-on sequence in the broker's connect, over a scripted listener: the
// silent paths and their failure texts, the interactive path's edges, the
// call state put back afterwards, the verify code change's failures, and
// where errors are shown while the sign-on window is up.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include "broker/BrokerSeams.h"
#include "broker/Cipher.h"
#include "broker/Contextor.h"
#include "broker/ErrorDisplay.h"
#include "broker/SignonSequence.h"
#include "broker/Trpcb.h"
#include "broker/windows/fErrMsg.h"
#include "broker/windows/fSelDiv.h"
#include "broker/windows/fSignon.h"
#include "broker/windows/fVCEdit.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

ListenerReply answer(std::initializer_list<const char *> l)
{
    return ScriptedListener::Lines(l);
}

// Undoes the encipherment with the default table, so that tests can compare what was sent as plain
// text.
std::string decipher(const std::string &s)
{
    return DecipherCode(s, DefaultCipherTable());
}

// The sixth line tells the two setup answers apart: "0" leaves the user to be established by codes
// or a token, "1" says the server already knows who it is, and the code check is passed over.
const ListenerReply NotIdentified = answer({"SRV", "VOL", "UCI", "9200", "0", "0"});
const ListenerReply Identified = answer({"SRV", "VOL", "UCI", "9200", "0", "1"});

// Runs the real sign-on sequence in a broker that talks to a scripted listener on the loopback
// address. The listener is declared before the broker, so it is destroyed after it and outlives
// the broker's connection.
class SignonSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sign-on procedure is set through a free function and not on the broker, so it stays
        // in force beyond one broker object and TearDown has to reset it.
        SetSignOnProcedure(&SignOnSequence);
        broker.setServer("127.0.0.1");
        broker.ListenerPort = server.port();
    }
    void TearDown() override
    {
        // Disconnect first, while the listener still runs, then take the sequence out so that
        // later tests do not inherit it.
        broker.setConnected(false);
        SetSignOnProcedure({});
    }
    // Connects with the sign-on that takes the user as known, so that a
    // sign-on path can then be run on its own.
    void connectKnown()
    {
        // An empty procedure is in place just for the connect; the real sequence goes back in
        // afterwards, so a test that connects again would run it.
        SetSignOnProcedure({});
        broker.setConnected(true);
        ASSERT_TRUE(broker.Connected());
        SetSignOnProcedure(&SignOnSequence);
    }
    std::vector<ListenerRequest> named(const std::string &name) const { return server.requestsNamed(name); }

    ScriptedListener server;
    TRelvane broker;
};

} // namespace

TEST_F(SignonSequenceTest, PresetCodesSignOnSilentlyAndTheCallStateIsPutBack)
{
    server.always("ZES SIGNON SETUP", NotIdentified);
    server.always("ZES AV CODE", answer({"201", "0", "0", ""}));
    server.always("ZES DIVISION GET", answer({"0"}));
    server.always("ZES GET USER INFO", answer({"201", "CARTER,JANE E", "Jane", "500", "", "", "", "600", "P1"}));
    // Access and verify code in one string, split at the semicolon. Setting it before the connect
    // is what selects the silent path.
    broker.AccessVerifyPreset = "pharm1234;pharm.5678";
    // A half-prepared call of the caller's own: procedure, parameter, clear flag and results. The
    // sign-on makes its calls through the same broker and would overwrite these, so they must read
    // the same after the connect as here.
    broker.RemoteProcedure = "CALLER PROC";
    broker.Param[0].Value = "caller's";
    broker.Param[0].Kind = ParamKind::Literal;
    broker.setClearParameters(false);
    broker.Results = {"caller's result"};
    ModalDriver modals; // no window
    broker.setConnected(true);
    ASSERT_TRUE(broker.Connected());
    EXPECT_EQ(broker.LogIn.DUZ, "201");
    EXPECT_EQ(broker.UserInfo.Name(), "CARTER,JANE E");
    // The silent path asks the setup without a parameter, then the codes as
    // given (not upper-cased), enciphered.
    ASSERT_EQ(named("ZES SIGNON SETUP").size(), 1u);
    EXPECT_TRUE(named("ZES SIGNON SETUP")[0].values.empty());
    EXPECT_EQ(decipher(named("ZES AV CODE").at(0).values.at(0)), "pharm1234;pharm.5678");
    EXPECT_EQ(named("ZES GET USER INFO").size(), 2u); // in the silent path and at the end
    EXPECT_EQ(named("ZPQ GET BROKER INFO").size(), 1u);
    EXPECT_EQ(broker.RemoteProcedure, "CALLER PROC");
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(broker.Param.At(0), nullptr);
    EXPECT_EQ(broker.Param.At(0)->Value, "caller's");
    EXPECT_FALSE(broker.ClearParameters());
    EXPECT_EQ(broker.Results, std::vector<std::string>{"caller's result"});
    EXPECT_TRUE(broker.KernelLogIn());
    // The codes must not linger in the broker once the sign-on has succeeded.
    EXPECT_TRUE(broker.LogIn.AccessCode.empty());
    EXPECT_TRUE(broker.LogIn.VerifyCode.empty());
}

TEST_F(SignonSequenceTest, SilentCodeRefusalsGiveTheirFailureTexts)
{
    connectKnown();
    server.always("ZES SIGNON SETUP", NotIdentified);
    // The first two rows have user number "0", and a fixed text replaces the server's: the expiry
    // flag picks "Expired Verify Code", its absence "Invalid Access/Verify Codes". In the other
    // two, with an empty number or "-1" and the refusal flag, the server's own message comes
    // through.
    const struct {
        ListenerReply reply;
        const char *text;
    } cases[] = {
        {answer({"0", "0", "1", "VERIFY CODE must be changed."}), "Expired Verify Code"},
        {answer({"0", "0", "0", "Not a valid pair."}), "Invalid Access/Verify Codes"},
        {answer({"", "0", "0", "Locked out for now."}), "Locked out for now."},
        {answer({"-1", "1", "0", "Refused outright."}), "Refused outright."},
    };
    broker.LogIn.Mode = lmAVCodes;
    broker.LogIn.AccessCode = "A";
    broker.LogIn.VerifyCode = "B";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        server.answer("ZES AV CODE", c.reply);
        // Emptied for each row, so that a text left by the row before cannot satisfy the check.
        broker.LogIn.FailureText.clear();
        EXPECT_FALSE(SilentSignOn(broker));
        EXPECT_EQ(broker.LogIn.FailureText, c.text);
    }
}

TEST_F(SignonSequenceTest, SilentHandleTokenIsSentAsItIsAndNeedsAUserNumber)
{
    connectKnown();
    server.always("ZES SIGNON SETUP", NotIdentified);
    server.always("ZES DIVISION GET", answer({"0"}));
    broker.LogIn.Mode = lmAppHandle;
    broker.LogIn.HandleToken = "TOKEN-123";
    // Neither the refusal nor the expiry flag is set here; it is the user number "x12", which is
    // no number, that makes the sign-on fail.
    server.answer("ZES AV CODE", answer({"x12", "0", "0", "Bad token"}));
    EXPECT_FALSE(SilentSignOn(broker));
    server.answer("ZES AV CODE", answer({"202", "0", "0", ""}));
    EXPECT_TRUE(SilentSignOn(broker));
    EXPECT_EQ(broker.LogIn.DUZ, "202");
    EXPECT_EQ(named("ZES AV CODE").back().values, std::vector<std::string>{"TOKEN-123"});
    broker.LogIn.Mode = lmNTToken;
    // With this mode the sign-on must fail without asking the server for a code check, so the
    // number of such requests is taken before and compared after.
    const std::size_t before = named("ZES AV CODE").size();
    EXPECT_FALSE(SilentSignOn(broker));
    EXPECT_EQ(named("ZES AV CODE").size(), before);
}

TEST_F(SignonSequenceTest, SilentDivisionRules)
{
    connectKnown();
    // Eight lines, which is what makes the setup text and the flag after it count.
    server.always("ZES SIGNON SETUP", answer({"SRV", "VOL", "UCI", "9200", "0", "0", "setup text", "1"}));
    server.always("ZES AV CODE", answer({"203"}));
    // A count comes first, then one line per division with name, number and default mark as its
    // second to fourth pieces. The stored lines include the count, hence the size of 3 checked
    // below.
    server.always("ZES DIVISION GET", answer({"2", "x^NORTH^500GA^0", "x^MAIN^500^1"}));
    broker.LogIn.Mode = lmAVCodes;

    // With two divisions and none named, the silent path fails even though 500 carries the default
    // mark: it does not pick one itself.
    broker.LogIn.Division.clear();
    EXPECT_FALSE(SilentSignOn(broker));
    EXPECT_EQ(broker.LogIn.FailureText, "No Division Selected");
    EXPECT_TRUE(broker.LogIn.HasDivisions);
    EXPECT_EQ(broker.LogIn.DivisionLines.size(), 3u);
    EXPECT_EQ(broker.LogIn.SetupText, "setup text");
    EXPECT_TRUE(broker.LogIn.SetupFlag);

    broker.LogIn.Division = "500GB";
    // The answer to the set call decides: "0" rejects the division, "1" further down accepts it.
    server.answer("ZES DIVISION SET", answer({"0"}));
    EXPECT_FALSE(SilentSignOn(broker));
    EXPECT_EQ(broker.LogIn.FailureText, "Invalid Division");

    broker.LogIn.Division = "500GA";
    server.answer("ZES DIVISION SET", answer({"1"}));
    EXPECT_TRUE(SilentSignOn(broker));
    EXPECT_EQ(named("ZES DIVISION SET").back().values, std::vector<std::string>{"500GA"});

    // Asked for: the user's pick is sent; giving up fails.
    broker.LogIn.PromptDivision = true;
    // The division is still 500GA from the step above, yet the prompt takes precedence over it.
    // Cancelling gives the same text as a rejected number, not "No Division Selected".
    ModalDriver modals;
    modals.on<TSelDivForm>([](TSelDivForm &f) { ChildNamed<QPushButton>(f, "btnCancel")->click(); });
    EXPECT_FALSE(SilentSignOn(broker));
    EXPECT_EQ(broker.LogIn.FailureText, "Invalid Division");
}

TEST_F(SignonSequenceTest, FailedSilentSignOnFallsBackToTheWindow)
{
    // This answer serves two calls: one from the silent try and one from the window's path after
    // it.
    server.always("ZES SIGNON SETUP", NotIdentified);
    server.answer("ZES AV CODE", answer({"0", "0", "0", "Not a valid pair."}));
    broker.AccessVerifyPreset = "OLD;CODES";
    int failures = 0;
    // Counts over the whole connect: the failed silent try and the cancelled window together must
    // report one failure.
    broker.LogIn.OnSignOnFailure = [&](TPandrelLogin &) { ++failures; };
    ModalDriver modals;
    modals.on<TfrmSignon>([](TfrmSignon &w) { w.btnCancel()->click(); });
    try {
        broker.setConnected(true);
        // Reached only if the connect did not throw, which would mean a cancelled sign-on passed
        // as complete.
        FAIL();
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, BrokerCodeSignonNotCompleted);
        EXPECT_EQ(e.Action, "");
        EXPECT_STREQ(e.what(), "Sign-on was not completed.");
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(broker.LogIn.FailureText, "User Cancelled Login Process");
    // The exception's text and the login's failure text are joined by a line break, so the reason
    // for the failure is kept with the general message.
    EXPECT_EQ(broker.LastErrorText, "Sign-on was not completed.\nUser Cancelled Login Process");
    EXPECT_FALSE(broker.Connected());
    // The interactive setup call carries the enciphered security identifier.
    const auto setups = named("ZES SIGNON SETUP");
    ASSERT_EQ(setups.size(), 2u);
    // The first setup call is the silent one, so the second is examined. The identifier ends in
    // the process's user id: for id 1000 it is S-1-22-1-1000.
    EXPECT_EQ(decipher(setups[1].values.at(0)), "S-1-22-1-" + std::to_string(::getuid()));
}

TEST_F(SignonSequenceTest, SetupTextReplacesTheIdentifier)
{
    // A given text is marked by the four characters "-35^" and enciphered after them, hence the
    // substr(4) below. An empty text gives the enciphered identifier with no mark in front.
    EXPECT_EQ(SignonSetupParameter("abc").substr(0, 4), "-35^");
    EXPECT_EQ(decipher(SignonSetupParameter("abc").substr(4)), "abc");
    EXPECT_EQ(decipher(SignonSetupParameter("")), CurrentUserSid());
}

TEST_F(SignonSequenceTest, SetupFailureOrNoServerNameEndsWithoutTheWindow)
{
    // Two ways for the setup to be unusable: an error in place of a result, and an answer whose
    // first line, the server name, is empty.
    for (const ListenerReply &reply :
         {ScriptedListener::Result("", "Not allowed now."), answer({"", "VOL", "UCI", "9200", "0", "0"})}) {
        server.answer("ZES SIGNON SETUP", reply);
        ModalDriver modals; // the window must not appear
        EXPECT_THROW(broker.setConnected(true), EBrokerError);
        EXPECT_FALSE(broker.Connected());
    }
    // Checked after both rounds: the sequence must stop at the setup and not go on to send codes.
    EXPECT_TRUE(named("ZES AV CODE").empty());
}

TEST_F(SignonSequenceTest, AbandonedDivisionChoiceFailsTheSignOn)
{
    // The user is identified, so no handler for the sign-on window is queued; the division window
    // is the one expected.
    server.always("ZES SIGNON SETUP", Identified);
    // Even a single division that is marked as default is put to the user on this path, and
    // cancelling it ends the sign-on.
    server.always("ZES DIVISION GET", answer({"1", "x^MAIN^500^1"}));
    ModalDriver modals;
    modals.on<TSelDivForm>([](TSelDivForm &f) { ChildNamed<QPushButton>(f, "btnCancel")->click(); });
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(broker.LogIn.FailureText, "Failed to select Division");
}

TEST_F(SignonSequenceTest, ErrorsWhileTheWindowIsUpAreShownInErrorEncountered)
{
    server.always("ZES SIGNON SETUP", NotIdentified);
    // This call fails while the sign-on window is coming up. The error must be shown and swallowed
    // there, leaving the window open; the exception expected below comes from the cancel.
    server.always("ZES INTRO MSG", ScriptedListener::Result("", "No introduction for you."));
    ModalDriver modals;
    QString shown, title;
    modals.on<TfrmErrMsg>([&](TfrmErrMsg &e) {
        shown = e.message();
        title = e.windowTitle();
        e.accept();
    });
    modals.on<TfrmSignon>([](TfrmSignon &w) { w.btnCancel()->click(); });
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(shown, "No introduction for you.");
    EXPECT_EQ(title, "Error Encountered");
    // Afterwards the usual display is back.
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    ShowException(std::runtime_error("later"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "later");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
}

TEST_F(SignonSequenceTest, FailedVerifyCodeChangeCallFollowsTheBrokersErrorRules)
{
    connectKnown();
    server.always("ZES CVC", ScriptedListener::Result("", "Change not allowed."));
    // New code and confirmation agree, so the window gets past its own checks and really makes the
    // server call that fails.
    auto typeAndConfirm = [](TfrmVCEdit &v) {
        QTest::keyClicks(ChildNamed<QLineEdit>(v, "edtNewVC"), "NEW.CODE.1");
        QTest::keyClicks(ChildNamed<QLineEdit>(v, "edtConfirmVC"), "NEW.CODE.1");
        ChildNamed<QPushButton>(v, "btnOK")->click();
    };
    {
        ModalDriver modals;
        modals.on<TfrmVCEdit>(typeAndConfirm);
        TVCEdit change;
        change.Relvane = &broker;
        // With no failure handler set, the broker's exception passes out through the change window
        // to the caller.
        EXPECT_THROW(change.ChangeVCKnowOldVC("OLD.CODE.1"), EBrokerError);
        EXPECT_EQ(broker.LastErrorText, "Change not allowed.");
    }
    {
        // With OnCallFailure the broker hands the failure there and answers
        // nothing: the window says the code was not changed and stays.
        ModalDriver modals;
        ScriptedMessageBoxes boxes;
        boxes.answer(IDOK);
        modals.on<TfrmVCEdit>(typeAndConfirm);
        // The second handler is for the same window, still open after the message; without it the
        // change would have no one to close it.
        modals.on<TfrmVCEdit>([](TfrmVCEdit &v) { ChildNamed<QPushButton>(v, "btnCancel")->click(); });
        int failures = 0;
        broker.OnCallFailure = [&](TRelvane &) { ++failures; };
        TVCEdit change;
        change.Relvane = &broker;
        EXPECT_FALSE(change.ChangeVCKnowOldVC("OLD.CODE.1"));
        EXPECT_EQ(failures, 1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // No lines came back, so the reason is empty and the two line ends around it stand side by
        // side.
        EXPECT_EQ(boxes.shown()[0].text, "Your VERIFY code was not changed.\r\r");
        // The handler refers to the local counter, so it must go before the block ends; the broker
        // lives on until the fixture is torn down.
        broker.OnCallFailure = nullptr;
    }
}

namespace {
// A clinical context holding a sign-on handle.
class SignonContext : public Contextor {
public:
    std::string ContextItem(const std::string &name) override
    {
        // Just this one item has a value; an empty string stands for an item the context does not
        // have.
        return name == "user.id.logon.pandreltoken" ? token : std::string();
    }
    std::unique_ptr<Contextor> CreateControl() override { return std::make_unique<SignonContext>(); }
    void Run(const std::string &, const std::string &, bool, const std::string &) override {}
    void SetContextItems(const std::vector<std::pair<std::string, std::string>> &) override {}
    std::string token = "CTX-TOKEN";
};
} // namespace

TEST_F(SignonSequenceTest, ContextTokenSignsOnSilentlyOrIsDroppedForTheWindow)
{
    SignonContext context;
    server.always("ZES SIGNON SETUP", NotIdentified);
    server.answer("ZES AV CODE", answer({"204", "0", "0", ""}));
    broker.Contextor = &context;
    {
        ModalDriver modals; // no window
        broker.setConnected(true);
    }
    ASSERT_TRUE(broker.Connected());
    EXPECT_EQ(named("ZES AV CODE").at(0).values, std::vector<std::string>{"CTX-TOKEN"});
    EXPECT_TRUE(named("ZES DIVISION GET").empty()); // with a context, no division check
    EXPECT_EQ(broker.Contextor, &context);
    // Needed so that the next connect runs the sign-on again.
    broker.setConnected(false);

    // Refusing the token must send the user to the window, and the broker lets go of the context,
    // as the null pointer below shows.
    server.answer("ZES AV CODE", answer({"0", "0", "0", "Token expired."}));
    ModalDriver modals;
    modals.on<TfrmSignon>([](TfrmSignon &w) { w.btnCancel()->click(); });
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(broker.Contextor, nullptr);
    EXPECT_TRUE(broker.KernelLogIn());
}

TEST(SignonErrorDisplay, DefaultDisplayShowsTheMessageAndAReplacementIsPutBack)
{
    ScriptedMessageBoxes boxes;
    // Two answers for the two boxes expected in the default display: the broker error and the
    // thrown number. The replaced display and the run without an error show none.
    boxes.answer(IDOK).answer(IDOK);
    // False reports that something was thrown and shown. The code 10060 appears in the box by its
    // Winsock name.
    EXPECT_FALSE(RunShowingErrors([] { throw EBrokerError("recv", 10060); }));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Error encountered.\r\nFunction was: recv\r\nError was: WSAETIMEDOUT");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    std::vector<std::string> replaced;
    {
        // The replacement holds for this block; its destructor puts the message box display back.
        ScopedExceptionDisplay scoped([&](const std::exception &e) { replaced.push_back(e.what()); });
        EXPECT_FALSE(RunShowingErrors([] { throw std::runtime_error("inside"); }));
    }
    EXPECT_EQ(replaced, std::vector<std::string>{"inside"});
    EXPECT_TRUE(RunShowingErrors([] {}));
    // A thrown value that is no std::exception must also be caught and shown, which brings the box
    // count to 2.
    EXPECT_FALSE(RunShowingErrors([] { throw 42; }));
    EXPECT_EQ(boxes.shown().size(), 2u);
}
