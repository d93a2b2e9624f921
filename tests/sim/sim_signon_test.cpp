// The server over loopback: both protocols, sign-on, contexts and the
// refusals of the security segment.
#include "SimTestSupport.h"

#include "broker/RemoteProcedures.h"
#include "sim/SimProcedureTable.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

const std::vector<std::string> InvalidPair = {"0", "0", "0", "Not a valid ACCESS CODE/VERIFY CODE pair.", "0", "0"};

std::string cvcParam(const std::string &oldCode, const std::string &newCode, const std::string &confirm)
{
    return Enc(oldCode) + "^" + Enc(newCode) + "^" + Enc(confirm);
}

} // namespace

TEST(SimProtocol, SingleConnectionAcceptsAnswersAndSaysFarewell)
{
    ServerFixture server;
    RawClient c(server.port());
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(c.connectSingle(), "accept");
    EXPECT_EQ(c.call("ZPQ IM HERE", {}, "1.106").data, "1");
    const auto bye = c.farewell();
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(bye->security, "");
    EXPECT_EQ(bye->data, "#BYE#");
    EXPECT_TRUE(c.waitClosed());
}

TEST(SimProtocol, CallbackConnectsBackAndServesTheSessionThere)
{
    ServerFixture server;
    RawClient c(server.port());
    ASSERT_TRUE(c.connectCallback());
    SignOnWithContext(c, "PHARM1234", "PHARM.5678");
    const auto patient = c.lines("BLIX PATIENT", {TestParam::lit("101")});
    ASSERT_EQ(patient.size(), 1u);
    EXPECT_EQ(P(patient[0], 2), "ANDERSON,MARGARET ROSE");
    const auto bye = c.farewell();
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(bye->data, "#BYE#");
    EXPECT_TRUE(c.waitClosed());
}

TEST(SimProtocol, ACallbackOnlyListenerClosesSingleConnectionRequests)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) { c.callbackOnly = true; });
    RawClient single(server.port());
    single.sendRaw(SingleConnect("127.0.0.1", "testhost"));
    EXPECT_FALSE(single.read(3000).has_value());
    EXPECT_TRUE(single.waitClosed());
    RawClient callback(server.port());
    EXPECT_TRUE(callback.connectCallback());
    EXPECT_EQ(callback.lines("ZPQ IM HERE"), std::vector<std::string>{"1"});
}

TEST(SimSignOn, AnswersGoodWrongExpiredAndRefusedCodes)
{
    ServerFixture server;
    struct Case {
        const char *access;
        const char *verify;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"PHARM1234",
         "PHARM.5678",
         {"201", "0", "0", "", "0", "2", "Welcome to the anticoagulation demonstration server.",
          "The clinic's 45-day load and its percent in goal are on the Utilities tab."}},
        {"pharm1234",
         "pharm.5678", // codes are not case-sensitive
         {"201", "0", "0", "", "0", "2", "Welcome to the anticoagulation demonstration server.",
          "The clinic's 45-day load and its percent in goal are on the Utilities tab."}},
        {"NURSE1234", "NURSE.5678", {"202", "0", "0", "", "0", "0"}},
        {"PHARM1234", "NURSE.5678", InvalidPair},
        {"NOBODY99", "PHARM.5678", InvalidPair},
        {"", "", InvalidPair},
        {"EXPIRED1234", "EXPIRED.5678", {"0", "0", "1", "VERIFY CODE must be changed before continued use.", "0", "0"}},
        {"REFUSED1234",
         "REFUSED.5678",
         {"", "1", "0", "Your access to this system has been disabled. Contact your supervisor.", "0", "0"}},
        // Refusal is told only to someone who knows the codes.
        {"REFUSED1234", "WRONG.5678", InvalidPair},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.access) + ";" + k.verify);
        RawClient c(server.port());
        ASSERT_EQ(c.connectSingle(), "accept");
        EXPECT_EQ(SignOn(c, k.access, k.verify), k.expected);
        const bool signedOn = k.expected[0] > "0";
        const RawResponse info = c.call("ZES GET USER INFO");
        EXPECT_EQ(info.security.empty(), signedOn) << info.security;
    }
    // Text that is not enciphered at all is no pair either.
    RawClient raw(server.port());
    raw.connectSingle();
    EXPECT_EQ(raw.lines("ZES AV CODE", {TestParam::lit("PHARM1234;PHARM.5678")}), InvalidPair);
}

TEST(SimSignOn, SetupAndUserInformation)
{
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    const auto setup = c.lines("ZES SIGNON SETUP", {TestParam::lit(Enc("S-1-22-1-1"))});
    EXPECT_EQ(setup, (std::vector<std::string>{"TANDEO-SIM", "SIM", "ANTICOAG", std::to_string(server.port()), "0", "0",
                                               "", "0"}));
    const auto intro = c.lines("ZES INTRO MSG");
    ASSERT_EQ(intro.size(), 4u);
    EXPECT_EQ(intro[0], "SPRINGFIELD MEDICAL CENTER - anticoagulation demonstration server");
    EXPECT_EQ(intro[1], "");
    c.lines("ZES AV CODE", {TestParam::lit(Enc("PHARM1234;PHARM.5678"))});
    EXPECT_EQ(c.lines("ZES GET USER INFO"),
              (std::vector<std::string>{"201", "CARTER,JANE E", "JANE E CARTER", "", "CLINICAL PHARMACIST", "PHARMACY",
                                        "", "900", "PID100201"}));
    EXPECT_EQ(c.lines("ZES DIVISION GET"), std::vector<std::string>{"0"});
    EXPECT_EQ(c.lines("ZPQ GET BROKER INFO"), std::vector<std::string>{"180"});
}

TEST(SimSignOn, DivisionsWithADefaultAndARefusedOne)
{
    ServerFixture server;
    RawClient doctor(server.port());
    doctor.connectSingle();
    ASSERT_EQ(SignOn(doctor, "DOCTOR1234", "DOCTOR.5678")[0], "203");
    EXPECT_EQ(doctor.lines("ZES DIVISION GET"), (std::vector<std::string>{"3", "500GB^EAST COMMUNITY CLINIC^500GB^0",
                                                                          "500GA^NORTH COMMUNITY CLINIC^500GA^0",
                                                                          "500^SPRINGFIELD MEDICAL CENTER^500^1"}));
    EXPECT_EQ(doctor.lines("ZES GET USER INFO")[3], "500^SPRINGFIELD MEDICAL CENTER^500");
    EXPECT_EQ(doctor.lines("ZES DIVISION SET", {TestParam::lit("500GB")}), std::vector<std::string>{"0"});
    EXPECT_EQ(doctor.lines("ZES DIVISION SET", {TestParam::lit("999")}), std::vector<std::string>{"0"});
    EXPECT_EQ(doctor.lines("ZES DIVISION SET", {TestParam::lit("500GA")}), std::vector<std::string>{"1"});
    EXPECT_EQ(doctor.lines("ZES GET USER INFO")[3], "500GA^NORTH COMMUNITY CLINIC^500GA");

    RawClient clerk(server.port());
    clerk.connectSingle();
    SignOn(clerk, "CLERK1234", "CLERK.5678");
    EXPECT_EQ(clerk.lines("ZES DIVISION GET"), (std::vector<std::string>{"1", "500^SPRINGFIELD MEDICAL CENTER^500^1"}));
}

TEST(SimSignOn, ExpiredVerifyCodeMustBeChangedWithinTheRules)
{
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    ASSERT_EQ(SignOn(c, "EXPIRED1234", "EXPIRED.5678")[2], "1");
    // Nothing else is allowed before the change.
    EXPECT_EQ(c.call("ZES GET USER INFO").security,
              "Remote procedure 'ZES GET USER INFO' requires a signed-on user; sign on first.");
    struct Case {
        std::string oldCode, newCode, confirm, reason;
    };
    const std::vector<Case> refusals = {
        {"WRONG.0000", "FRESH.2024", "FRESH.2024", "The current VERIFY CODE is not correct."},
        {"EXPIRED.5678", "FRESH.2024", "FRESH.2025", "The new VERIFY CODE and its confirmation do not match."},
        {"EXPIRED.5678", "AB.1", "AB.1", "The VERIFY CODE is too short: it must have at least 8 characters."},
        {"EXPIRED.5678", "ABCDEFGHIJKLMNOPQRSTU1", "ABCDEFGHIJKLMNOPQRSTU1",
         "The VERIFY CODE is too long: it may have at most 20 characters."},
        {"EXPIRED.5678", "LETTERSONLY", "LETTERSONLY",
         "The VERIFY CODE must mix letters with numbers or punctuation, and may not contain \";\"."},
        {"EXPIRED.5678", "EXPIRED.5678", "EXPIRED.5678", "This VERIFY CODE has been used before; choose a new one."},
        {"EXPIRED.5678", "EXPIRED1234", "EXPIRED1234", "The VERIFY CODE may not be the same as the ACCESS CODE."},
    };
    for (const Case &k : refusals)
        EXPECT_EQ(c.lines("ZES CVC", {TestParam::lit(cvcParam(k.oldCode, k.newCode, k.confirm))}),
                  (std::vector<std::string>{"1", k.reason}))
            << k.newCode;
    EXPECT_NE(c.lines("ZES AV HELP").at(0).find("8 to 20 characters"), std::string::npos);
    EXPECT_EQ(c.lines("ZES CVC", {TestParam::lit(cvcParam("EXPIRED.5678", "fresh.2024", "FRESH.2024"))}),
              (std::vector<std::string>{"0", ""}));
    // The change signs the user on.
    EXPECT_EQ(c.lines("ZES GET USER INFO").at(0), "204");
    EXPECT_EQ(c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc("BLIX ANTICOAGULATION CONTEXT"))}).data, "1");

    RawClient again(server.port());
    again.connectSingle();
    EXPECT_EQ(SignOn(again, "EXPIRED1234", "FRESH.2024")[0], "204");
    RawClient old(server.port());
    old.connectSingle();
    EXPECT_EQ(SignOn(old, "EXPIRED1234", "EXPIRED.5678"), InvalidPair);
    // The old code is now history and may not come back.
    EXPECT_EQ(again.lines("ZES CVC", {TestParam::lit(cvcParam("FRESH.2024", "EXPIRED.5678", "EXPIRED.5678"))}),
              (std::vector<std::string>{"1", "This VERIFY CODE has been used before; choose a new one."}));
}

TEST(SimSignOn, IdentitySignsOnWithoutCodesOnlyWhenAllowed)
{
    {
        ServerFixture server("standard", [](sim::ServerConfig &c) { c.identitySignOn = true; });
        RawClient c(server.port());
        c.connectSingle();
        const auto setup = c.lines("ZES SIGNON SETUP", {TestParam::lit(Enc("S-1-22-1-4242"))});
        ASSERT_EQ(setup.size(), 8u);
        EXPECT_EQ(setup[5], "1");
        EXPECT_EQ(c.lines("ZES GET USER INFO").at(1), "IRWIN,PAT");
        EXPECT_EQ(c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc("BLIX ANTICOAGULATION CONTEXT"))}).data, "1");
        RawClient stranger(server.port());
        stranger.connectSingle();
        EXPECT_EQ(stranger.lines("ZES SIGNON SETUP", {TestParam::lit(Enc("S-1-22-1-7"))}).at(5), "0");
    }
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    EXPECT_EQ(c.lines("ZES SIGNON SETUP", {TestParam::lit(Enc("S-1-22-1-4242"))}).at(5), "0");
}

TEST(SimAccess, RefusesCallsBeforeSignOnOutsideTheContextAndUnknown)
{
    ServerFixture server;
    for (bool callback : {false, true}) {
        SCOPED_TRACE(callback ? "callback" : "single");
        RawClient c(server.port());
        if (callback)
            ASSERT_TRUE(c.connectCallback());
        else
            ASSERT_EQ(c.connectSingle(), "accept");
        const std::string unknown = "Remote procedure 'BLIX NOSUCH' doesn't exist on the server.";
        EXPECT_EQ(c.call("BLIX NOSUCH").security, unknown);
        const RawResponse before = c.call("BLIX PATIENT", {TestParam::lit("101")});
        EXPECT_EQ(before.security, "Remote procedure 'BLIX PATIENT' requires a signed-on user; sign on first.");
        EXPECT_EQ(before.data, "");
        EXPECT_EQ(c.lines("ZPQ IM HERE"), std::vector<std::string>{"1"}); // broker calls need nobody
        SignOn(c, "PHARM1234", "PHARM.5678");
        const std::string outside = "Remote procedure 'BLIX PATIENT' is not in the open application context; "
                                    "open BLIX ANTICOAGULATION CONTEXT first.";
        EXPECT_EQ(c.call("BLIX PATIENT", {TestParam::lit("101")}).security, outside);
        EXPECT_EQ(c.call("WQWU HASKEY", {TestParam::lit("ZEPROGMODE")}).security,
                  "Remote procedure 'WQWU HASKEY' is not in the open application context; "
                  "open BLIX ANTICOAGULATION CONTEXT first.");
        // The empty context every connect opens: "0", no error.
        const RawResponse empty = c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc(""))});
        EXPECT_EQ(empty.security, "");
        EXPECT_EQ(empty.data, "0");
        const RawResponse other = c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc("SOME OTHER CONTEXT"))});
        EXPECT_EQ(other.security, "User CARTER,JANE E does not have access to option SOME OTHER CONTEXT.");
        EXPECT_EQ(c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc("BLIX ANTICOAGULATION CONTEXT"))}).data, "1");
        EXPECT_EQ(c.lines("WQWU HASKEY", {TestParam::lit("ZEPROGMODE")}), std::vector<std::string>{"1"});
        EXPECT_EQ(c.call("BLIX NOSUCH").security, unknown);
        // Opening the empty context again leaves no context open.
        c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc(""))});
        EXPECT_EQ(c.call("BLIX PATIENT", {TestParam::lit("101")}).security, outside);
    }
}

TEST(SimAccess, AUserWithoutTheOptionIsRefusedTheContext)
{
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    ASSERT_EQ(SignOn(c, "NOCTX1234", "NOCTX.5678")[0], "208");
    const RawResponse r = c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc("BLIX ANTICOAGULATION CONTEXT"))});
    EXPECT_EQ(r.security, "User JONES,TERRY does not have access to option BLIX ANTICOAGULATION CONTEXT.");
    EXPECT_NE(c.call("BLIX PROVIDER").security, "");
    RawClient anonymous(server.port());
    anonymous.connectSingle();
    EXPECT_NE(anonymous.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc("BLIX ANTICOAGULATION CONTEXT"))})
                  .security.find("does not have access to option"),
              std::string::npos);
}

TEST(SimAccess, SecurityKeysOfTheUsers)
{
    ServerFixture server;
    struct Case {
        const char *access, *verify, *key, *held;
    };
    for (const Case &k : std::vector<Case>{{"PHARM1234", "PHARM.5678", "ZEPROGMODE", "1"},
                                           {"PHARM1234", "PHARM.5678", "WQELSE", "1"},
                                           {"PHARM1234", "PHARM.5678", "PROVIDER", "1"},
                                           {"PHARM1234", "PHARM.5678", "WQES", "0"},
                                           {"NURSE1234", "NURSE.5678", "ZEPROGMODE", "0"},
                                           {"NURSE1234", "NURSE.5678", "WQELSE", "1"},
                                           {"NURSE1234", "NURSE.5678", "PROVIDER", "0"},
                                           {"DOCTOR1234", "DOCTOR.5678", "WQES", "1"}}) {
        RawClient c(server.port());
        c.connectSingle();
        SignOnWithContext(c, k.access, k.verify, k.access == std::string("DOCTOR1234") ? "500" : "");
        EXPECT_EQ(c.lines("WQWU HASKEY", {TestParam::lit(k.key)}), std::vector<std::string>{k.held})
            << k.access << " " << k.key;
    }
}

TEST(SimAccess, TheLogHasOneLinePerCallAndNoCode)
{
    ServerFixture server;
    {
        RawClient c(server.port());
        c.connectSingle();
        SignOnWithContext(c, "PHARM1234", "PHARM.5678");
        c.lines("ZES CVC", {TestParam::lit(cvcParam("PHARM.5678", "SECRET.NEW1", "SECRET.NEW1"))});
        c.lines("BLIX PATIENT", {TestParam::lit("101")});
        c.farewell();
    }
    const auto log = server.logLines();
    int patientLines = 0;
    for (const std::string &line : log) {
        for (const char *secret : {"PHARM1234", "PHARM.5678", "SECRET.NEW1", "pharm"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        if (line.find("user=201 rpc=\"BLIX PATIENT\" params=1") != std::string::npos)
            ++patientLines;
    }
    EXPECT_EQ(patientLines, 1);
}

TEST(SimSignOn, AHandleTokenSignsOnOnce)
{
    ServerFixture server;
    RawClient first(server.port());
    first.connectSingle();
    SignOn(first, "NURSE1234", "NURSE.5678");
    const auto token = first.lines("ZES GET CCOW TOKEN");
    ASSERT_EQ(token.size(), 2u);
    EXPECT_EQ(token[0].size(), 40u);
    EXPECT_EQ(token[1], "202");
    RawClient second(server.port());
    second.connectSingle();
    second.lines("ZES SIGNON SETUP");
    EXPECT_EQ(second.lines("ZES AV CODE", {TestParam::lit(token[0])}).at(0), "202"); // sent as it is
    RawClient third(server.port());
    third.connectSingle();
    EXPECT_EQ(third.lines("ZES AV CODE", {TestParam::lit(token[0])}), InvalidPair);
    EXPECT_NE(RawClient(server.port()).call("ZES GET CCOW TOKEN").security, "");
}

TEST(SimAccess, AnswersTheProgramSProceduresOfSignOnAndStartUp)
{
    // The server keeps its own list of names; it must agree with the program's.
    std::vector<std::string_view> answered = sim::AnsweredProcedureNames();
    for (std::string_view name : answered)
        EXPECT_TRUE(RemoteProcedureArea(name).has_value()) << name << " is not a procedure the program calls";
    for (std::string_view name : sim::LaterProcedureNames()) {
        EXPECT_TRUE(RemoteProcedureArea(name).has_value()) << name << " is not a procedure the program calls";
        EXPECT_EQ(sim::FindProcedure(name), nullptr) << name << " is answered and listed for later";
    }
    for (const RemoteProcedure &p : RemoteProcedures()) {
        const bool needed = p.area == ProgramArea::BrokerComponent || p.area == ProgramArea::SignOn ||
                            p.area == ProgramArea::CallHelpers || p.area == ProgramArea::StartUp;
        if (needed) {
            EXPECT_NE(sim::FindProcedure(p.name), nullptr) << p.name;
        }
        EXPECT_TRUE(sim::FindProcedure(p.name) || sim::IsLaterProcedure(p.name))
            << p.name << " is unknown to the server";
    }
    for (std::string_view closing : {"BLIX1 UNLOCK", "HOB DELETE RECORD"})
        EXPECT_NE(sim::FindProcedure(closing), nullptr) << closing;

    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    SignOnWithContext(c, "PHARM1234", "PHARM.5678");
    // One the program calls that a later version of this server answers.
    if (!sim::FindProcedure("BLIX2 NOACT")) {
        EXPECT_EQ(c.call("BLIX2 NOACT", {TestParam::lit("30"), TestParam::lit("1")}).security,
                  "Remote procedure 'BLIX2 NOACT' is not available on this server yet.");
    }
}
