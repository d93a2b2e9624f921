// The transport against a scripted listener: both protocols end to end, the
// choice between them, and failures of the connect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

#include "broker/EBrokerError.h"
#include "broker/TZPQWinsock.h"
#include "support/ScriptedListener.h"

namespace {

// The length in three digits, then the text.
std::string counted3(const std::string &text)
{
    // Three digits are a minimum width, so "abc" gives "003abc". The buffer holds seven digits and
    // the terminator.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03zu", text.size());
    return digits + text;
}

// The same with five digits, so "#BYE#" gives "00005#BYE#". The callback protocol nests these, and
// each outer count includes the digits of the inner ones.
std::string counted5(const std::string &text)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05zu", text.size());
    return digits + text;
}

struct HostIdentity {
    std::string address;
    std::string name;
};

// What the client must report about this machine: the first address and the
// official name of the local host's own name.
HostIdentity localHostIdentity()
{
    // The array is zeroed and gethostname is told of one byte less, so the name stays terminated
    // even when it is cut to fit.
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, sizeof name - 1);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // Without this flag ai_canonname stays null and the plain host name below would be used
    // instead of the official one.
    hints.ai_flags = AI_CANONNAME;
    addrinfo *found = nullptr;
    EXPECT_EQ(getaddrinfo(name, nullptr, &hints, &found), 0);
    HostIdentity id;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    id.address = text;
    // The canonical name belongs to the address list, so it has to be copied into the string
    // before freeaddrinfo releases it.
    id.name = found->ai_canonname ? found->ai_canonname : name;
    freeaddrinfo(found);
    return id;
}

class TransportProtocol : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the transport goes before the listener it talks
    // to, and the limits outlast both.
    ShortTimeLimits limits;
    ScriptedListener server;
    TZPQWinsock transport;
    TParams params;

    // Runs after a failed ASSERT or a thrown error too. When the transport is not connected it
    // passes 0 rather than a handle left over from an earlier connect.
    void TearDown() override { transport.Disconnect(transport.Connected ? handle : 0); }

    // Keeps the handle in the fixture for TearDown. If Connect throws, the assignment does not
    // happen and the earlier handle stays.
    int connect(bool debugMode = false)
    {
        handle = transport.Connect(debugMode, "127.0.0.1", server.port());
        return handle;
    }

    int handle = 0;
};

TEST_F(TransportProtocol, SingleConnectionSendsTheConnectRequestCallAndFarewell)
{
    const HostIdentity local = localHostIdentity();
    server.answer("TEST ECHO", ScriptedListener::Result("line 1\r\nline 2"));

    // Descriptors 0 to 2 are the standard streams, so a handle above 2 is taken as a real socket.
    ASSERT_GT(connect(), 2);
    EXPECT_TRUE(transport.Connected);
    EXPECT_TRUE(transport.SingleConnection);
    EXPECT_EQ(transport.Prefix, "[ZPQ]");

    params[0].Value = "abc";
    params[0].Kind = ParamKind::Literal;
    const ServerReply reply = transport.CallServer(handle, "TEST ECHO", params, "0", 30);
    EXPECT_EQ(reply.data, "line 1\r\nline 2");
    EXPECT_EQ(reply.security, "");
    EXPECT_EQ(reply.error, "");

    transport.Disconnect(handle);
    EXPECT_FALSE(transport.Connected);
    // Disconnect returns on the client's side first. Waiting until the listener has no open
    // connection makes sure the farewell is among the recorded requests.
    ASSERT_TRUE(server.waitForOpenConnections(0));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The byte 0a is the length of "TCPConnect", 10. After the 5 each parameter is its kind 0, a
    // three-digit length, the text and a closing f, so the middle one, "0", becomes "00010f".
    EXPECT_EQ(requests[0].bytes, std::string("[ZPQ]10304\x0a"
                                             "TCPConnect50") +
                                     counted3(local.address) + "f0" + "0010" + "f0" + counted3(local.name) + "f\x04");
    // The byte 01 counts the "0" passed to CallServer and 09 counts "TEST ECHO". The literal is
    // split after \x01 because a hex escape would otherwise take in the digit that follows.
    EXPECT_EQ(requests[1].bytes, std::string("[ZPQ]11302\x01"
                                             "0\x09"
                                             "TEST ECHO5"
                                             "0003abcf\x04"));
    EXPECT_EQ(requests[2].bytes, std::string("[ZPQ]10304\x05#BYE#\x04"));
    for (const auto &r : requests)
        EXPECT_EQ(r.connection, 1);
}

TEST_F(TransportProtocol, CallbackProtocolIsAnsweredOnTheConnectionBack)
{
    const HostIdentity local = localHostIdentity();
    server.answer("TEST ECHO", ScriptedListener::Result("back"));
    // Skips the single-connection attempt, so the first request the listener sees is already the
    // callback greeting, spelled "TCPconnect" with a small c.
    transport.OldConnectionOnly = true;

    ASSERT_GT(connect(), 2);
    EXPECT_TRUE(transport.Connected);
    EXPECT_FALSE(transport.SingleConnection);
    EXPECT_EQ(transport.Prefix, "{ZPQ}");

    params[0].Value = "abc";
    params[0].Kind = ParamKind::Literal;
    EXPECT_EQ(transport.CallServer(handle, "TEST ECHO", params, "0", 30).data, "back");
    transport.Disconnect(handle);
    ASSERT_TRUE(server.waitForOpenConnections(0));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const ListenerRequest &hello = requests[0];
    EXPECT_EQ(hello.name, "TCPconnect");
    EXPECT_EQ(hello.callbackAddress, "127.0.0.1");
    // The transport picks this port at run time, so the expected greeting has to be built from the
    // port the listener was told.
    ASSERT_GT(hello.callbackPort, 0);
    const std::string body =
        counted5("TCPconnect^127.0.0.1^" + std::to_string(hello.callbackPort) + "^" + local.name + "^");
    // The byte 05 is the length of "1.108". The bar, that byte and the text stand before the
    // counted body and are part of the overall total.
    const std::string afterTotal = std::string("|\x05"
                                               "1.108") +
                                   body;
    // Only the five digits of the count are kept here, since afterTotal itself is appended next.
    // The total covers everything behind it, including the bar.
    EXPECT_EQ(hello.bytes, "{ZPQ}" + counted5(afterTotal).substr(0, 5) + afterTotal);
    EXPECT_EQ(hello.connection, 1);

    // The call and the farewell travel on the connection the server made back.
    const std::string call = counted5("0TEST ECHO^" + counted5(counted3("0abc")));
    // Traced from the inside, "0040abc" has 7 characters, the call text 23, and with its count and
    // "007ZPQ;;;;" the body has 38. Adding that body's five digits and the three leading
    // characters gives a total of 46, sent as "00046".
    const std::string callTail = std::string("|\x01"
                                             "0") +
                                 counted5("007ZPQ;;;;" + call);
    EXPECT_EQ(requests[1].bytes, "{ZPQ}" + counted5(callTail).substr(0, 5) + callTail);
    EXPECT_EQ(requests[1].connection, 2);
    // The total 00010 covers "00005#BYE#". The farewell has neither the bar nor the version part
    // that a call carries.
    EXPECT_EQ(requests[2].bytes, "{ZPQ}0001000005#BYE#");
    EXPECT_EQ(requests[2].connection, 2);
}

TEST_F(TransportProtocol, CallbackTurnsAwayACallerFromAnotherAddress)
{
    ListenerReply accept = ScriptedListener::Result("accept");
    accept.connectBack = true;
    // The first caller on the callback port is not the server, so the transport has to turn it
    // away and go on waiting for the right one instead of giving up.
    accept.strangerFirst = true;
    server.answer("TCPconnect", accept);
    server.answer("TEST ECHO", ScriptedListener::Result("from the server"));
    transport.OldConnectionOnly = true;

    ASSERT_GT(connect(), 2);
    EXPECT_EQ(transport.CallServer(handle, "TEST ECHO", params, "0", 30).data, "from the server");
    // Connection 2 came from 127.0.0.2 and was refused; 3 is the server's.
    EXPECT_EQ(server.requestsNamed("TEST ECHO").at(0).connection, 3);
}

TEST_F(TransportProtocol, FallsBackToCallbackOnlyWhenBackwardCompatible)
{
    // A listener of the callback protocol drops a single-connection request:
    // either before answering at all or in the middle of the data.
    struct Case {
        const char *what;
        std::size_t closeAfter;
    };
    // With 0 the connection closes before the reply starts, with 4 once part of it has gone out.
    // Both have to count as a listener that does not know the single-connection protocol.
    const Case cases[] = {{"closed before the segments", 0}, {"closed during the data", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListenerReply drop = ScriptedListener::Result("accept");
        drop.closeAfter = c.closeAfter;

        server.answer("TCPConnect", drop);
        transport.IsBackwardCompatibleConnection = true;
        // The connect succeeds although its first attempt was dropped, and the prefix checked next
        // shows that the callback protocol took over.
        ASSERT_GT(connect(), 2);
        EXPECT_EQ(transport.Prefix, "{ZPQ}");
        transport.Disconnect(handle);

        server.answer("TCPConnect", drop);
        transport.IsBackwardCompatibleConnection = false;
        try {
            // With the fallback forbidden the same drop has to surface as an error. FAIL leaves
            // the test at once if a connection is made after all.
            connect();
            FAIL() << "connected";
        } catch (const EBrokerError &e) {
            EXPECT_STREQ(e.what(), "Broker requires a UCX or single connection protocol and this port uses "
                                   "the callback protocol.  The application is specified to be "
                                   "non-backwards compatible.  Installing patch ZPQ*1.1*35 and activating "
                                   "this port number for UCX connections will correct the problem.");
        }
        EXPECT_FALSE(transport.Connected);
    }
}

TEST_F(TransportProtocol, ConnectionRepliesOtherThanAcceptFail)
{
    for (const bool callback : {false, true}) {
        SCOPED_TRACE(callback ? "callback" : "single connection");
        // Rules out a second attempt by callback, so the error seen comes from the protocol under
        // test.
        transport.IsBackwardCompatibleConnection = false;
        transport.OldConnectionOnly = callback;
        server.answer(callback ? "TCPconnect" : "TCPConnect", ScriptedListener::Result("denied"));
        try {
            connect();
            FAIL() << "connected";
        } catch (const EBrokerError &e) {
            EXPECT_EQ(e.Action, "NetCall");
            EXPECT_EQ(e.Code, BrokerCodeMError);
            EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: NetCall\r\nError was: M Error - Use ^QOVR");
        }
        EXPECT_FALSE(transport.Connected);
        // The refused socket was closed again.
        EXPECT_TRUE(server.waitForOpenConnections(0));
    }
    transport.OldConnectionOnly = false;

    // This reply is a third outcome beside "accept" and a refusal: connect gives 0 and raises
    // nothing, so a caller has to check the handle.
    server.answer("TCPConnect", ScriptedListener::Result("(connection lost)"));
    EXPECT_EQ(connect(), 0);
    EXPECT_FALSE(transport.Connected);
    EXPECT_TRUE(server.waitForOpenConnections(0));
    // No call can go to a connection that is not there.
    try {
        transport.CallServer(0, "TEST ECHO", params, "0", 30);
        FAIL() << "called";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Action, "send");
        EXPECT_EQ(e.ErrorName, "WSAENOTSOCK");
    }
}

TEST_F(TransportProtocol, ConnectFailuresNameTheStepAndTheSocketError)
{
    try {
        transport.Connect(false, "127.0.0.1", ClosedPort());
        FAIL() << "connected";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Action, "connect");
        // The code and the name are those of Winsock, although the sockets underneath are POSIX
        // ones, so errno values have to be translated.
        EXPECT_EQ(e.Code, 10061);
        EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: connect\r\nError was: WSAECONNREFUSED");
    }
    try {
        // Names under .invalid are reserved and do not resolve. Which of the four lookup errors
        // comes back depends on the resolver, so a range is accepted below.
        transport.Connect(false, "no-such-host.invalid", server.port());
        FAIL() << "connected";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Action, "connect");
        EXPECT_GE(e.Code, 11001);
        EXPECT_LE(e.Code, 11004);
    }
    // Neither attempt reached the listener: the first went to another port and the second failed
    // at the name.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(TransportProtocol, DebugModeCallbackShowsTheServerJobAndWaitsWithoutLimit)
{
    QString shown;
    transport.ShowDebugInfo = [&](const QString &text) { shown = text; };
    transport.OldConnectionOnly = true;
    ListenerReply slow = ScriptedListener::Result("slow but there");
    // 150 ms is well over the 20 ms the call below allows, so the answer arrives only if debug
    // mode lifts the limit.
    slow.delay = std::chrono::milliseconds(150);
    server.answer("TEST ECHO", slow);

    ASSERT_GT(connect(true), 2);
    const ListenerRequest hello = server.requestsNamed("TCPconnect").at(0);
    // The port shown has to be the one sent in the greeting, as the server job started by hand
    // connects back to it.
    EXPECT_EQ(shown, QString("Start M job D EN^ZPQTCP\r\nAddr = 127.0.0.1\r\nPort = %1").arg(hello.callbackPort));
    // A limit of one unit (20 ms) does not apply in debug mode.
    EXPECT_EQ(transport.CallServer(handle, "TEST ECHO", params, "0", 1).data, "slow but there");
}

TEST_F(TransportProtocol, DisconnectWhenNotConnectedDoesNothing)
{
    EXPECT_NO_THROW(transport.Disconnect(0));
    // A handle passed while nothing is connected must be ignored just like 0.
    EXPECT_NO_THROW(transport.Disconnect(5));
    EXPECT_FALSE(transport.Connected);
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
