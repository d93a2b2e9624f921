// Connection errors keep their own message and gain one line naming the server and port tried, in words that say
// whether the server was not reached, was lost or did not answer; the server's own errors stay as they are.
#include <gtest/gtest.h>

#include "broker/ConnectionErrors.h"

namespace {

struct LineCase {
    const char *action;
    int code;
    TConnectionStage stage;
    bool connectionError;
    const char *line; // nullptr: the message stays as it is
};

TEST(ConnectionErrors, TheAddedLineNamesServerAndPortInPlainWords)
{
    const LineCase cases[] = {
        {"connect", 10061, TConnectionStage::Connecting, true,
         "Tandeo could not connect to the server records.example.org at port 9300."},
        {"gethostbyname", 11001, TConnectionStage::Connecting, true,
         "Tandeo could not connect to the server records.example.org at port 9300."},
        {"connection lost", 0, TConnectionStage::Calling, true,
         "The connection to the server records.example.org at port 9300 was lost."},
        {"send", 10054, TConnectionStage::Calling, true,
         "The connection to the server records.example.org at port 9300 was lost."},
        {"recv", 10060, TConnectionStage::Calling, true,
         "No answer came in time from the server records.example.org at port 9300."},
        {"recv", 10061, TConnectionStage::Calling, true,
         "The connection to the server records.example.org at port 9300 failed."},
        // What the server answered is no connection error.
        {"<UNDEF>TEST ECHO", 20002, TConnectionStage::Calling, false, nullptr},
        {"Repeated Incomplete Reads on the server", 20008, TConnectionStage::Calling, false, nullptr},
        {"Sign-on", 20004, TConnectionStage::Connecting, false, nullptr},
    };
    for (const LineCase &c : cases) {
        const EBrokerError error(c.action, c.code);
        EXPECT_EQ(IsConnectionError(error), c.connectionError) << c.action << " " << c.code;
        const EBrokerError named = WithServerTried(error, c.stage, "records.example.org", 9300);
        const std::string expected = c.line ? error.Message() + "\r\n" + c.line : error.Message();
        EXPECT_EQ(named.Message(), expected) << c.action << " " << c.code;
        EXPECT_EQ(named.Action, error.Action);
        EXPECT_EQ(named.Code, error.Code);
        EXPECT_EQ(named.ErrorName, error.ErrorName);
    }
}

TEST(ConnectionErrors, KeepsAnOwnMessageAndNamesTheServerOnlyOnce)
{
    const EBrokerError refused("Broker requires a UCX or single connection protocol.", "recv", 10054, "WSAECONNRESET");
    const EBrokerError once = WithServerTried(refused, TConnectionStage::Connecting, "127.0.0.1", 41234);
    EXPECT_EQ(once.Message(), "Broker requires a UCX or single connection protocol.\r\n"
                              "Tandeo could not connect to the server 127.0.0.1 at port 41234.");
    // A failure that passes through the connect of the same broker again keeps one line.
    EXPECT_EQ(WithServerTried(once, TConnectionStage::Calling, "127.0.0.1", 41234).Message(), once.Message());
}

TEST(ConnectionErrors, OnlyNetworkLevelCodesAndALostConnectionMeanTheConnectionIsGone)
{
    EXPECT_TRUE(IsConnectionGone(EBrokerError("connection lost", 0)));
    EXPECT_TRUE(IsConnectionGone(EBrokerError("send", 10050)));
    EXPECT_TRUE(IsConnectionGone(EBrokerError("recv", 10058)));
    EXPECT_FALSE(IsConnectionGone(EBrokerError("recv", 10060)));
    EXPECT_FALSE(IsConnectionGone(EBrokerError("connect", 10061)));
    EXPECT_FALSE(IsConnectionGone(EBrokerError("recv", 10049)));
}

} // namespace
