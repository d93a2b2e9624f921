#pragma once
// The SSH tunnel of a broker: the command line's SSH words, and the tunnel
// program ("SSH2" for secureAttachmate, plink for securePlink) that forwards
// a local port to the server's listener. The broker connects to 127.0.0.1
// at that port while the program runs.
//
// The SSH password is held in the broker's memory only. plink gets it through
// a file that only the user can read (mode 0600), removed once the tunnel is
// up; it never appears on a command line.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <string>

#include "broker/BrokerSeams.h"
#include "broker/Trpcb.h"

class TRelvane;

// Reads the command line (ProgramArguments) into the broker's tunnel settings;
// the words are compared in upper case and reading stops at the first empty
// argument: "SSH" and "PLINK" (only while UseSecureConnection is secureNone),
// "SSHPORT=" and "SSHUSER=" (values kept as written), "SSHHIDE"; "SSHPW=" is
// recognised but its password is not used (it would be readable by others).
void ReadSSHSwitches(TRelvane &broker);
void ReadSSHSwitches(TRelvane &broker, const QStringList &arguments);

// The arguments of the tunnel programs.
QStringList AttachmateTunnelArguments(const QString &localPort, const QString &server, int listenerPort,
                                      const QString &user);
QStringList PlinkTunnelArguments(const QString &localPort, int listenerPort, const QString &user, const QString &server,
                                 const QString &passwordFile);

// Folders searched for the tunnel programs; empty (the default) means PATH.
void SetTunnelProgramPaths(const QStringList &paths);
// The longest wait for the tunnel to come up (5000 ms unless changed).
void SetTunnelStartWait(int milliseconds);
int TunnelStartWait();

// The program for a tunnel kind: "SSH2", or "plink.exe" / "plink"; empty when
// none is found.
QString FindTunnelProgram(TSecure kind);

// True when something listens on 127.0.0.1 (or every address) at port.
bool LocalPortListening(int port);

// The broker's tunnel: reads the SSH words and runs the tunnel program.
class SshTunnel : public BrokerTunnel {
public:
    SshTunnel() = default;
    ~SshTunnel() override;

    void ReadSwitches(TRelvane &broker) override;
    // Asks for the SSH user (and for plink the password) when not known,
    // starts the program, waits until the tunnel is up (at most
    // TunnelStartWait) and returns true with 127.0.0.1 and the local port. A
    // program that cannot be started still returns true: the connect then
    // fails on 127.0.0.1, as it does when the tunnel is not up in time.
    bool Start(TRelvane &broker, std::string &address, int &localPort) override;
    bool IsRunning() const override;
    // Ends the program (it is asked to stop, then killed); a Windows tunnel
    // ended with exit code 10, here the program ends by signal.
    void Terminate() override;

    qint64 processId() const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_program;
    QStringList m_arguments;
};
