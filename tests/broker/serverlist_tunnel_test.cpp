// The SSH words of the command line, the tunnel programs' commands, and the
// start of a tunnel with a stand-in tunnel program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include "broker/CommandLine.h"
#include "broker/SignonSequence.h"
#include "broker/Trpcb.h"
#include "broker/Tunnel.h"
#include "broker/windows/fPlinkPassword.h"
#include "broker/windows/fSSHUsername.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"

namespace {

// A stand-in "plink" that writes its arguments, then the mode and first line
// of the file after -pwfile, to $TUNNEL_RECORD; it then exits or, with
// TUNNEL_STAY=1, keeps running.
class FakeTunnelProgram {
public:
    FakeTunnelProgram()
    {
        m_script = m_dir.filePath("plink");
        QFile f(m_script);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n"
                "pw=\n"
                "for a in \"$@\"; do echo \"arg:$a\"; done > \"$TUNNEL_RECORD.tmp\"\n"
                "while [ $# -gt 0 ]; do if [ \"$1\" = -pwfile ]; then pw=\"$2\"; fi; shift; done\n"
                "if [ -n \"$pw\" ]; then echo \"mode:$(stat -c %a \"$pw\")\" >> \"$TUNNEL_RECORD.tmp\";"
                " echo \"password:$(head -n 1 \"$pw\")\" >> \"$TUNNEL_RECORD.tmp\"; fi\n"
                "mv \"$TUNNEL_RECORD.tmp\" \"$TUNNEL_RECORD\"\n"
                "if [ \"$TUNNEL_STAY\" = 1 ]; then exec sleep 60; fi\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_record = m_dir.filePath("record.txt");
        qputenv("TUNNEL_RECORD", m_record.toLocal8Bit());
        SetTunnelProgramPaths({m_dir.path()});
    }
    ~FakeTunnelProgram()
    {
        SetTunnelProgramPaths({});
        qunsetenv("TUNNEL_RECORD");
        qunsetenv("TUNNEL_STAY");
    }
    void stay(bool on) { qputenv("TUNNEL_STAY", on ? "1" : "0"); }
    QStringList record() const
    {
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    bool waitForRecord() const
    {
        for (int i = 0; i < 500 && !QFileInfo::exists(m_record); ++i)
            QTest::qWait(10);
        return QFileInfo::exists(m_record);
    }
    QString record(const QString &key) const
    {
        for (const QString &line : record())
            if (line.startsWith(key + ':'))
                return line.mid(key.size() + 1);
        return {};
    }
    QStringList arguments() const
    {
        QStringList args;
        for (const QString &line : record())
            if (line.startsWith("arg:"))
                args << line.mid(4);
        return args;
    }

private:
    QTemporaryDir m_dir;
    QString m_script;
    QString m_record;
};

class TunnelTest : public ::testing::Test {
protected:
    void SetUp() override { SetTunnelStartWait(2000); }
    void TearDown() override
    {
        SetTunnelStartWait(5000);
        SetTunnelProgramPaths({});
        ClearProgramArguments();
        SetSignOnProcedure({});
        SetBrokerTunnelFactory({});
    }
};

} // namespace

TEST(TunnelSwitches, CommandLineWordsSetTheTunnelSettings)
{
    const struct {
        QStringList args;
        TSecure preset;
        TSecure secure;
        const char *port, *user, *password;
        bool hide;
    } cases[] = {
        {{"PLINK", "SSHUSER=Pat.Smith", "sshpw=Se;cret", "sshhide", "SSHPORT=9999"},
         secureNone,
         securePlink,
         "9999",
         "Pat.Smith",
         "",
         true}, // a command-line password is never used
        {{"ssh", "plink"}, secureNone, secureAttachmate, "", "", "", false},
        {{"SSH"}, securePlink, securePlink, "", "", "", false},
        {{"S=server", "", "SSH", "SSHHIDE"}, secureNone, secureNone, "", "", "", false},
        {{"SSHUSERX", "SSHPORT"}, secureNone, secureNone, "", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        TRelvane broker;
        broker.UseSecureConnection = c.preset;
        ReadSSHSwitches(broker, c.args);
        EXPECT_EQ(broker.UseSecureConnection, c.secure);
        EXPECT_EQ(broker.SSHPort, c.port);
        EXPECT_EQ(broker.SSHUser, c.user);
        EXPECT_EQ(broker.SSHPassword, c.password);
        EXPECT_EQ(broker.SSHHide, c.hide);
    }
}

TEST(TunnelCommands, ForwardsOptionsAndDestinations)
{
    EXPECT_EQ(
        AttachmateTunnelArguments("9201", "records.example.org", 9200, "jdoe"),
        QStringList({"-L", "9201:records.example.org:9200", "-S", "-o", "TryEmptyPassword yes", "-o", "MACs=hmac-sha1",
                     "-o", "FipsMode yes", "-o", "connectionReuse no", "jdoe@records.example.org"}));
    EXPECT_EQ(PlinkTunnelArguments("9201", 9200, "jdoe", "records.example.org", "/run/pw"),
              QStringList({"-ssh", "-N", "-batch", "-L", "9201:127.0.0.1:9200", "-pwfile", "/run/pw",
                           "jdoe@records.example.org"}));
}

TEST_F(TunnelTest, PlinkGetsThePasswordInAPrivateFileThatIsGoneOnceTheTunnelIsUp)
{
    FakeTunnelProgram fake;
    fake.stay(false);
    TRelvane broker;
    broker.setServer("records.example.org");
    broker.ListenerPort = 9300;
    broker.UseSecureConnection = securePlink;
    broker.SSHUser = "jdoe";
    broker.SSHPassword = "s3cr3t pw";
    SshTunnel tunnel;
    std::string address;
    int port = 0;
    ASSERT_TRUE(tunnel.Start(broker, address, port));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, 9300);
    ASSERT_TRUE(fake.waitForRecord());
    const QStringList args = fake.arguments();
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args, PlinkTunnelArguments("9300", 9300, "jdoe", "records.example.org", args[6]));
    for (const QString &a : args)
        EXPECT_FALSE(a.contains("s3cr3t")) << a.toStdString();
    EXPECT_EQ(fake.record("mode"), "600");
    EXPECT_EQ(fake.record("password"), "s3cr3t pw");
    EXPECT_FALSE(QFileInfo::exists(args[6]));
}

TEST_F(TunnelTest, MissingUserAndPasswordAreAskedAndTheTunnelEndsOnTerminate)
{
    FakeTunnelProgram fake;
    fake.stay(true);
    TRelvane broker;
    broker.setServer("records.example.org");
    broker.ListenerPort = 9300;
    broker.SSHPort = "9444";
    broker.UseSecureConnection = securePlink;
    ModalDriver modals;
    modals.on<TSSHUsername>([](TSSHUsername &w) {
        EXPECT_EQ(w.windowTitle(), "Enter SSH username");
        EXPECT_EQ(ChildNamed<QLabel>(w, "lblPrompt")->text(), "Enter the username for the SSH connection:");
        EXPECT_EQ(ChildNamed<QLabel>(w, "lblCommandLine")->text(),
                  "Or Enter it on the  command line as  SSHUser=username");
        QTest::keyClicks(w.edtUsername(), "Pat.Smith");
        w.accept();
    });
    modals.on<TfPlinkPassword>([](TfPlinkPassword &w) {
        EXPECT_EQ(w.windowTitle(), "Enter Plink Password");
        EXPECT_EQ(w.edtPassword()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(ChildNamed<QLabel>(w, "lblPrompt")->text(), "Enter your Plink Password - or enter it on the ");
        EXPECT_EQ(ChildNamed<QLabel>(w, "lblCommandLine")->text(), "Command Line as  SSHpw=password");
        QTest::keyClicks(w.edtPassword(), "typed-pw");
        w.accept();
    });
    SshTunnel tunnel;
    std::string address;
    int port = 0;
    ASSERT_TRUE(tunnel.Start(broker, address, port));
    EXPECT_EQ(port, 9444);
    EXPECT_EQ(broker.SSHUser, "Pat.Smith");
    ASSERT_TRUE(fake.waitForRecord());
    EXPECT_EQ(fake.arguments().last(), "Pat.Smith@records.example.org");
    EXPECT_EQ(fake.arguments().at(4), "9444:127.0.0.1:9300");
    EXPECT_EQ(fake.record("password"), "typed-pw");
    ASSERT_TRUE(tunnel.IsRunning());
    const qint64 pid = tunnel.processId();
    tunnel.Terminate();
    EXPECT_FALSE(tunnel.IsRunning());
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
}

TEST_F(TunnelTest, TunnelProgramThatCannotStartIsTheConnectFailureOn127001)
{
    QTemporaryDir empty;
    SetTunnelProgramPaths({empty.path()});
    ScriptedListener server; // the server itself must never be reached
    const int tunnelPort = ClosedPort();
    SetProgramArguments({"PLINK", "SSHUSER=jdoe", "SSHPORT=" + QString::number(tunnelPort)});
    InstallSignOnAndTunnel();
    ModalDriver modals;
    modals.on<TfPlinkPassword>([](TfPlinkPassword &w) {
        QTest::keyClicks(w.edtPassword(), "pw");
        w.accept();
    });
    TRelvane broker;
    broker.setServer("127.0.0.1");
    broker.ListenerPort = server.port();
    try {
        broker.setConnected(true);
        FAIL() << "connected without a tunnel";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Action, "connect");
        EXPECT_EQ(e.Code, 10061);
    }
    EXPECT_FALSE(broker.Connected());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(TunnelTest, ChangedServerForgetsTheTypedPassword)
{
    FakeTunnelProgram fake;
    fake.stay(false);
    SetProgramArguments({"PLINK", "SSHUSER=jdoe", "SSHPORT=" + QString::number(ClosedPort())});
    InstallSignOnAndTunnel();
    TRelvane broker;
    broker.setServer("first.example");
    broker.ListenerPort = 9300;
    ModalDriver modals;
    int asked = 0;
    auto typePassword = [&](TfPlinkPassword &w) {
        ++asked;
        QTest::keyClicks(w.edtPassword(), "pw-for-first");
        w.accept();
    };
    modals.on<TfPlinkPassword>(typePassword);
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(broker.SSHPassword, "pw-for-first");
    // The same target again: the password is still known.
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(asked, 1);
    broker.setServer("second.example");
    modals.on<TfPlinkPassword>(typePassword);
    EXPECT_THROW(broker.setConnected(true), EBrokerError);
    EXPECT_EQ(asked, 2);
}
