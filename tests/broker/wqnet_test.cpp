// The call helpers over a scripted listener: typed values as the server
// receives them, the call log and its viewer, contexts, server errors, and
// connecting from the command line.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

#include "broker/BrokerSeams.h"
#include "broker/Cipher.h"
#include "broker/CommandLine.h"
#include "broker/SignonSequence.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/fBroker.h"
#include "broker/windows/fServerList.h"
#include "broker/windows/fSignon.h"
#include "common/SettingsStore.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

// The context the tests sign on with. It becomes the base context that later calls return to.
const char Context[] = "BLIX ANTICOAGULATION CONTEXT";

// A scripted server that knows the user already (no sign-on window) and
// grants every context but the ones named in refused.
class WQNetTest : public ::testing::Test {
protected:
    // The broker and the call log limit are shared by the whole process, so both are reset before
    // the listener is scripted and the program arguments point to it.
    void SetUp() override
    {
        FreeAppBroker();
        SetCallLogLimit(100);
        // The sixth value, 1, is what spares the tests the sign-on window. The test of a cancelled
        // sign-on scripts 0 there instead.
        server.always("ZES SIGNON SETUP", ScriptedListener::Lines({"SRV", "VOL", "UCI", "9200", "0", "1"}));
        // Returning nullopt leaves a request to the other scripted answers. Only context requests
        // are decided here, so a test can change refused halfway through.
        server.setHandler([this](const ListenerRequest &r) -> std::optional<ListenerReply> {
            if (r.name != "ZPQ CREATE CONTEXT")
                return std::nullopt;
            // The name arrives enciphered and is deciphered before it is recorded and compared. A
            // request without values gives an empty name, which is refused.
            const std::string name = r.values.empty() ? "" : DecipherCode(r.values[0], DefaultCipherTable());
            contextsAsked.push_back(name);
            const bool ok = !name.empty() && std::find(refused.begin(), refused.end(), name) == refused.end();
            return ScriptedListener::Result(ok ? "1" : "0");
        });
        // The listener's port is known only at run time, so the arguments are built here and not
        // kept as constants.
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
    }
    // The broker is freed while the listener member still exists. The hooks are emptied because a
    // test may have installed lambdas that refer to its own local variables.
    void TearDown() override
    {
        FreeAppBroker();
        SetCallLogLimit(100);
        ClearProgramArguments();
        SetSignOnProcedure({});
        SetBrokerTunnelFactory({});
        SetTerminateApplication({});
    }
    // ASSERT needs a function returning void, and on failure it leaves this helper, not the test
    // that called it.
    void connect() { ASSERT_TRUE(ConnectAndSignOn(Context)); }
    // Gives a copy of the latest request of that name, or an empty one when there was none, so
    // that a comparison fails instead of reading past the end.
    ListenerRequest lastNamed(const std::string &name)
    {
        const auto found = server.requestsNamed(name);
        return found.empty() ? ListenerRequest{} : found.back();
    }

    ScriptedListener server;
    std::vector<std::string> refused;
    std::vector<std::string> contextsAsked; // written on the listener's thread, read after calls return
};

} // namespace

// ---- Typed values ----------------------------------------------------------

TEST(WQNetValues, EachTypeBecomesItsParameter)
{
    // A pointer to a QObject is accepted and sent as an empty literal, unlike the pointer to int
    // in the next test, which raises an error.
    QObject object;
    const QStringList twoLines{"first", "second"};
    // The int64 row is 2^53 + 1, which a double can't hold, so it shows that integers are not
    // converted by way of one. Doubles keep 15 significant digits, and values as small as 9.9e-14
    // become 0.
    const struct {
        const char *name;
        RpcValue value;
        // A leading byte 1 in a std::string or QString makes a reference and is taken off. A
        // null-terminated string stays a literal and keeps the byte.
        ParamKind kind;
        // Text is compared as the bytes to be sent: the accented letter is the single byte E9, and
        // the character 0 gives an empty text.
        std::string text;
    } cases[] = {
        {"int", RpcValue(-42), ParamKind::Literal, "-42"},
        {"int64", RpcValue(std::int64_t{9007199254740993}), ParamKind::Literal, "9007199254740993"},
        {"unsigned", RpcValue(7u), ParamKind::Literal, "7"},
        {"true", RpcValue(true), ParamKind::Literal, "1"},
        {"false", RpcValue(false), ParamKind::Literal, "0"},
        {"char", RpcValue('Z'), ParamKind::Literal, "Z"},
        {"char 0", RpcValue('\0'), ParamKind::Literal, ""},
        {"double", RpcValue(2.5), ParamKind::Literal, "2.5"},
        {"tiny double", RpcValue(1e-14), ParamKind::Literal, "0"},
        {"negative tiny", RpcValue(-9.9e-14), ParamKind::Literal, "0"},
        {"third", RpcValue(1.0 / 3.0), ParamKind::Literal, "0.333333333333333"},
        {"large", RpcValue(1.5e20), ParamKind::Literal, "1.5E20"},
        {"small", RpcValue(2e-7), ParamKind::Literal, "2E-7"},
        {"std::string", RpcValue(std::string("abc")), ParamKind::Literal, "abc"},
        {"reference",
         RpcValue(std::string("\x01"
                              "DUZ")),
         ParamKind::Reference, "DUZ"},
        {"QString reference", RpcValue(QString("\x01VAR")), ParamKind::Reference, "VAR"},
        {"lone byte 1", RpcValue(std::string("\x01")), ParamKind::Reference, ""},
        {"QString", RpcValue(QString::fromUtf8("caf\u00e9")), ParamKind::Literal, "caf\xE9"},
        {"null-terminated", RpcValue("\x01kept"), ParamKind::Literal, "\x01kept"},
        {"object", RpcValue(&object), ParamKind::Literal, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TParams params;
        ApplyRpcValues(params, {c.value});
        ASSERT_EQ(params.Count(), 1);
        EXPECT_EQ(params[0].Kind, c.kind);
        EXPECT_EQ(params[0].Value, c.text);
    }
    // List items get the subscripts "1", "2" and so on, starting at 1, and a vector of strings is
    // treated like a QStringList.
    TParams list;
    ApplyRpcValues(list, {RpcValue(twoLines), RpcValue(std::vector<std::string>{"x"})});
    EXPECT_EQ(list[0].Kind, ParamKind::List);
    EXPECT_EQ(list[0].Mult.Entries(),
              (std::vector<std::pair<std::string, std::string>>{{"1", "first"}, {"2", "second"}}));
    EXPECT_EQ(list[1].Mult.Value("1"), "x");
}

TEST(WQNetValues, PointersAndUnsupportedTypes)
{
    TParams params;
    // The null at index 2 discards the parameters before it but keeps the positions: the count is
    // still 4 and the last value is still found at index 3.
    ApplyRpcValues(params, {RpcValue(1), RpcValue(2), RpcValue(nullptr), RpcValue(3)});
    ASSERT_EQ(params.Count(), 4);
    // At gives null for a position without a parameter. The subscript operator is no use for this
    // check, since it hands out an entry to write to even in an empty list.
    EXPECT_EQ(params.At(0), nullptr);
    EXPECT_EQ(params.At(2), nullptr);
    EXPECT_EQ(params[3].Value, "3");

    int x = 0;
    const int *none = nullptr;
    TParams other;
    ApplyRpcValues(other, {RpcValue(5), RpcValue(none), RpcValue(6)});
    EXPECT_EQ(other.At(0), nullptr); // a typed null pointer drops what came before it too
    try {
        // A pointer that is not null is rejected when the values are applied, not when the
        // RpcValue is built, so the error comes out of ApplyRpcValues.
        ApplyRpcValues(other, {RpcValue(&x)});
        FAIL();
    } catch (const ERpcParamError &e) {
        EXPECT_STREQ(e.what(), "Pointer type must be nil.");
    }
    try {
        ApplyRpcValues(other, {RpcValue(QDate(2024, 1, 2))});
        FAIL();
    } catch (const ERpcParamError &e) {
        EXPECT_STREQ(e.what(), "Unable to pass parameter type to Broker.");
    }
}

// ---- Calls through a scripted server ---------------------------------------

TEST_F(WQNetTest, CommandLineServerAndPortConnectWithoutThePicker)
{
    ModalDriver modals; // no window may appear
    connect();
    EXPECT_EQ(AppBroker->Server(), "127.0.0.1");
    EXPECT_EQ(AppBroker->ListenerPort, server.port());
    EXPECT_EQ(AppBroker->TimeLimit(), 300);
    EXPECT_EQ(BaseContextName, Context);
    // Signing on opens the context as well, so base and active name are the same before the first
    // call.
    EXPECT_EQ(ActiveContextName, Context);
    // The server already knows the user, so no codes are sent.
    EXPECT_TRUE(server.requestsNamed("ZES AV CODE").empty());
}

TEST_F(WQNetTest, TypedValuesArriveAsTheServerReadsThem)
{
    connect();
    CallRpc("X", {true, 2.5, 1e-14});
    EXPECT_EQ(lastNamed("X").values, (std::vector<std::string>{"1", "2.5", "0"}));

    CallRpc("X", {std::string("\x01"
                              "ZEPROGMODE")});
    EXPECT_EQ(lastNamed("X").values, std::vector<std::string>{"ZEPROGMODE"});
    // The 010 after the kind is the length of ZEPROGMODE, and the f closes the parameter. The
    // marker byte itself is not sent.
    EXPECT_NE(lastNamed("X").bytes.find("1010ZEPROGMODEf"), std::string::npos); // kind 1: reference

    // The null drops the two values before it, so the server receives a single one.
    CallRpc("X", {std::string("dropped"), 5, nullptr, std::string("kept")});
    EXPECT_EQ(lastNamed("X").values, std::vector<std::string>{"kept"});

    CallRpc("X", {QStringList{"a", "b"}});
    // Kind 2 is a list. Each item is a counted subscript and a counted value, "0011" and "001a"
    // for the first; t says another item follows and f ends the list.
    EXPECT_NE(lastNamed("X").bytes.find("20011001at0012001bf"), std::string::npos);
}

TEST_F(WQNetTest, CallRpcLineGivesTheFirstLineOrEmpty)
{
    connect();
    server.answer("Y", ScriptedListener::Lines({"first", "second"}));
    EXPECT_EQ(CallRpcLine("Y"), "first");
    // The helper returns the first line, but the whole answer stays in Results for callers that
    // need the rest.
    EXPECT_EQ(AppBroker->Results, (std::vector<std::string>{"first", "second"}));
    server.answer("Y", ScriptedListener::Result(""));
    EXPECT_EQ(CallRpcLine("Y"), "");
    // An empty answer gives no lines at all, not a single blank one, and the helper still returns
    // an empty string.
    EXPECT_TRUE(AppBroker->Results.empty());
}

TEST_F(WQNetTest, ParameterErrorsAreRaisedBeforeAnythingIsSent)
{
    connect();
    // Signing on has already sent requests, so the check at the end compares with this count and
    // not with zero.
    const std::size_t before = server.requests().size();
    int x = 0;
    // The last case has a valid value in front of the bad one, which must not cause a partial call
    // to be sent.
    const struct {
        std::string name;
        RpcValues values;
        const char *message;
    } cases[] = {
        {"", {}, "No RPC Name"},
        {"X", {&x}, "Pointer type must be nil."},
        {"X", {1, QDate(2024, 5, 6)}, "Unable to pass parameter type to Broker."},
    };
    for (const auto &c : cases) {
        try {
            CallRpc(c.name, c.values);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ERpcParamError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(server.requests().size(), before);
    // A call that fails on its parameters leaves no record. The zero also shows that the requests
    // made while signing on are not logged.
    EXPECT_EQ(CallLogCount(), 0);
}

TEST_F(WQNetTest, CallRecordsAreLaidOutAndBoundedByTheLimit)
{
    connect();
    // With room for two records the third call pushes out X1, so index 0 is X2, the oldest one
    // kept, and index 1 is X3.
    SetCallLogLimit(2);
    server.answer("X1", ScriptedListener::Result("r1"));
    server.answer("X2", ScriptedListener::Lines({"r2a", "r2b"}));
    server.answer("X3", ScriptedListener::Result("r3"));
    CallRpc("X1", {1});
    CallRpc("X2", {std::string("two"), QStringList{"l1", "l2"}, std::string("\x01REF")});
    CallRpc("X3");
    ASSERT_EQ(CallLogCount(), 2);
    std::vector<std::string> record;
    GetCallLogEntry(record, 0);
    // A record is the name, a separator, the parameters under their heading, another separator and
    // the result lines. A list has an empty value on its own line, followed by one indented line
    // for each item.
    EXPECT_EQ(record,
              (std::vector<std::string>{"X2", " ", CallRecordParamsLine, "literal\ttwo", "list\t", "\t(1)=l1",
                                        "\t(2)=l2", "reference\tREF", " ", CallRecordResultsLine, "r2a", "r2b"}));
    GetCallLogEntry(record, 1);
    EXPECT_EQ(record, (std::vector<std::string>{"X3", " ", CallRecordParamsLine, " ", CallRecordResultsLine, "r3"}));
    std::vector<std::string> untouched{"keep"};
    // An index past the end or below zero leaves the caller's vector as it was and does not clear
    // it.
    GetCallLogEntry(untouched, 2);
    GetCallLogEntry(untouched, -1);
    EXPECT_EQ(untouched, std::vector<std::string>{"keep"});
    SetCallLogLimit(0); // ignored
    EXPECT_EQ(CallLogLimit(), 2);
}

TEST_F(WQNetTest, ViewerPagesThroughTheLogAndSetsTheLimitOnClose)
{
    connect();
    SetCallLogLimit(2);
    for (const char *name : {"C1", "C2", "C3"})
        CallRpc(name);
    // The viewer opens on the newest record, and its label counts backwards from there. With C1
    // pushed out by the limit, C3 is at 0 and C2 at 1.
    TfrmBroker viewer;
    EXPECT_EQ(viewer.windowTitle(), "Broker Calls");
    EXPECT_EQ(viewer.txtMaxCalls()->text(), "2");
    EXPECT_EQ(viewer.lblCallID()->text(), "Last Call Minus: 0");
    EXPECT_TRUE(viewer.memData()->toPlainText().startsWith("C3\n"));
    // The cursor has to be put back to the start after the text is filled in, so that a long
    // record is shown from its top.
    EXPECT_EQ(viewer.memData()->textCursor().position(), 0);
    viewer.cmdPrev()->click();
    EXPECT_EQ(viewer.lblCallID()->text(), "Last Call Minus: 1");
    EXPECT_TRUE(viewer.memData()->toPlainText().startsWith("C2\n"));
    // C2 is the oldest record left, so another step back stays on it. The second click on Next
    // below stops at the newest in the same way.
    viewer.cmdPrev()->click();
    EXPECT_EQ(viewer.lblCallID()->text(), "Last Call Minus: 1");
    viewer.cmdNext()->click();
    viewer.cmdNext()->click();
    EXPECT_EQ(viewer.lblCallID()->text(), "Last Call Minus: 0");
    EXPECT_EQ(viewer.cmdPrev()->toolTip(), "Click to see results of previous RPC in call stack.");
    EXPECT_EQ(viewer.btnRLT()->toolTip(), "Click to measure Relative Lapsed Time for a Standard RPC");

    QTest::keyClick(viewer.txtMaxCalls(), Qt::Key_Up);
    EXPECT_EQ(viewer.txtMaxCalls()->text(), "3");
    QTest::keyClick(viewer.txtMaxCalls(), Qt::Key_Down);
    QTest::keyClick(viewer.txtMaxCalls(), Qt::Key_Down);
    QTest::keyClick(viewer.txtMaxCalls(), Qt::Key_Down);
    EXPECT_EQ(viewer.txtMaxCalls()->text(), "1"); // never below 1
    // Typing alone does not change the log. The limit is taken over when the window closes, even
    // though it closes by way of reject.
    viewer.txtMaxCalls()->setText("7");
    viewer.reject();
    EXPECT_EQ(CallLogLimit(), 7);

    TfrmBroker again;
    // Text that is no number sets the limit to 5 and does not keep the 7 set just before. Escape
    // closes the window through the same path.
    again.txtMaxCalls()->setText("many");
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(CallLogLimit(), 5);
}

TEST_F(WQNetTest, RelativeLapsedTimeAsksForTheKey)
{
    connect();
    for (const char *held : {"0", "1"}) {
        SCOPED_TRACE(held);
        server.answer("WQWU HASKEY", ScriptedListener::Result(held));
        ScriptedMessageBoxes boxes;
        // The number of boxes differs between the two rounds, so they are answered by a rule and
        // counted afterwards.
        boxes.answerOthersWith([](const ShownMessageBox &) { return IDOK; });
        TfrmBroker viewer;
        viewer.btnRLT()->click();
        EXPECT_EQ(lastNamed("WQWU HASKEY").values, std::vector<std::string>{"ZEPROGMODE"});
        const auto &shown = boxes.shown();
        // Without the key a remark comes first, but the measurement is still made and shown, so
        // the missing key does not stop it.
        ASSERT_EQ(shown.size(), held[0] == '0' ? 2u : 1u);
        if (held[0] == '0') {
            EXPECT_EQ(shown[0].text, "How'd you get in here, anyway?!");
            EXPECT_EQ(shown[0].caption, "It's a Miracle!");
            EXPECT_EQ(shown[0].flags, MB_OK);
        }
        // The measured time differs from run to run, so only the text around it is compared.
        EXPECT_TRUE(shown.back().text.startsWith("Lapsed time (milliseconds) = "));
        EXPECT_TRUE(shown.back().text.endsWith("."));
        EXPECT_EQ(shown.back().caption, "NOTE: Strictly relative indicator:");
        EXPECT_EQ(shown.back().flags, MB_OK);
    }
}

TEST_F(WQNetTest, RefusedSecondContextMakesTheNextCallReopenTheBase)
{
    connect();
    // Set after connecting, because the base context has to be granted first.
    refused = {"SECOND CONTEXT"};
    EXPECT_FALSE(OpenAppContext("SECOND CONTEXT"));
    EXPECT_EQ(BaseContextName, Context);
    const std::size_t asked = contextsAsked.size();
    CallRpc("X");
    // Exactly one context request goes out before the call: the refused attempt left the base
    // context no longer open, so it has to be opened again.
    ASSERT_EQ(contextsAsked.size(), asked + 1);
    EXPECT_EQ(contextsAsked.back(), Context);
    // The context came before the call.
    const auto all = server.requests();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].name, "ZPQ CREATE CONTEXT");
    EXPECT_EQ(all.back().name, "X");
    EXPECT_EQ(ActiveContextName, Context);
}

TEST_F(WQNetTest, RestoreContextFallsBackToTheBase)
{
    connect();
    refused = {"OTHER"};
    // The result tells whether the requested context was opened. It is false here even though the
    // base context was reopened successfully.
    EXPECT_FALSE(RestoreContext("OTHER"));
    EXPECT_EQ(contextsAsked.back(), Context);
    EXPECT_EQ(ActiveContextName, Context);
    EXPECT_TRUE(RestoreContext(Context)); // already open: nothing asked
    EXPECT_EQ(contextsAsked.back(), Context);
    refused = {};
    EXPECT_TRUE(OpenAppContext("OTHER"));
    // Opening a further context changes the active one but not the base, and the next plain call
    // goes back to that base.
    EXPECT_EQ(BaseContextName, Context);
    server.answer("X", ScriptedListener::Result("ok"));
    CallRpc("X");
    std::vector<std::string> record;
    // Records are kept oldest first, so the newest one is at the count minus one.
    GetCallLogEntry(record, CallLogCount() - 1);
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[1], " "); // the base context was restored first, so no "Context:" line
}

TEST_F(WQNetTest, ServerErrorIsShownLoggedAndTheCallerGoesOn)
{
    connect();
    bool terminated = false;
    SetTerminateApplication([&] { terminated = true; });
    // The leading byte 18 marks the reply as a server error. It is taken off, and the rest is
    // shown in the box.
    server.answer("X", ScriptedListener::Result(std::string("\x18") + "<UNDEFINED>ZZ+3^ZZROU"));
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    EXPECT_NO_THROW(CallRpc("X", {1}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "An error occurred on the server.\r\n\r\n<UNDEFINED>ZZ+3^ZZROU");
    EXPECT_EQ(boxes.shown()[0].caption, "Server Error");
    EXPECT_EQ(boxes.shown()[0].flags, MB_OK);
    // The failed call is recorded like a successful one, so it can be looked up in the viewer.
    EXPECT_EQ(CallLogCount(), 1);
    EXPECT_TRUE(AppBroker->Connected());
    EXPECT_FALSE(terminated);
    // The caller can tell the failure from a call that answered nothing.
    EXPECT_TRUE(LastCallFailed);
    // An empty answer looks the same as a failure in Results, so the flag has to be cleared by
    // each call that succeeds.
    server.answer("X", ScriptedListener::Result(""));
    CallRpc("X");
    EXPECT_FALSE(LastCallFailed);
    server.answer("X", ScriptedListener::Result("fine"));
    EXPECT_EQ(CallRpcLine("X"), "fine");
    EXPECT_FALSE(LastCallFailed);
}

TEST_F(WQNetTest, OtherFailuresReachTheCallerUnlogged)
{
    connect();
    // The refusal travels apart from the data, which is empty. It is raised as an exception with
    // its own text, with no box shown and no record written.
    server.answer("X", ScriptedListener::Result("", "You are not allowed to run X."));
    try {
        CallRpc("X");
        FAIL();
    } catch (const EBrokerError &e) {
        EXPECT_STREQ(e.what(), "You are not allowed to run X.");
        EXPECT_EQ(e.Action, "Error Returned");
    }
    EXPECT_EQ(CallLogCount(), 0);
}

TEST_F(WQNetTest, CallWhileDisconnectedSendsNothing)
{
    EnsureBroker();
    // Old results must not pass for the answer to a call that was not sent, so they are cleared
    // even when there is no connection.
    AppBroker->Results = {"stale"};
    AppBroker->RemoteProcedure = "X";
    CallBroker();
    EXPECT_TRUE(AppBroker->Results.empty());
    EXPECT_EQ(CallLogCount(), 0);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(WQNetTest, ServerAloneAsksThePickerAndItsCancelEndsQuietly)
{
    // The picker reads its entries from this store. The entries are removed again below because
    // the store outlasts the test.
    SettingsStore servers(SettingsStore::Root::LocalMachine, "Software\\Pandrel\\Broker\\Servers");
    servers.writeString("127.0.0.1,1", "");
    servers.writeString("127.0.0.2,2", "");
    // A server without a port is not enough to connect directly, so the picker opens. Cancelling
    // it gives false before the listener is contacted.
    SetProgramArguments({"S=myserver"});
    ModalDriver modals;
    modals.on<TrpcConfig>([](TrpcConfig &w) { ChildNamed<QPushButton>(w, "btnCancel")->click(); });
    EXPECT_FALSE(ConnectAndSignOn(Context));
    servers.deleteValue("127.0.0.1,1");
    servers.deleteValue("127.0.0.2,2");
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(WQNetTest, CancelledSignOnEndsWithoutAMessage)
{
    // Replaces the answer from SetUp. With 0 in the sixth place the user is unknown and the
    // sign-on window opens.
    server.always("ZES SIGNON SETUP", ScriptedListener::Lines({"SRV", "VOL", "UCI", "9200", "0", "0"}));
    ModalDriver modals;
    modals.on<TfrmSignon>([](TfrmSignon &w) { w.btnCancel()->click(); });
    EXPECT_FALSE(ConnectAndSignOn(Context)); // an unscripted box would fail the test
    // No box tells the user about the cancellation, so the reason can be read only from
    // LastErrorText.
    EXPECT_NE(AppBroker->LastErrorText.find("User Cancelled Login Process"), std::string::npos);
    EXPECT_FALSE(AppBroker->Connected());
}

TEST_F(WQNetTest, ConnectFailureIsShownAndGivesFalse)
{
    // Uses the long forms of both words in different case, so this also checks that the arguments
    // are understood that way.
    SetProgramArguments({"SERVER=127.0.0.1", "port=" + QString::number(ClosedPort())});
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    EXPECT_FALSE(ConnectAndSignOn(Context));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    EXPECT_TRUE(boxes.shown()[0].text.contains("Function was: connect"));
}

TEST(WQNetCommandLine, ServerPortAndDebugWords)
{
    // The words are matched in either case while their values keep it, and the last of several
    // wins, as in "SERVER=a" and "S=b" giving b. A value ends at a second equals sign, and PATIENT
    // is not taken for P.
    const struct {
        QStringList args;
        const char *server, *port;
        bool debug;
    } cases[] = {
        {{"s=myserver", "PORT=9300"}, "myserver", "9300", false}, {{"S=MyServer"}, "MyServer", "", false},
        {{"SERVER=a", "S=b", "p=1", "P=2"}, "b", "2", false},     {{"debug", "SHOWRPCS", "Port=x"}, "", "x", true},
        {{"S=host=extra", "PATIENT=101"}, "host", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ConnectArguments parsed = ParseConnectArguments(c.args);
        EXPECT_EQ(parsed.server, c.server);
        // The port stays text here, even when it is "x". Turning it into a number is a separate
        // step, which falls back to 9200 for text that is empty or not numeric.
        EXPECT_EQ(parsed.port, c.port);
        EXPECT_EQ(parsed.debug, c.debug);
    }
    EXPECT_EQ(PortNumberOrDefault("9300"), 9300);
    EXPECT_EQ(PortNumberOrDefault("x"), 9200);
    EXPECT_EQ(PortNumberOrDefault(""), 9200);
}
