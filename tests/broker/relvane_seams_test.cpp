// The broker's seams: the sign-on's failure, the SSH tunnel, the clinical
// context, the client agent program.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "broker/Contextor.h"
#include "common/SettingsStore.h"
#include "relvane_fixture.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

class RelvaneSeams : public RelvaneFixture {};

TEST_F(RelvaneSeams, FailedSignOnClosesTheConnectionAndAppendsTheFailureText)
{
    SetSignOnProcedure([](TRelvane &b) {
        b.LogIn.FailureText = "User Cancelled Login Process";
        throw EBrokerError("", BrokerCodeSignonNotCompleted);
    });
    const std::string message = "Error encountered.\r\nFunction was: \r\nError was: Sign-on was not completed.";
    try {
        broker->setConnected(true);
        FAIL() << "connected";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, BrokerCodeSignonNotCompleted);
        EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(broker->LastErrorText, message + "\nUser Cancelled Login Process");
    EXPECT_FALSE(broker->Connected());
    EXPECT_EQ(broker->Socket(), 0);
    EXPECT_FALSE(broker->KeepAliveTimer()->isActive());
    EXPECT_EQ(TRelvane::BrokerForServer("127.0.0.1", server.port()), nullptr);
    ASSERT_TRUE(server.waitForOpenConnections(0));
    EXPECT_EQ(server.requests().back().name, "#BYE#");

    // Quietly, or handed to OnCallFailure.
    broker->ShowErrorMsgs = semQuiet;
    EXPECT_NO_THROW(broker->setConnected(true));
    EXPECT_EQ(broker->LastErrorText, message + "\nUser Cancelled Login Process");
    int failures = 0;
    broker->ShowErrorMsgs = semRaise;
    broker->OnCallFailure = [&](TRelvane &) { ++failures; };
    EXPECT_NO_THROW(broker->setConnected(true));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(server.waitForOpenConnections(0));
}

TEST_F(RelvaneSeams, SignOnCallsGoToTheConnectionBeingOpened)
{
    std::vector<std::string> seen;
    SetSignOnProcedure([&](TRelvane &b) {
        EXPECT_TRUE(b.Connecting());
        EXPECT_FALSE(b.Connected());
        SavedCallState saved(b);
        b.RemoteProcedure = "ZES SIGNON SETUP";
        seen.push_back(b.InvokeToText());
    });
    server.answer("ZES SIGNON SETUP", ScriptedListener::Result("SERVER^VOL"));
    broker->RemoteProcedure = "TEST ECHO";
    broker->InvokeToText();
    EXPECT_EQ(seen, (std::vector<std::string>{"SERVER^VOL"}));
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(requestNames(),
              (std::vector<std::string>{"TCPConnect", "ZES SIGNON SETUP", "ZPQ CREATE CONTEXT", "TEST ECHO"}));
}

class FakeTunnel : public BrokerTunnel {
public:
    struct Log {
        std::vector<std::string> calls;
        bool running = false;
        bool startResult = true;
        int port = 0;
    };
    explicit FakeTunnel(Log &log) : m_log(log) {}
    void ReadSwitches(TRelvane &) override { m_log.calls.push_back("ReadSwitches"); }
    bool Start(TRelvane &broker, std::string &address, int &localPort) override
    {
        m_log.calls.push_back("Start " + broker.Server() + ":" + std::to_string(broker.ListenerPort));
        if (!m_log.startResult)
            return false;
        address = "127.0.0.1";
        localPort = m_log.port;
        m_log.running = true;
        return true;
    }
    bool IsRunning() const override { return m_log.running; }
    void Terminate() override
    {
        m_log.calls.push_back("Terminate");
        m_log.running = false;
    }

private:
    Log &m_log;
};

TEST_F(RelvaneSeams, TunnelCarriesTheConnectionAndMarksTheCaption)
{
    FakeTunnel::Log log;
    log.port = server.port();
    SetBrokerTunnelFactory([&] { return std::make_unique<FakeTunnel>(log); });
    QWidget window;
    window.setWindowTitle("Anticoagulation");
    auto tunnelled = makeBroker(&window);
    tunnelled->setServer("far.example");
    tunnelled->ListenerPort = 9200;
    tunnelled->UseSecureConnection = securePlink;

    tunnelled->setConnected(true);
    EXPECT_TRUE(tunnelled->Connected());
    EXPECT_EQ(server.requestsNamed("TCPConnect").size(), 1u);
    EXPECT_EQ(window.windowTitle(), "Anticoagulation (SSH Secure connection)");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"ReadSwitches", "Start far.example:9200"}));

    tunnelled->setConnected(false);
    EXPECT_EQ(window.windowTitle(), "Anticoagulation");
    EXPECT_EQ(log.calls.back(), "Terminate");
}

TEST_F(RelvaneSeams, TunnelThatCannotStartLeavesTheBrokerDisconnected)
{
    FakeTunnel::Log log;
    log.startResult = false;
    SetBrokerTunnelFactory([&] { return std::make_unique<FakeTunnel>(log); });
    broker->UseSecureConnection = secureAttachmate;
    EXPECT_NO_THROW(broker->setConnected(true));
    EXPECT_FALSE(broker->Connected());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(RelvaneSeams, FailedConnectEndsTheTunnel)
{
    FakeTunnel::Log log;
    log.port = server.port();
    SetBrokerTunnelFactory([&] { return std::make_unique<FakeTunnel>(log); });
    SetSignOnProcedure([](TRelvane &) { throw EBrokerError("", BrokerCodeSignonNotCompleted); });
    broker->UseSecureConnection = securePlink;
    EXPECT_THROW(broker->setConnected(true), EBrokerError);
    EXPECT_FALSE(log.running);
    EXPECT_EQ(log.calls.back(), "Terminate");
}

TEST_F(RelvaneSeams, AnotherTunnelTargetForgetsTheAccount)
{
    broker->SSHPort = "2222";
    broker->SSHUser = "jdoe";
    broker->SSHPassword = "secret";
    broker->setConnected(true);
    broker->setConnected(false);
    EXPECT_EQ(broker->SSHUser, "jdoe"); // same target: kept
    EXPECT_EQ(broker->TunnelServer, "127.0.0.1");
    EXPECT_EQ(broker->TunnelPort, server.port());

    broker->setServer("localhost");
    broker->setConnected(true);
    EXPECT_EQ(broker->SSHPort, "");
    EXPECT_EQ(broker->SSHUser, "");
    EXPECT_EQ(broker->SSHPassword, "");
    EXPECT_EQ(broker->TunnelServer, "localhost");
}

class FakeContextor : public Contextor {
public:
    struct Log {
        std::vector<std::string> calls;
        std::vector<std::pair<std::string, std::string>> items;
        bool failRun = false;
    };
    explicit FakeContextor(Log &log) : m_log(log) {}
    std::string ContextItem(const std::string &name) override
    {
        m_log.calls.push_back("ContextItem " + name);
        return {};
    }
    std::unique_ptr<Contextor> CreateControl() override
    {
        m_log.calls.push_back("CreateControl");
        return std::make_unique<FakeContextor>(m_log);
    }
    void Run(const std::string &application, const std::string &passcode, bool survey,
             const std::string &filter) override
    {
        m_log.calls.push_back("Run " + application + " " + passcode + " " + (survey ? "survey" : "no survey") + " " +
                              filter);
        if (m_log.failRun)
            throw std::runtime_error("context manager not running");
    }
    void SetContextItems(const std::vector<std::pair<std::string, std::string>> &items) override
    {
        m_log.calls.push_back("SetContextItems");
        m_log.items = items;
    }

private:
    Log &m_log;
};

TEST_F(RelvaneSeams, SignedOnUserIsPublishedToTheClinicalContext)
{
    FakeContextor::Log log;
    FakeContextor contextor(log);
    broker->Contextor = &contextor;
    server.answer("ZES GET USER INFO",
                  ScriptedListener::Result("77\r\nDOE,JANE\r\n\r\n500\r\n\r\n\r\n\r\n300\r\nQP123"));
    server.answer("ZES GET CCOW TOKEN", ScriptedListener::Result("TOKEN123\r\nLOGON456"));
    server.answer("ZES CCOW VAULT PARAM", ScriptedListener::Result("pass\r\ncode"));
    broker->setConnected(true);

    EXPECT_TRUE(broker->Connected());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"CreateControl", "Run BrokerLoginModule# passcode survey *",
                                                   "SetContextItems"}));
    EXPECT_EQ(log.items, (std::vector<std::pair<std::string, std::string>>{{"user.id.logon.pandrellogon", "LOGON456"},
                                                                           {"user.id.logon.pandreltoken", "TOKEN123"},
                                                                           {"user.id.logon.pandrelname", "DOE,JANE"},
                                                                           {"user.id.logon.qpid", "QP123"},
                                                                           {"user.co.name", "DOE,JANE"}}));
    EXPECT_EQ(requestNames(),
              (std::vector<std::string>{"TCPConnect", "ZES GET USER INFO", "ZPQ GET BROKER INFO", "ZES GET CCOW TOKEN",
                                        "ZES CCOW VAULT PARAM", "ZPQ CREATE CONTEXT"}));
}

TEST_F(RelvaneSeams, ContextProblemsAreShownAndTheConnectProceeds)
{
    FakeContextor::Log log;
    log.failRun = true;
    FakeContextor contextor(log);
    broker->Contextor = &contextor;
    server.answer("ZES GET CCOW TOKEN", ScriptedListener::Result("TOKEN123\r\nLOGON456"));
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    broker->RemoteProcedure = "TEST ECHO";
    literal(0, "kept");
    broker->InvokeToText();
    EXPECT_TRUE(broker->Connected());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Problem with Contextor.Run");
    // The call that connected went out as it was asked for.
    EXPECT_EQ(server.requestsNamed("TEST ECHO").at(0).bytes, LiteralCallBytes("TEST ECHO", {"kept"}));

    // Without a token nothing is published.
    log = {};
    auto other = makeBroker();
    other->Contextor = &contextor;
    other->setConnected(true);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(RelvaneSeams, ClientAgentIsStartedBeforeEachConnect)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath("started");
    QFile agent(folder.filePath("Ferrox.Exe"));
    ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
    agent.write(QString("#!/bin/sh\necho started >> '%1'\n").arg(marker).toUtf8());
    agent.close();
    agent.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    SettingsStore key(SettingsStore::Root::LocalMachine, BrokerSettingsKey);
    key.writeString("BrokerDr", folder.path());
    broker->setConnected(true);
    EXPECT_TRUE(broker->Connected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 5000));

    // A folder without the program is no obstacle.
    key.writeString("BrokerDr", folder.filePath("missing"));
    auto other = makeBroker();
    other->setConnected(true);
    EXPECT_TRUE(other->Connected());
    key.deleteValue("BrokerDr");
}

} // namespace
