// The broker against a scripted listener: connect and disconnect, calls and
// their failures, contexts, the keep-alive.
#include <QTest>
#include <QTimer>

#include "broker/Cipher.h"
#include "relvane_fixture.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

using namespace std::chrono_literals;

class RelvaneConnection : public RelvaneFixture {};

TEST_F(RelvaneConnection, ConnectSignsOnOpensTheEmptyContextAndStartsTheKeepAlive)
{
    server.answer("ZES GET USER INFO", ScriptedListener::Result("77\r\nDOE,JANE\r\nJane Doe\r\n500\r\nNurse\r\n"
                                                                "Anticoagulation\r\n\r\n300\r\nQP123\r\n"));
    broker->setConnected(true);

    EXPECT_TRUE(broker->Connected());
    EXPECT_GT(broker->Socket(), 2);
    EXPECT_TRUE(broker->SingleConnection());
    EXPECT_EQ(broker->ConnectionPrefix(), "[ZPQ]");
    EXPECT_TRUE(broker->KeepAliveTimer()->isActive());
    EXPECT_EQ(broker->UserInfo.Name(), "DOE,JANE");
    EXPECT_EQ(broker->UserInfo.Division(), "500");
    EXPECT_EQ(broker->UserInfo.PersonId(), "QP123");
    EXPECT_EQ(TRelvane::BrokersOnConnection(broker->Socket()), 1);
    EXPECT_EQ(TRelvane::BrokerForServer("127.0.0.1", server.port()), broker.get());

    EXPECT_EQ(requestNames(), (std::vector<std::string>{"TCPConnect", "ZES GET USER INFO", "ZPQ GET BROKER INFO",
                                                        "ZPQ CREATE CONTEXT"}));
    const auto requests = server.requests();
    EXPECT_EQ(requests[1].bytes, LiteralCallBytes("ZES GET USER INFO", {}));
    EXPECT_EQ(requests[2].bytes, LiteralCallBytes("ZPQ GET BROKER INFO", {}));
    ASSERT_EQ(requests[3].values.size(), 1u);
    EXPECT_EQ(DecipherCode(requests[3].values[0], ActiveCipherTable()), "");
    EXPECT_TRUE(broker->OpenedContext.empty()); // the server did not answer "1"

    const int socket = broker->Socket();
    broker->setConnected(false);
    EXPECT_FALSE(broker->Connected());
    EXPECT_EQ(broker->Socket(), 0);
    EXPECT_FALSE(broker->KeepAliveTimer()->isActive());
    EXPECT_EQ(TRelvane::BrokersOnConnection(socket), 0);
    EXPECT_EQ(TRelvane::BrokerForServer("127.0.0.1", server.port()), nullptr);
    ASSERT_TRUE(server.waitForOpenConnections(0));
    EXPECT_EQ(server.requests().back().bytes, std::string("[ZPQ]10304\x05#BYE#\x04"));
}

TEST_F(RelvaneConnection, FirstInvokeConnectsAndStillSendsTheCallersCall)
{
    server.answer("ZPQ GET BROKER INFO", ScriptedListener::Result("20"));
    server.answer("TEST ECHO", ScriptedListener::Result("one\r\ntwo\r\n"));
    broker->RemoteProcedure = "TEST ECHO";
    literal(0, "abc");
    broker->Invoke();

    EXPECT_TRUE(broker->Connected());
    EXPECT_EQ(broker->Results, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(server.requestsNamed("TEST ECHO").at(0).bytes, LiteralCallBytes("TEST ECHO", {"abc"}));
    EXPECT_EQ(broker->RemoteProcedure, "TEST ECHO");
    EXPECT_EQ(broker->Param.Count(), 0); // ClearParameters
}

TEST_F(RelvaneConnection, ClearResultsChoosesBetweenReplacingAndAppending)
{
    server.always("TEST ECHO", ScriptedListener::Result("line"));
    broker->RemoteProcedure = "TEST ECHO";
    broker->Invoke();
    broker->Invoke();
    EXPECT_EQ(broker->Results, (std::vector<std::string>{"line"}));
    broker->setClearResults(false);
    broker->Invoke();
    broker->Invoke();
    EXPECT_EQ(broker->Results, (std::vector<std::string>{"line", "line", "line"}));

    std::vector<std::string> lines{"old"};
    broker->InvokeToList(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"line"}));
}

TEST_F(RelvaneConnection, ClearParametersFalseResendsTheSameParameters)
{
    broker->RemoteProcedure = "TEST ECHO";
    broker->setClearParameters(false);
    literal(0, "abc");
    broker->InvokeToText();
    broker->InvokeToText();
    broker->setClearParameters(true);
    literal(0, "abc");
    broker->InvokeToText();
    broker->InvokeToText();

    const auto calls = server.requestsNamed("TEST ECHO");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].bytes, LiteralCallBytes("TEST ECHO", {"abc"}));
    EXPECT_EQ(calls[1].bytes, calls[0].bytes);
    EXPECT_EQ(calls[2].bytes, calls[0].bytes);
    EXPECT_EQ(calls[3].bytes, LiteralCallBytes("TEST ECHO", {}));
}

TEST_F(RelvaneConnection, OnlyTheDefinedParameterIsSent)
{
    broker->RemoteProcedure = "TEST ECHO";
    literal(3, "xyz");
    ASSERT_EQ(broker->Param.Count(), 4);
    broker->InvokeToText();
    EXPECT_EQ(server.requestsNamed("TEST ECHO").at(0).bytes, std::string("[ZPQ]11302\x01"
                                                                         "0\x09"
                                                                         "TEST ECHO5"
                                                                         "0003xyzf\x04"));
}

TEST_F(RelvaneConnection, SecurityTextFailsTheCall)
{
    server.always("TEST ECHO", ScriptedListener::Result("data", "Not authorized for this call"));
    broker->RemoteProcedure = "TEST ECHO";
    try {
        broker->InvokeToText();
        FAIL() << "no failure";
    } catch (const EBrokerError &e) {
        EXPECT_STREQ(e.what(), "Not authorized for this call");
        EXPECT_EQ(e.Action, "Error Returned");
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(broker->LastErrorText, "Not authorized for this call");
    EXPECT_TRUE(broker->Connected());

    broker->ShowErrorMsgs = semQuiet;
    EXPECT_EQ(broker->InvokeToText(), "data");
    EXPECT_EQ(broker->LastErrorText, "Not authorized for this call");

    int failures = 0;
    broker->OnCallFailure = [&](TRelvane &sender) {
        EXPECT_EQ(&sender, broker.get());
        ++failures;
    };
    broker->ShowErrorMsgs = semRaise;
    EXPECT_EQ(broker->InvokeToText(), "");
    EXPECT_EQ(failures, 1);
}

TEST_F(RelvaneConnection, LostConnectionDisconnectsAndTheNextCallConnectsAgain)
{
    struct Case {
        const char *what;
        std::size_t closeAfter;
        const char *action;
    };
    const Case cases[] = {{"during the data", 4, "connection lost"}, {"during the segments", 1, "recv"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        broker->setConnected(true);
        const int connections = server.connectionCount();
        ListenerReply drop = ScriptedListener::Result("some data");
        drop.closeAfter = c.closeAfter;
        server.answer("TEST ECHO", drop);
        broker->RemoteProcedure = "TEST ECHO";
        try {
            broker->InvokeToText();
            FAIL() << "no failure";
        } catch (const EBrokerError &e) {
            EXPECT_EQ(e.Action, c.action);
        }
        EXPECT_FALSE(broker->Connected());
        EXPECT_EQ(broker->Socket(), 0);
        EXPECT_FALSE(broker->KeepAliveTimer()->isActive());

        server.answer("TEST ECHO", ScriptedListener::Result("again"));
        broker->RemoteProcedure = "TEST ECHO";
        EXPECT_EQ(broker->InvokeToText(), "again");
        EXPECT_TRUE(broker->Connected());
        EXPECT_EQ(server.connectionCount(), connections + 1);
    }
}

TEST_F(RelvaneConnection, MErrorFailsTheCallButKeepsTheConnection)
{
    server.answer("TEST ECHO", ScriptedListener::Result("\x18M  ERROR=NOLINE"));
    broker->RemoteProcedure = "TEST ECHO";
    try {
        broker->InvokeToText();
        FAIL() << "no failure";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, BrokerCodeMError);
        EXPECT_EQ(e.Action, "M  ERROR=NOLINE");
    }
    EXPECT_TRUE(broker->Connected());
    EXPECT_TRUE(broker->KeepAliveTimer()->isActive());
}

TEST_F(RelvaneConnection, TimeOutKeepsTheConnectionAndTheNextCallGetsItsOwnAnswer)
{
    broker->setConnected(true);
    ListenerReply late = ScriptedListener::Result("late");
    late.hold = true;
    server.answer("TEST ECHO", late);
    server.answer("TEST ECHO", ScriptedListener::Result("own"));
    broker->RemoteProcedure = "TEST ECHO";
    try {
        broker->InvokeToText();
        FAIL() << "no failure";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, 10060);
        EXPECT_EQ(e.ErrorName, "WSAETIMEDOUT");
    }
    EXPECT_TRUE(broker->Connected());
    EXPECT_TRUE(broker->KeepAliveTimer()->isActive());
    EXPECT_TRUE(broker->Transport().FlushPending);

    server.releaseHeld();
    ASSERT_TRUE(server.waitUntilSent());
    broker->RemoteProcedure = "TEST ECHO";
    EXPECT_EQ(broker->InvokeToText(), "own");
}

TEST_F(RelvaneConnection, KeepAliveSendsImHereAndRestoresTheCallersCall)
{
    broker->setConnected(true);
    broker->RemoteProcedure = "MY CALL";
    broker->RpcVersion = "2";
    broker->setClearParameters(false);
    literal(0, "mine");
    broker->Results = {"my result"};
    const int cursorShows = ScopedWaitCursor::ShowCount();

    broker->KeepAlive();

    EXPECT_EQ(server.requestsNamed("ZPQ IM HERE").at(0).bytes, std::string("[ZPQ]11302\x05"
                                                                           "1.106\x0b"
                                                                           "ZPQ IM HERE54f\x04"));
    EXPECT_EQ(ScopedWaitCursor::ShowCount(), cursorShows);
    EXPECT_EQ(broker->RemoteProcedure, "MY CALL");
    EXPECT_EQ(broker->RpcVersion, "2");
    EXPECT_FALSE(broker->ClearParameters());
    ASSERT_EQ(broker->Param.Count(), 1);
    EXPECT_EQ(broker->Param[0].Value, "mine");
    EXPECT_EQ(broker->Results, (std::vector<std::string>{"my result"}));
}

TEST_F(RelvaneConnection, KeepAliveTimerFiresWhileIdle)
{
    broker->setConnected(true);
    broker->KeepAliveTimer()->setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requestsNamed("ZPQ IM HERE").empty(); }, 5000));
    EXPECT_TRUE(broker->Connected());
}

TEST_F(RelvaneConnection, KeepAliveToAServerThatIsGoneDisconnects)
{
    for (const bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "OnKeepAliveError" : "raised");
        broker->setConnected(true);
        ListenerReply drop;
        drop.closeAfter = 0;
        server.answer("ZPQ IM HERE", drop);
        std::vector<std::string> messages;
        if (handled)
            broker->OnKeepAliveError = [&](TRelvane &, const std::string &m) { messages.push_back(m); };
        if (handled) {
            EXPECT_NO_THROW(broker->KeepAlive());
            EXPECT_EQ(messages, (std::vector<std::string>{
                                    "Error encountered.\r\nFunction was: recv\r\nError was: WSAECONNRESET\r\n"
                                    "The connection to the server 127.0.0.1 at port " +
                                    std::to_string(server.port()) + " was lost."}));
        } else {
            EXPECT_THROW(broker->KeepAlive(), EBrokerError);
        }
        EXPECT_FALSE(broker->Connected());
        EXPECT_FALSE(broker->KeepAliveTimer()->isActive());
    }
}

TEST_F(RelvaneConnection, BrokerInfoSetsTheKeepAliveInterval)
{
    const std::pair<std::string, int> cases[] = {{"20", 9000}, {"15", 6750},   {"14", 81000},
                                                 {"", 81000},  {"abc", 81000}, {"30\r\nmore", 13500}};
    for (const auto &[answer, interval] : cases) {
        SCOPED_TRACE("answer '" + answer + "'");
        auto b = makeBroker();
        server.answer("ZPQ GET BROKER INFO", ScriptedListener::Result(answer));
        b->setConnected(true);
        EXPECT_EQ(b->KeepAliveTimer()->interval(), interval);
    }
}

TEST_F(RelvaneConnection, BrokerInfoFailureIsShownAndTheConnectProceeds)
{
    // The server's text is Windows-1252: the byte 0xE9 is shown as U+00E9.
    const std::pair<std::string, QString> cases[] = {
        {"no info", QStringLiteral("no info")},
        {"no info for Ren\xE9", QStringLiteral("no info for Ren") + QChar(0x00E9)},
    };
    for (const auto &[serverText, shownText] : cases) {
        SCOPED_TRACE(serverText);
        auto b = makeBroker();
        ScriptedMessageBoxes boxes;
        boxes.answer(IDOK);
        server.answer("ZPQ GET BROKER INFO", ScriptedListener::Result("\x18" + serverText));
        b->setConnected(true);
        EXPECT_TRUE(b->Connected());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "A problem was encountered getting Broker information.  Error encountered.\r\n"
                                         "Function was: " +
                                             shownText + "\r\nError was: M Error - Use ^QOVR");
    }
}

TEST_F(RelvaneConnection, OpenContextAnswers)
{
    broker->setConnected(true);
    broker->RemoteProcedure = "MY CALL";
    literal(0, "mine");
    broker->Results = {"mine"};

    server.answer("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
    EXPECT_TRUE(broker->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    EXPECT_EQ(broker->OpenedContext, "BLIX ANTICOAGULATION CONTEXT");
    const auto sent = server.requestsNamed("ZPQ CREATE CONTEXT").back();
    ASSERT_EQ(sent.values.size(), 1u);
    EXPECT_EQ(DecipherCode(sent.values[0], ActiveCipherTable()), "BLIX ANTICOAGULATION CONTEXT");
    EXPECT_EQ(sent.connection, 1); // the same connection

    server.answer("ZPQ CREATE CONTEXT", ScriptedListener::Result("0"));
    EXPECT_FALSE(broker->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    EXPECT_EQ(broker->OpenedContext, "");

    server.answer("ZPQ CREATE CONTEXT",
                  ScriptedListener::Result("", "User DOE,JANE does not have access to option BLIX"));
    EXPECT_FALSE(broker->OpenContext("BLIX"));
    EXPECT_EQ(broker->LastErrorText, "User DOE,JANE does not have access to option BLIX");

    server.answer("ZPQ CREATE CONTEXT", ScriptedListener::Result("\x18"
                                                                 "context broken"));
    EXPECT_THROW(broker->OpenContext("BLIX"), EBrokerError);
    EXPECT_EQ(broker->OpenedContext, "");

    // The caller's call is untouched, and the connection is still shared by one.
    EXPECT_EQ(broker->RemoteProcedure, "MY CALL");
    EXPECT_EQ(broker->Param[0].Value, "mine");
    EXPECT_EQ(broker->Results, (std::vector<std::string>{"mine"}));
    EXPECT_EQ(TRelvane::BrokersOnConnection(broker->Socket()), 1);
    EXPECT_TRUE(broker->Connected());
    EXPECT_EQ(server.openConnections(), 1);
}

TEST_F(RelvaneConnection, LateAnswerToAContextCallIsDrainedByTheNextCall)
{
    broker->setConnected(true);
    ListenerReply late = ScriptedListener::Result("1");
    late.hold = true;
    server.answer("ZPQ CREATE CONTEXT", late);
    EXPECT_THROW(broker->OpenContext("BLIX"), EBrokerError);
    EXPECT_TRUE(broker->Transport().FlushPending);

    server.releaseHeld();
    ASSERT_TRUE(server.waitUntilSent());
    server.answer("TEST ECHO", ScriptedListener::Result("own"));
    broker->RemoteProcedure = "TEST ECHO";
    EXPECT_EQ(broker->InvokeToText(), "own");
}

TEST_F(RelvaneConnection, CallbackConnectionServesCallsAndContexts)
{
    broker->OldConnectionOnly = true;
    server.answer("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
    server.answer("TEST ECHO", ScriptedListener::Result("called back"));
    broker->setConnected(true);
    EXPECT_FALSE(broker->SingleConnection());
    EXPECT_EQ(broker->ConnectionPrefix(), "{ZPQ}");
    broker->RemoteProcedure = "TEST ECHO";
    EXPECT_EQ(broker->InvokeToText(), "called back");
    for (const auto &r : server.requests()) {
        EXPECT_TRUE(r.callback) << r.name;
        EXPECT_EQ(r.connection, r.name == "TCPconnect" ? 1 : 2) << r.name;
    }
    broker->setConnected(false);
    EXPECT_EQ(server.requests().back().bytes, "{ZPQ}0001000005#BYE#");
}

TEST_F(RelvaneConnection, ChangingTheServerDisconnectsOnlyForAnotherName)
{
    broker->setConnected(true);
    broker->setServer("127.0.0.1");
    EXPECT_TRUE(broker->Connected());
    EXPECT_TRUE(server.requestsNamed("#BYE#").empty());

    broker->setServer("localhost");
    EXPECT_FALSE(broker->Connected());
    EXPECT_EQ(broker->Server(), "localhost");
    EXPECT_EQ(server.requestsNamed("#BYE#").size(), 1u);
}

TEST_F(RelvaneConnection, DebugModeShowsWhereDebuggingMoved)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    broker->DebugMode = true;
    broker->setConnected(true);
    EXPECT_TRUE(broker->Connected());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Control of debugging has been moved from the client to the server. To start a "
              "Debug session, do the following:\r\n\r\n"
              "1. On the server, set initial breakpoints where desired.\r\n"
              "2. DO DEBUG^ZPQTCPM.\r\n"
              "3. Enter a unique Listener port number (i.e., a port number not in general use).\r\n"
              "4. Connect the client application using the port number entered in Step #3.");
}

TEST_F(RelvaneConnection, QuietConnectFailureIsRecordedOnce)
{
    broker->ShowErrorMsgs = semQuiet;
    broker->IsBackwardCompatibleConnection = false;
    server.answer("TCPConnect", ScriptedListener::Result("(nope)"));
    EXPECT_NO_THROW(broker->setConnected(true));
    EXPECT_FALSE(broker->Connected());
    const std::string expected = "Error encountered.\r\nFunction was: NetCall\r\nError was: M Error - Use ^QOVR";
    EXPECT_EQ(broker->LastErrorText, expected);

    server.answer("TCPConnect", ScriptedListener::Result("(nope)"));
    broker->RemoteProcedure = "TEST ECHO";
    EXPECT_EQ(broker->InvokeToText(), "");
    EXPECT_EQ(broker->LastErrorText, expected);
    EXPECT_TRUE(server.requestsNamed("TEST ECHO").empty());
}

} // namespace
