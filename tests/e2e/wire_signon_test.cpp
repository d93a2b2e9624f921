// The program's broker against the tandeo-sim program in a process of its
// own: the two share no code in this test, only the wire and the cipher
// table file, so codes the client enciphers must be read by the server's own
// deciphering.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <string>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/fSignon.h"
#include "broker/windows/fSignonMsg.h"
#include "support/ModalDriver.h"

#ifdef TANDEO_SIM_PATH
namespace {

constexpr char ContextName[] = "BLIX ANTICOAGULATION CONTEXT";

class WireSignOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("wire.db"));
        QProcess demo;
        demo.start(QStringLiteral(TANDEO_SIM_PATH), {"--create-demo", db, "--today", "2024-05-01"});
        ASSERT_TRUE(demo.waitForFinished(20000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

        m_server.start(QStringLiteral(TANDEO_SIM_PATH), {"--db", db, "--port", "0", "--today", "2024-05-01"});
        ASSERT_TRUE(m_server.waitForStarted());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.canReadLine() && std::chrono::steady_clock::now() < deadline)
            m_server.waitForReadyRead(100);
        const int port = m_server.readLine().trimmed().toInt();
        ASSERT_GT(port, 0) << m_server.readAllStandardError().toStdString();
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(port)});
    }

    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetSignOnProcedure({});
        SetBrokerTunnelFactory({});
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            EXPECT_TRUE(m_server.waitForFinished(10000));
        }
    }

    // The server's log: one line per call, on its standard error. Stops the
    // server first so that every line has been written.
    std::string serverLog()
    {
        m_server.terminate();
        EXPECT_TRUE(m_server.waitForFinished(10000));
        EXPECT_EQ(m_server.exitCode(), 0);
        return m_server.readAllStandardError().toStdString();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

} // namespace

TEST_F(WireSignOn, PresetCodesAndTheContextNameAreReadByTheServerProgram)
{
    EnsureBroker();
    AppBroker->AccessVerifyPreset = "PHARM1234;PHARM.5678";
    ModalDriver modals; // no window may open: the silent sign-on succeeds
    ASSERT_TRUE(ConnectAndSignOn(ContextName)) << AppBroker->LastErrorText;
    EXPECT_EQ(AppBroker->UserInfo.DUZ(), "201");
    EXPECT_EQ(AppBroker->UserInfo.Name(), "CARTER,JANE E");
    // Answered only in the context whose enciphered name the server read.
    EXPECT_EQ(CallRpcLine("BLIX PROVIDER"), "201^CARTER,JANE E^JEC");
    FreeAppBroker();

    const std::string log = serverLog();
    EXPECT_NE(log.find("user=201 rpc=\"ZPQ CREATE CONTEXT\""), std::string::npos) << log;
    EXPECT_NE(log.find("user=201 rpc=\"BLIX PROVIDER\" params=0"), std::string::npos) << log;
    EXPECT_EQ(log.find("PHARM"), std::string::npos) << log;
}

TEST_F(WireSignOn, RefusedPresetCodesLeadToTheWindowWhoseTypedCodesSignOn)
{
    EnsureBroker();
    AppBroker->AccessVerifyPreset = "PHARM1234;WRONG.0000";
    ModalDriver modals;
    modals.on<TfrmSignon>([](TfrmSignon &w) {
        QTest::keyClicks(w.accessCode(), QStringLiteral("PHARM1234"));
        QTest::keyClicks(w.verifyCode(), QStringLiteral("PHARM.5678"));
        w.btnOk()->click();
    });
    modals.on<TfrmSignonMsg>([](TfrmSignonMsg &m) { m.accept(); });
    ASSERT_TRUE(ConnectAndSignOn(ContextName)) << AppBroker->LastErrorText;
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(AppBroker->UserInfo.DUZ(), "201");
    EXPECT_EQ(CallRpcLine("BLIX PROVIDER"), "201^CARTER,JANE E^JEC");
}
#endif
