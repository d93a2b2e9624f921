// The broker's logic without the widget layer (the BrokerUi default): no
// cursor, the debug text on standard error, no server list, and a sign-on that
// needs its window counts as cancelled; and the widget layer the test main
// installed is the one in force otherwise.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "broker/BrokerSeams.h"
#include "broker/BrokerUi.h"
#include "broker/EBrokerError.h"
#include "broker/SignonSequence.h"
#include "broker/TZPQWinsock.h"
#include "broker/Trpcb.h"
#include "support/ScriptedListener.h"

namespace {

ListenerReply answer(std::initializer_list<const char *> l)
{
    return ScriptedListener::Lines(l);
}

// Puts the logic default in force for a test and the installed windows back.
class BrokerLogicDefault : public ::testing::Test {
protected:
    void SetUp() override { m_windows = SetBrokerUi(nullptr); }
    void TearDown() override { SetBrokerUi(m_windows); }

    BrokerUi *m_windows = nullptr;
};

// A sign-on over a scripted server, with the logic default in force.
class BrokerLogicDefaultSignOn : public BrokerLogicDefault {
protected:
    void SetUp() override
    {
        BrokerLogicDefault::SetUp();
        SetSignOnProcedure(&SignOnSequence);
        broker.setServer("127.0.0.1");
        broker.ListenerPort = server.port();
    }
    void TearDown() override
    {
        broker.setConnected(false);
        SetSignOnProcedure({});
        BrokerLogicDefault::TearDown();
    }

    ScriptedListener server;
    TRelvane broker;
};

} // namespace

TEST_F(BrokerLogicDefault, ShowsNoCursorNoServerListAndWritesTheDebugText)
{
    ASSERT_NE(m_windows, nullptr); // the test main installed the windows
    const int shown = ScopedWaitCursor::ShowCount();
    {
        ScopedWaitCursor cursor;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(ScopedWaitCursor::ShowCount(), shown);

    testing::internal::CaptureStderr();
    CurrentBrokerUi().ShowDebugInfo(QStringLiteral("Start M job D EN^ZPQTCP\r\nPort = 9300"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Relvane Debug Info: Start M job D EN^ZPQTCP\nPort = 9300\n");

    QString server = QStringLiteral("unchanged");
    QString port;
    EXPECT_EQ(CurrentBrokerUi().ServerPicker(server, port), 2);
    EXPECT_EQ(server, "unchanged");
    EXPECT_EQ(CurrentBrokerUi().ChooseDivision({"1", "x^MAIN^500^1"}), "");
    EXPECT_EQ(CurrentBrokerUi().AskSSHUsername(), "");
    EXPECT_EQ(CurrentBrokerUi().AskPlinkPassword(), "");
}

TEST_F(BrokerLogicDefault, InstalledWindowsShowTheWaitCursor)
{
    SetBrokerUi(m_windows);
    const int shown = ScopedWaitCursor::ShowCount();
    {
        ScopedWaitCursor cursor;
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScopedWaitCursor::ShowCount(), shown + 1);
}

TEST_F(BrokerLogicDefaultSignOn, SignOnThatNeedsTheWindowCountsAsCancelled)
{
    server.always("ZES SIGNON SETUP", answer({"SRV", "VOL", "UCI", "9200", "0", "0"}));
    int failures = 0;
    broker.LogIn.OnSignOnFailure = [&](TPandrelLogin &) { ++failures; };
    try {
        broker.setConnected(true);
        FAIL() << "the sign-on went on without its window";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, 20004);
        EXPECT_STREQ(e.what(), "Sign-on was not completed.");
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(broker.LogIn.FailureText, "");
    EXPECT_FALSE(broker.Connected());
    EXPECT_TRUE(server.requestsNamed("ZES AV CODE").empty());
}

TEST_F(BrokerLogicDefaultSignOn, ServerThatKnowsTheUserNeedsNoWindowButADivisionChoiceFails)
{
    server.always("ZES SIGNON SETUP", answer({"SRV", "VOL", "UCI", "9200", "0", "1"}));
    broker.setConnected(true);
    EXPECT_TRUE(broker.Connected());
    broker.setConnected(false);

    server.always("ZES DIVISION GET", answer({"1", "x^MAIN^500^1"}));
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(broker.LogIn.FailureText, "Failed to select Division");
    EXPECT_TRUE(server.requestsNamed("ZES DIVISION SET").empty());
}
