#include "broker/Tunnel.h"

#include <cstdio>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "broker/BrokerUi.h"
#include "broker/CommandLine.h"
#include "broker/Trpcb.h"
#include "common/Win1252.h"

namespace {
QStringList &programPaths()
{
    static QStringList paths;
    return paths;
}

int &startWait()
{
    static int ms = 5000;
    return ms;
}

void wipe(QString &s)
{
    s.fill(QChar(' '));
    s.clear();
}

void wipe(std::string &s)
{
    s.assign(s.size(), '\0');
    s.clear();
}

// A private folder for the password file: the runtime folder (0700) when
// there is one, else the temporary folder.
QString passwordFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}
} // namespace

void ReadSSHSwitches(TRelvane &broker)
{
    ReadSSHSwitches(broker, ProgramArguments());
}

void ReadSSHSwitches(TRelvane &broker, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            break;
        const QString upper = argument.toUpper();
        if (upper == QStringLiteral("SSH")) {
            if (broker.UseSecureConnection == secureNone)
                broker.UseSecureConnection = secureAttachmate;
        } else if (upper == QStringLiteral("PLINK")) {
            if (broker.UseSecureConnection == secureNone)
                broker.UseSecureConnection = securePlink;
        } else if (upper.startsWith(QStringLiteral("SSHPORT="))) {
            broker.SSHPort = UnicodeToWin1252(argument.mid(8));
        } else if (upper.startsWith(QStringLiteral("SSHUSER="))) {
            broker.SSHUser = UnicodeToWin1252(argument.mid(8));
        } else if (upper.startsWith(QStringLiteral("SSHPW="))) {
            // Any local user can read a program's command line, so a password
            // given there is not used: the password window asks for it.
            broker.SSHPassword.clear();
            std::fputs("Tandeo: the SSHPW= switch is ignored (a password on the command line can "
                       "be read by other users); enter the SSH password when asked.\n",
                       stderr);
        } else if (upper == QStringLiteral("SSHHIDE")) {
            broker.SSHHide = true;
        }
    }
}

QStringList AttachmateTunnelArguments(const QString &localPort, const QString &server, int listenerPort,
                                      const QString &user)
{
    return {QStringLiteral("-L"),
            localPort + QChar(':') + server + QChar(':') + QString::number(listenerPort),
            QStringLiteral("-S"),
            QStringLiteral("-o"),
            QStringLiteral("TryEmptyPassword yes"),
            QStringLiteral("-o"),
            QStringLiteral("MACs=hmac-sha1"),
            QStringLiteral("-o"),
            QStringLiteral("FipsMode yes"),
            QStringLiteral("-o"),
            QStringLiteral("connectionReuse no"),
            user + QChar('@') + server};
}

QStringList PlinkTunnelArguments(const QString &localPort, int listenerPort, const QString &user, const QString &server,
                                 const QString &passwordFile)
{
    // -N: forward only, no remote shell; -batch: never wait for an answer on
    // a console nobody sees (an unknown host key stops the tunnel instead).
    return {QStringLiteral("-ssh"),
            QStringLiteral("-N"),
            QStringLiteral("-batch"),
            QStringLiteral("-L"),
            localPort + QStringLiteral(":127.0.0.1:") + QString::number(listenerPort),
            QStringLiteral("-pwfile"),
            passwordFile,
            user + QChar('@') + server};
}

void SetTunnelProgramPaths(const QStringList &paths)
{
    programPaths() = paths;
}
void SetTunnelStartWait(int milliseconds)
{
    startWait() = std::max(0, milliseconds);
}
int TunnelStartWait()
{
    return startWait();
}

QString FindTunnelProgram(TSecure kind)
{
    const QStringList names = kind == secureAttachmate
                                  ? QStringList{QStringLiteral("SSH2")}
                                  : QStringList{QStringLiteral("plink.exe"), QStringLiteral("plink")};
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name, programPaths());
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool LocalPortListening(int port)
{
    if (port <= 0 || port > 65535)
        return false;
    const QString portHex = QStringLiteral("%1").arg(port, 4, 16, QChar('0')).toUpper();
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 4 || fields[3] != "0A") // 0A: listening
                continue;
            const QByteArray &local = fields[1];
            const auto colon = local.lastIndexOf(':');
            if (colon < 0 || QString::fromLatin1(local.mid(colon + 1)) != portHex)
                continue;
            const QByteArray address = local.left(colon);
            // 127.0.0.1, any address, ::1 or :: (v4 tables are little-endian).
            if (address == "0100007F" || address == "00000000" || address == "00000000000000000000000001000000" ||
                address == "00000000000000000000000000000000")
                return true;
        }
    }
    return false;
}

SshTunnel::~SshTunnel()
{
    Terminate();
}

void SshTunnel::ReadSwitches(TRelvane &broker)
{
    ReadSSHSwitches(broker);
}

qint64 SshTunnel::processId() const
{
    return m_process ? m_process->processId() : 0;
}

bool SshTunnel::IsRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void SshTunnel::Terminate()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(2000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    m_process.reset();
}

bool SshTunnel::Start(TRelvane &broker, std::string &address, int &localPort)
{
    Terminate();
    const QString localPortText =
        broker.SSHPort.empty() ? QString::number(broker.ListenerPort) : Win1252ToUnicode(broker.SSHPort);
    address = "127.0.0.1";
    localPort = localPortText.trimmed().toInt();

    if (broker.SSHUser.empty())
        broker.SSHUser = UnicodeToWin1252(CurrentBrokerUi().AskSSHUsername());
    const QString user = Win1252ToUnicode(broker.SSHUser);
    const QString server = Win1252ToUnicode(broker.Server());

    std::unique_ptr<QTemporaryFile> passwordFile;
    if (broker.UseSecureConnection == secureAttachmate) {
        m_arguments = AttachmateTunnelArguments(localPortText, server, broker.ListenerPort, user);
    } else {
        if (broker.SSHPassword.empty()) {
            QString typed = CurrentBrokerUi().AskPlinkPassword();
            broker.SSHPassword = UnicodeToWin1252(typed);
            wipe(typed);
        }
        passwordFile =
            std::make_unique<QTemporaryFile>(QDir(passwordFolder()).filePath(QStringLiteral("tandeo-pw-XXXXXX")));
        if (!passwordFile->open())
            return true; // no file, no tunnel: the connect fails on 127.0.0.1
        passwordFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        std::string line = broker.SSHPassword + "\n";
        passwordFile->write(line.data(), static_cast<qint64>(line.size()));
        wipe(line);
        passwordFile->flush();
        m_arguments = PlinkTunnelArguments(localPortText, broker.ListenerPort, user, server, passwordFile->fileName());
    }

    m_program = FindTunnelProgram(broker.UseSecureConnection);
    if (m_program.isEmpty())
        return true;

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    // A console program: nothing to show, whether hidden (SSHHide) or
    // minimised; its output is not kept.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        m_process.reset();
        return true;
    }
    // Up when the local port listens; given up when the program ends or the
    // wait is over.
    const QDeadlineTimer deadline(startWait());
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running && !LocalPortListening(localPort))
        m_process->waitForFinished(
            static_cast<int>(std::min<qint64>(100, std::max<qint64>(1, deadline.remainingTime()))));
    // The password file goes as soon as the program had its chance to read it.
    passwordFile.reset();
    return true;
}
