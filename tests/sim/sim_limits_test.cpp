// The limits that keep the server usable: idle connections, half-sent
// requests, connections per workstation and in all, and sign-on guessing.
#include "SimTestSupport.h"

#include "sim/SimThrottle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> InvalidPair = {"0", "0", "0", "Not a valid ACCESS CODE/VERIFY CODE pair.", "0", "0"};
const std::vector<std::string> ClosedAfterThree = {
    "",  "1", "0", "Too many invalid ACCESS CODE/VERIFY CODE pairs. The connection has been closed; sign on again.",
    "0", "0"};
const std::vector<std::string> NotChecked = {
    "",  "1", "0", "Too many invalid sign-on attempts from this workstation. Wait a minute, then sign on again.",
    "0", "0"};

std::string perAddressRefusal(const std::string &address, int count)
{
    return "\x18This workstation (" + address + ") already has " + std::to_string(count) +
           " connections to the server. Close one of its sessions, then try again.";
}

// A client that has finished signing on: codes, then the context.
std::unique_ptr<RawClient> signedOnClient(int port, const std::string &from = "127.0.0.1")
{
    auto c = std::make_unique<RawClient>(port, from);
    EXPECT_EQ(c->connectSingle(), "accept");
    SignOnWithContext(*c, "PHARM1234", "PHARM.5678");
    return c;
}

// The sign-on clock of the throttle tests, moved on by hand.
std::atomic<int> g_clockSeconds{0};
const auto g_clockBase = std::chrono::steady_clock::now();

void manualSignOnClock(sim::ServerConfig &c)
{
    g_clockSeconds = 0;
    c.signOnClock = [] { return g_clockBase + std::chrono::seconds(g_clockSeconds.load()); };
}

// One "ZES AV CODE" on a fresh connection from the address.
std::vector<std::string> attempt(int port, const std::string &from, const std::string &access,
                                 const std::string &verify)
{
    RawClient c(port, from);
    c.connectSingle();
    return SignOn(c, access, verify);
}

} // namespace

TEST(SimIdleLimit, ASignedOnConnectionIsClosedAfterTheAnnouncedTimeOutPlusTheMargin)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) {
        c.brokerTimeoutSeconds = 1;
        c.idleMargin = 0ms;
        c.signOnWindow = 1h;
    });
    auto signedOn = signedOnClient(server.port());
    EXPECT_EQ(signedOn->lines("ZPQ GET BROKER INFO"), std::vector<std::string>{"1"});
    RawClient waiting(server.port()); // the sign-on window is up: no codes yet
    ASSERT_EQ(waiting.connectSingle(), "accept");
    EXPECT_TRUE(signedOn->waitClosed(20000));
    // The one still signing on was not closed with it.
    EXPECT_EQ(waiting.lines("ZPQ IM HERE"), std::vector<std::string>{"1"});
    bool logged = false;
    for (const std::string &line : server.logLines())
        logged = logged || line.find(" idle connection from 127.0.0.1:") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(SimIdleLimit, BeforeSignOnIsFinishedTheSignOnWindowApplies)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) { c.signOnWindow = 300ms; });
    RawClient nothingSent(server.port());
    RawClient connected(server.port());
    ASSERT_EQ(connected.connectSingle(), "accept");
    // Codes accepted, but no context opened yet: the client is still in its
    // sign-on (a division or a message may be waiting for the person).
    RawClient codesOnly(server.port());
    ASSERT_EQ(codesOnly.connectSingle(), "accept");
    ASSERT_EQ(SignOn(codesOnly, "PHARM1234", "PHARM.5678").at(0), "201");
    auto finished = signedOnClient(server.port());

    for (RawClient *c : {&nothingSent, &connected, &codesOnly})
        EXPECT_TRUE(c->waitClosed(20000));
    EXPECT_EQ(finished->lines("ZPQ IM HERE"), std::vector<std::string>{"1"});
    int closed = 0;
    for (const std::string &line : server.logLines())
        closed += line.find(" closed before it had finished signing on") != std::string::npos ? 1 : 0;
    EXPECT_EQ(closed, 3);
}

TEST(SimIncompleteRequest, IsAnsweredUnreadableAndTheFourthInARowClosesTheConnection)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) { c.partialRequestLimit = 100ms; });
    RawClient c(server.port());
    ASSERT_EQ(c.connectSingle(), "accept");
    const std::string request = SingleCall("ZPQ IM HERE", {});
    auto halfSent = [&] {
        c.sendRaw(request.substr(0, 12));
        const auto r = c.read(20000);
        return r ? r->error : std::string("(closed)");
    };
    // Three in a row are answered and the connection kept; a whole request
    // in between starts the count again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(halfSent(), "U411") << i;
    EXPECT_EQ(c.lines("ZPQ IM HERE"), std::vector<std::string>{"1"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(halfSent(), "U411") << i;
    // A broken request counts as unreadable too: the fourth in a row.
    c.sendRaw("[ZPQ]11302\x01"
              "0\x0bZPQ IM HERE59999\x04");
    const auto fourth = c.read(20000);
    ASSERT_TRUE(fourth.has_value());
    EXPECT_EQ(fourth->error, "U411");
    EXPECT_TRUE(c.waitClosed(20000));
    bool logged = false;
    for (const std::string &line : server.logLines())
        logged = logged || line.find(" 4 unreadable requests in a row from 127.0.0.1:") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Sixty-four idle sockets from one workstation take only its share; another
// workstation signs on and is served, and the refused ones are told why.
TEST(SimConnectionLimit, OneWorkstationCannotLockTheOthersOut)
{
    ServerFixture server;
    std::vector<std::unique_ptr<RawClient>> idle;
    int refused = 0;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(idle.back()->connected());
        if (i < 16)
            continue;
        const auto r = idle.back()->read(20000);
        ASSERT_TRUE(r.has_value()) << i;
        EXPECT_EQ(r->data, perAddressRefusal("127.0.0.1", 16)) << i;
        EXPECT_TRUE(idle.back()->waitClosed(20000)) << i;
        ++refused;
    }
    EXPECT_EQ(refused, 48);
    EXPECT_EQ(server.server().connectionCount(), 16);

    auto other = signedOnClient(server.port(), "127.0.0.2");
    EXPECT_EQ(P(other->lines("BLIX PATIENT", {TestParam::lit("101")}).at(0), 1), "101");
    // The first sixteen are still served.
    EXPECT_EQ(idle[15]->connectSingle(), "accept");
}

TEST(SimConnectionLimit, TheLimitInAllAndALimitRaisedByTheOption)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) {
        c.maxConnections = 6;
        c.maxConnectionsPerAddress = 4;
    });
    std::vector<std::unique_ptr<RawClient>> held;
    for (const char *from : {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.3", "127.0.0.3"}) {
        held.push_back(std::make_unique<RawClient>(server.port(), from));
        ASSERT_EQ(held.back()->connectSingle(), "accept") << from;
    }
    RawClient fifth(server.port(), "127.0.0.1");
    EXPECT_EQ(fifth.read(20000)->data, perAddressRefusal("127.0.0.1", 4));
    RawClient seventh(server.port(), "127.0.0.4");
    EXPECT_EQ(seventh.read(20000)->data,
              "\x18The server is serving as many connections as it can (6). Try again later.");
    // One ends; its place is free again.
    held.back()->farewell();
    ASSERT_TRUE(held.back()->waitClosed(20000));
    auto good = signedOnClient(server.port(), "127.0.0.4");
    EXPECT_EQ(good->lines("ZPQ IM HERE"), std::vector<std::string>{"1"});

    ServerFixture raised("standard", [](sim::ServerConfig &c) { c.maxConnectionsPerAddress = 40; });
    std::vector<std::unique_ptr<RawClient>> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::make_unique<RawClient>(raised.port()));
        ASSERT_EQ(many.back()->connectSingle(), "accept") << i;
    }
}

// Idle sockets from one workstation hold its places only until their limit.
TEST(SimConnectionLimit, IdleSocketsGiveTheirPlacesBack)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) { c.signOnWindow = 300ms; });
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 16; ++i)
        idle.push_back(std::make_unique<RawClient>(server.port()));
    EXPECT_EQ(idle[0]->connectSingle(), "accept");
    for (auto &c : idle)
        EXPECT_TRUE(c->waitClosed(20000));
    RawClient good(server.port());
    ASSERT_EQ(good.connectSingle(), "accept");
    SignOnWithContext(good, "PHARM1234", "PHARM.5678");
    EXPECT_EQ(P(good.lines("BLIX PATIENT", {TestParam::lit("101")}).at(0), 1), "101");
}

TEST(SimSignOnThrottle, TheThirdInvalidPairOnAConnectionIsRefusedAndCloses)
{
    ServerFixture server;
    RawClient c(server.port());
    ASSERT_EQ(c.connectSingle(), "accept");
    EXPECT_EQ(SignOn(c, "PHARM1234", "WRONG.0001"), InvalidPair);
    EXPECT_EQ(SignOn(c, "PHARM1234", "WRONG.0002"), InvalidPair);
    EXPECT_EQ(SignOn(c, "NOBODY99", "WRONG.0003"), ClosedAfterThree);
    EXPECT_TRUE(c.waitClosed(20000));
    std::vector<std::string> wanted = {
        "sign-on with invalid codes from 127.0.0.1 (1 on this connection, 1 from this address)",
        "sign-on with invalid codes from 127.0.0.1 (3 on this connection, 3 from this address)",
        "connection from 127.0.0.1 closed after 3 invalid sign-on attempts"};
    for (const std::string &line : server.logLines()) {
        for (const char *code : {"PHARM1234", "WRONG.", "NOBODY"})
            EXPECT_EQ(line.find(code), std::string::npos) << line;
        std::erase_if(wanted, [&](const std::string &w) { return line.find(w) != std::string::npos; });
    }
    EXPECT_EQ(wanted, std::vector<std::string>{});
    // The right codes on a new connection are answered.
    RawClient again(server.port());
    again.connectSingle();
    EXPECT_EQ(SignOn(again, "PHARM1234", "PHARM.5678").at(0), "201");
}

TEST(SimSignOnThrottle, AnAddressWithFiveFailuresIsAnsweredSixTimesAMinute)
{
    ServerFixture server("standard", manualSignOnClock);
    const int port = server.port();
    // Five invalid pairs: answered, each on a connection of its own.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attempt(port, "127.0.0.1", "PHARM1234", "WRONG." + std::to_string(i)), InvalidPair) << i;
    // Those five were answered within this minute; one more is.
    EXPECT_EQ(attempt(port, "127.0.0.1", "PHARM1234", "WRONG.6"), InvalidPair);
    // The next is not checked, even with the right codes, and the
    // connection is closed.
    RawClient refused(port);
    refused.connectSingle();
    EXPECT_EQ(SignOn(refused, "PHARM1234", "PHARM.5678"), NotChecked);
    EXPECT_TRUE(refused.waitClosed(20000));
    // Another workstation is not held up.
    EXPECT_EQ(attempt(port, "127.0.0.2", "PHARM1234", "PHARM.5678").at(0), "201");

    // A minute on, six attempts are answered again, then no more.
    g_clockSeconds = 61;
    EXPECT_EQ(attempt(port, "127.0.0.1", "PHARM1234", "PHARM.5678").at(0), "201");
    int answered = 1;
    for (int i = 0; i < 10 && attempt(port, "127.0.0.1", "PHARM1234", "WRONG.7") == InvalidPair; ++i)
        ++answered;
    EXPECT_EQ(answered, 6);
    g_clockSeconds = 122;
    EXPECT_EQ(attempt(port, "127.0.0.1", "NURSE1234", "NURSE.5678").at(0), "202");

    // Logged by address and count, never with the codes.
    int notChecked = 0;
    for (const std::string &line : server.logLines()) {
        for (const char *code : {"PHARM1234", "WRONG.", "PHARM.5678", "NURSE"})
            EXPECT_EQ(line.find(code), std::string::npos) << line;
        notChecked +=
            line.find("sign-on attempt from 127.0.0.1 not checked: too many invalid attempts") != std::string::npos ? 1
                                                                                                                    : 0;
    }
    EXPECT_EQ(notChecked, 2);
}

TEST(SimSignOnThrottle, CountsBySlidingWindows)
{
    int seconds = 0;
    sim::SignOnThrottle throttle([&] { return g_clockBase + std::chrono::seconds(seconds); });
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(throttle.admit("a"));
        EXPECT_EQ(throttle.recordFailure("a"), i);
    }
    seconds = 59;
    EXPECT_TRUE(throttle.admit("a")); // the sixth of the minute
    EXPECT_FALSE(throttle.admit("a"));
    EXPECT_TRUE(throttle.admit("b"));
    seconds = 61; // the first five have left the minute, the sixth not
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(throttle.admit("a")) << i;
    EXPECT_FALSE(throttle.admit("a"));
    // Failures are forgotten after a quarter of an hour.
    seconds = 16 * 60;
    EXPECT_EQ(throttle.recordFailure("a"), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(throttle.admit("a")) << i;
}

// Equal row characters: translated from a row into itself, the codes would
// stand in clear between them.
TEST(SimSignOnThrottle, ACodeWithEqualRowCharactersIsNoPair)
{
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    c.lines("ZES SIGNON SETUP");
    EXPECT_EQ(c.lines("ZES AV CODE", {TestParam::lit("!PHARM1234;PHARM.5678!")}), InvalidPair);
    EXPECT_EQ(c.call("ZPQ CREATE CONTEXT", {TestParam::lit("3BLIX ANTICOAGULATION CONTEXT3")}).security,
              "The connection is not signed on and does not have access to option (unreadable).");
}

TEST(SimDivision, SeveralDivisionsMustBeChosenBeforeTheContext)
{
    ServerFixture server;
    RawClient doctor(server.port());
    doctor.connectSingle();
    ASSERT_EQ(SignOn(doctor, "DOCTOR1234", "DOCTOR.5678").at(0), "203");
    const std::string refusal = "User EVANS,MARIA K has not selected a division and does not have access to option "
                                "BLIX ANTICOAGULATION CONTEXT.";
    const auto openContext = [&] {
        return doctor.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc(sim::AnticoagulationContext))});
    };
    EXPECT_EQ(openContext().security, refusal);
    // The empty context every connect opens is no application context.
    EXPECT_EQ(doctor.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc(""))}).data, "0");
    // A refused division is no choice.
    EXPECT_EQ(doctor.lines("ZES DIVISION SET", {TestParam::lit("500GB")}), std::vector<std::string>{"0"});
    EXPECT_EQ(openContext().security, refusal);
    EXPECT_NE(doctor.call("BLIX PROVIDER").security, "");
    EXPECT_EQ(doctor.lines("ZES DIVISION SET", {TestParam::lit("500GA")}), std::vector<std::string>{"1"});
    EXPECT_EQ(openContext().data, "1");
    EXPECT_EQ(doctor.call("BLIX PROVIDER").security, "");

    // One division needs no choice.
    RawClient clerk(server.port());
    clerk.connectSingle();
    SignOnWithContext(clerk, "CLERK1234", "CLERK.5678");
}
