// The tandeo program itself: "--help" and "--version" print and end without a display or a server, and a word it
// does not read is named on standard error by its part before "=" (its value never) while the program goes on to
// connect.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/FileVersion.h"

#ifndef TANDEO_PATH
#error TANDEO_PATH must name the tandeo program
#endif

namespace {

// The program's environment without any display, and with settings folders of its own.
QProcessEnvironment withoutDisplay(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CONFIG_DIRS", home.filePath("system"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    return env;
}

struct Ended {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Ended runTandeo(const QStringList &words, const QProcessEnvironment &env)
{
    QProcess tandeo;
    tandeo.setProcessEnvironment(env);
    tandeo.start(QStringLiteral(TANDEO_PATH), words);
    Ended run;
    if (!tandeo.waitForFinished(60000)) {
        tandeo.kill();
        tandeo.waitForFinished();
        ADD_FAILURE() << "tandeo " << words.join(' ').toStdString() << " did not end";
        return run;
    }
    EXPECT_EQ(tandeo.exitStatus(), QProcess::NormalExit);
    run.exitCode = tandeo.exitCode();
    run.out = tandeo.readAllStandardOutput();
    run.err = tandeo.readAllStandardError();
    return run;
}

TEST(ProgramCommandLine, HelpAndVersionPrintAndEndWithoutADisplay)
{
    QTemporaryDir home;
    const QProcessEnvironment env = withoutDisplay(home);

    const Ended help = runTandeo({"--help"}, env);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: tandeo [WORD]...\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("  D=NUMBER ")) << help.out.toStdString();
    EXPECT_EQ(help.err, "");

    const Ended version = runTandeo({"S=127.0.0.1", "--VERSION"}, env);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, ("Tandeo " + EmbeddedVersionValue("FileVersion") + "\n").toLocal8Bit());
    EXPECT_FALSE(EmbeddedVersionValue("FileVersion").isEmpty());
    EXPECT_EQ(version.err, "");
}

// A listening socket on a port the system chooses, for the program to connect to.
class Listener {
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        socklen_t length = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &length);
        m_port = ntohs(addr.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    int port() const { return m_port; }
    // True once a client connected (a minute at most, for a program that never does).
    bool accepted()
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, 60000) != 1)
            return false;
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(ProgramCommandLine, AnUnknownWordIsNamedWithoutItsValueAndTheProgramGoesOn)
{
    QTemporaryDir home;
    QProcessEnvironment env = withoutDisplay(home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    Listener server;

    QProcess tandeo;
    tandeo.setProcessEnvironment(env);
    // The toolkit's own options are the toolkit's: not reported.
    tandeo.start(QStringLiteral(TANDEO_PATH), {"-platform", "offscreen", "PASSWORD=hunter2", "S=127.0.0.1",
                                               "P=" + QString::number(server.port()), "verbose", "D=101"});
    // Going on means connecting to the server it was given.
    const bool connected = server.accepted();
    tandeo.kill();
    tandeo.waitForFinished();
    EXPECT_TRUE(connected);
    const QByteArray err = tandeo.readAllStandardError();
    EXPECT_TRUE(err.contains("tandeo: unknown command-line word \"PASSWORD\" ignored\n")) << err.toStdString();
    EXPECT_TRUE(err.contains("tandeo: unknown command-line word \"verbose\" ignored\n")) << err.toStdString();
    EXPECT_FALSE(err.contains("hunter2")) << err.toStdString();
    for (const char *word : {"\"S\"", "\"P\"", "\"D\"", "-platform", "offscreen"})
        EXPECT_FALSE(err.contains(word)) << word << " in " << err.toStdString();
}

} // namespace
