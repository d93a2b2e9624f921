// The server against the program's own broker (TRelvane over its transport),
// in both protocols. The sign-on seam is a small codes-only sign-on here, so
// that these tests do not depend on the sign-on windows.
#include "SimTestSupport.h"

#if __has_include("broker/Trpcb.h")
#include "broker/BrokerSeams.h"
#include "broker/Cipher.h"
#include "broker/EBrokerError.h"
#include "broker/Trpcb.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

using namespace simtest;

namespace {

// The silent sign-on with preset codes, as the broker's own sign-on runs it.
void CodesSignOn(TRelvane &broker)
{
    auto call = [&broker](const std::string &name, const std::vector<std::string> &literals) {
        broker.RemoteProcedure = name;
        broker.Param.Clear();
        for (std::size_t i = 0; i < literals.size(); ++i) {
            broker.Param[static_cast<int>(i)].Kind = ParamKind::Literal;
            broker.Param[static_cast<int>(i)].Value = literals[i];
        }
        std::vector<std::string> lines;
        broker.InvokeToList(lines);
        return lines;
    };
    auto line = [](const std::vector<std::string> &lines, std::size_t n) {
        return n < lines.size() ? lines[n] : std::string();
    };
    SavedCallState saved(broker);
    broker.setClearParameters(true);
    broker.setClearResults(true);
    call("ZES SIGNON SETUP", {});
    const auto av = call("ZES AV CODE", {EncipherCode(broker.AccessVerifyPreset)});
    if (line(av, 0) > "0") {
        broker.LogIn.DUZ = line(av, 0);
        ReadUserInformation(broker);
        broker.ReadBrokerInfo();
        return;
    }
    if (line(av, 2) == "1")
        broker.LogIn.FailureText = "Expired Verify Code";
    else if (line(av, 0) != "0")
        broker.LogIn.FailureText = line(av, 3);
    else
        broker.LogIn.FailureText = "Invalid Access/Verify Codes";
    throw EBrokerError("Sign-on was not completed.", "", BrokerCodeSignonNotCompleted,
                       BrokerErrorName(BrokerCodeSignonNotCompleted));
}

class SimBrokerClient : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { m_previous = SetSignOnProcedure(&CodesSignOn); }
    void TearDown() override { SetSignOnProcedure(m_previous); }

    std::unique_ptr<TRelvane> broker(const std::string &codes)
    {
        auto b = std::make_unique<TRelvane>();
        b->setServer("127.0.0.1");
        b->ListenerPort = server.port();
        b->OldConnectionOnly = GetParam(); // true: the callback protocol
        b->AccessVerifyPreset = codes;
        return b;
    }

    static std::vector<std::string> invoke(TRelvane &b, const std::string &name,
                                           const std::vector<std::string> &literals = {})
    {
        b.RemoteProcedure = name;
        for (std::size_t i = 0; i < literals.size(); ++i) {
            b.Param[static_cast<int>(i)].Kind = ParamKind::Literal;
            b.Param[static_cast<int>(i)].Value = literals[i];
        }
        b.Invoke();
        return b.Results;
    }

    ServerFixture server;
    SignOnProcedure m_previous;
};

} // namespace

TEST_P(SimBrokerClient, SignsOnRunsTheStartUpCallsAndSaysFarewell)
{
    auto b = broker("PHARM1234;PHARM.5678");
    b->setConnected(true);
    ASSERT_TRUE(b->Connected()) << b->LastErrorText;
    EXPECT_EQ(b->SingleConnection(), !GetParam());
    EXPECT_EQ(b->UserInfo.DUZ(), "201");
    EXPECT_EQ(b->UserInfo.Name(), "CARTER,JANE E");
    EXPECT_EQ(b->UserInfo.PersonId(), "PID100201");
    EXPECT_EQ(b->KeepAliveTimer()->interval(), 180 * 450);
    ASSERT_TRUE(b->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    EXPECT_EQ(b->OpenedContext, "BLIX ANTICOAGULATION CONTEXT");

    EXPECT_EQ(P(invoke(*b, "BLIX PATIENT", {"101"}).at(0), 2), "ANDERSON,MARGARET ROSE");
    EXPECT_EQ(invoke(*b, "BLIX1 PTCHECK", {"101"}), std::vector<std::string>{"0"});
    EXPECT_EQ(invoke(*b, "WQWU HASKEY", {"ZEPROGMODE"}), std::vector<std::string>{"1"});
    EXPECT_EQ(invoke(*b, "BLIX PROVIDER"), std::vector<std::string>{"201^CARTER,JANE E^JEC"});
    EXPECT_EQ(invoke(*b, "BLIXSET GETCLINS").size(), 5u);
    EXPECT_EQ(invoke(*b, "BLIXSET GET", {"1;101", "3240501.093"}).size(), 4u);
    EXPECT_EQ(invoke(*b, "BLIXSET INDICS", {"3240501.093"}).size(), 8u);
    EXPECT_EQ(P(invoke(*b, "BLIX HCT", {"101"}).at(0), 3), "HEMOGLOBIN");
    EXPECT_GT(invoke(*b, "BLIX INR", {"101"}).size(), 10u);
    EXPECT_EQ(P(invoke(*b, "BLIX3 PTADR", {"101"}).at(0), 1), "1423 MAPLE AVENUE");
    EXPECT_EQ(invoke(*b, "BLIX3 PTFONE", {"101"}), std::vector<std::string>{"217-555-0142^217-555-0190"});
    const auto record = invoke(*b, "BLIX1 ACDATA", {"101", "3240501.093"});
    ASSERT_EQ(record.size(), 6u);
    EXPECT_EQ(P(record[3], 19), "0");
    EXPECT_EQ(invoke(*b, "BLIX1 LOCK", {"101^201"}), std::vector<std::string>{"1"});
    // A long result (ten years of weekly visits) arrives whole.
    EXPECT_GT(invoke(*b, "BLIX1 FLOWTT", {"109"}).size(), 1500u);
    EXPECT_EQ(invoke(*b, "BLIX1 OUTINR", {""}), std::vector<std::string>{});
    EXPECT_EQ(P(invoke(*b, "BLIX1 PCGOAL", {"101", "1"}).at(0), 2).empty(), false);
    EXPECT_EQ(invoke(*b, "BLIX2 SHOWRATE", {"102"}), std::vector<std::string>{"^0"});
    EXPECT_EQ(invoke(*b, "BLIX1 UNLOCK", {"101"}), std::vector<std::string>{"1"});

    b->setConnected(false);
    EXPECT_FALSE(b->Connected());
    bool farewell = false;
    for (int i = 0; i < 100 && !farewell; ++i) {
        for (const std::string &l : server.logLines())
            farewell = farewell || l.find("farewell from") != std::string::npos;
        if (!farewell)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(farewell);
}

TEST_P(SimBrokerClient, WrongExpiredAndRefusedCodesEndTheConnect)
{
    struct Case {
        const char *codes, *failure;
    };
    for (const Case &k : std::vector<Case>{
             {"PHARM1234;WRONG.0000", "Invalid Access/Verify Codes"},
             {"EXPIRED1234;EXPIRED.5678", "Expired Verify Code"},
             {"REFUSED1234;REFUSED.5678", "Your access to this system has been disabled. Contact your supervisor."}}) {
        SCOPED_TRACE(k.codes);
        auto b = broker(k.codes);
        try {
            b->setConnected(true);
            ADD_FAILURE() << "connected";
        } catch (const EBrokerError &e) {
            EXPECT_EQ(e.Code, BrokerCodeSignonNotCompleted);
        }
        EXPECT_FALSE(b->Connected());
        EXPECT_EQ(b->LastErrorText, "Sign-on was not completed.\n" + std::string(k.failure));
    }
}

TEST_P(SimBrokerClient, RefusalsArriveAsBrokerErrors)
{
    auto b = broker("PHARM1234;PHARM.5678");
    b->setConnected(true);
    ASSERT_TRUE(b->Connected());
    auto failure = [&](const std::string &name) {
        try {
            invoke(*b, name, {"101"});
        } catch (const EBrokerError &e) {
            EXPECT_EQ(e.Action, "Error Returned");
            EXPECT_EQ(e.Code, 0);
            return std::string(e.what());
        }
        return std::string("(answered)");
    };
    EXPECT_EQ(failure("BLIX PATIENT"), "Remote procedure 'BLIX PATIENT' is not in the open application context; "
                                       "open BLIX ANTICOAGULATION CONTEXT first.");
    ASSERT_TRUE(b->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    EXPECT_EQ(failure("BLIX NOSUCH"), "Remote procedure 'BLIX NOSUCH' doesn't exist on the server.");
    EXPECT_TRUE(b->Connected()); // a refusal leaves the connection open
    EXPECT_EQ(invoke(*b, "ZPQ IM HERE"), std::vector<std::string>{"1"});

    auto other = broker("NOCTX1234;NOCTX.5678");
    other->setConnected(true);
    ASSERT_TRUE(other->Connected());
    EXPECT_FALSE(other->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    EXPECT_EQ(other->OpenedContext, "");
}

TEST_P(SimBrokerClient, TwoUsersShareTheLockAndABrokenClientHarmsNeither)
{
    auto pharmacist = broker("PHARM1234;PHARM.5678");
    auto nurse = broker("NURSE1234;NURSE.5678");
    pharmacist->setConnected(true);
    nurse->setConnected(true);
    ASSERT_TRUE(pharmacist->Connected() && nurse->Connected());
    ASSERT_TRUE(pharmacist->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    ASSERT_TRUE(nurse->OpenContext("BLIX ANTICOAGULATION CONTEXT"));
    EXPECT_EQ(invoke(*pharmacist, "BLIX1 LOCK", {"105^201"}), std::vector<std::string>{"1"});

    RawClient garbage(server.port());
    garbage.sendRaw("\x16\x03\x01 not a broker request");
    EXPECT_TRUE(garbage.waitClosed());

    EXPECT_EQ(P(invoke(*nurse, "BLIX1 ACDATA", {"105", ""}).at(3), 19), "1|CARTER,JANE E");
    EXPECT_EQ(P(invoke(*pharmacist, "BLIX1 ACDATA", {"105", ""}).at(3), 19), "0");
    invoke(*pharmacist, "BLIX1 UNLOCK", {"105"});
    EXPECT_EQ(P(invoke(*nurse, "BLIX1 ACDATA", {"105", ""}).at(3), 19), "0");
}

INSTANTIATE_TEST_SUITE_P(Protocols, SimBrokerClient, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Callback" : "SingleConnection"; });

#endif
