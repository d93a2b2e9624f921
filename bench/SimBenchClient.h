#pragma once
// What the stand-in server's benchmarks share: tandeo-sim started as a process
// of its own on a fresh demo store (its log kept in a file, out of the
// terminal), and a small blocking client that signs on, opens the
// anticoagulation context and calls procedures over the single-connection
// protocol, with the broker's own request writer and cipher.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "broker/Cipher.h"
#include "broker/MessageFormat.h"
#include "broker/TParams.h"

namespace simbench {

inline QString defaultSimPath()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + "/../sim/tandeo-sim", here + "/tandeo-sim"})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

// tandeo-sim serving a demo store made in a temporary folder.
class SimProcess {
public:
    // extraArgs go to the serving run; prepare(dbPath) may change the store
    // before the server opens it.
    template <typename Prepare> SimProcess(const QString &simPath, const QStringList &extraArgs, Prepare prepare)
    {
        const QString db = m_dir.filePath("demo.db");
        QProcess create;
        create.start(simPath, {"--create-demo", db});
        if (!create.waitForFinished(120000) || create.exitCode() != 0)
            throw std::runtime_error("cannot create the demo store: " + create.readAllStandardError().toStdString());
        prepare(db.toStdString());
        m_server.setStandardErrorFile(m_dir.filePath("server.log"));
        m_server.start(simPath, QStringList{"--db", db, "--port", "0"} + extraArgs);
        if (!m_server.waitForStarted(10000) || !m_server.waitForReadyRead(10000))
            throw std::runtime_error("tandeo-sim did not start");
        m_port = m_server.readLine().trimmed().toInt();
    }
    ~SimProcess()
    {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }
    int port() const { return m_port; }
    qint64 pid() const { return m_server.processId(); }

    // Resident memory of the server process in bytes (/proc/PID/statm).
    long long residentBytes() const
    {
        const std::string path = "/proc/" + std::to_string(pid()) + "/statm";
        std::FILE *f = std::fopen(path.c_str(), "r");
        long long size = 0, resident = 0;
        if (f) {
            if (std::fscanf(f, "%lld %lld", &size, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        return resident * sysconf(_SC_PAGESIZE);
    }

    // The most resident memory the server process has had (VmHWM).
    long long peakResidentBytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

// One connection, one call at a time.
class Client {
public:
    explicit Client(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot connect to tandeo-sim");
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (exchange(SingleConnectionConnectRequest("127.0.0.1", "bench.example.org")) != "accept")
            throw std::runtime_error("connection not accepted");
    }
    ~Client()
    {
        if (m_fd >= 0) {
            send(SingleConnectionFarewell());
            ::close(m_fd);
        }
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // The demo pharmacist with the anticoagulation context open.
    void signOn()
    {
        call("ZES SIGNON SETUP", {""});
        const std::string av = call("ZES AV CODE", {EncipherCode("PHARM1234;PHARM.5678", DefaultCipherTable())});
        if (av.substr(0, av.find('\r')) == "0")
            throw std::runtime_error("sign-on refused");
        if (call("ZPQ CREATE CONTEXT", {EncipherCode("BLIX ANTICOAGULATION CONTEXT", DefaultCipherTable())}) != "1")
            throw std::runtime_error("context refused");
    }

    // The request bytes of a call with literal parameters.
    static std::string request(const std::string &name, const std::vector<std::string> &literals)
    {
        TParams params;
        for (std::size_t i = 0; i < literals.size(); ++i) {
            params[static_cast<int>(i)].Value = literals[i];
            params[static_cast<int>(i)].Kind = ParamKind::Literal;
        }
        return BuildRequest(name, "0", params, Compatibility::BackwardCompatible);
    }
    std::string call(const std::string &name, const std::vector<std::string> &literals)
    {
        return exchange(request(name, literals));
    }

    // Sends prepared request bytes and returns the data of the answer;
    // a refusal or server error throws.
    std::string exchange(const std::string &requestBytes)
    {
        send(requestBytes);
        m_in.clear();
        // Security segment, error segment (each a length byte and its text),
        // then the data up to the end byte.
        std::size_t dataStart = 0;
        for (;;) {
            if (m_in.size() >= 2) {
                const std::size_t security = static_cast<unsigned char>(m_in[0]);
                if (m_in.size() > 1 + security) {
                    const std::size_t error = static_cast<unsigned char>(m_in[1 + security]);
                    dataStart = 2 + security + error;
                    if (security != 0 || error != 0)
                        throw std::runtime_error("refused: " + m_in.substr(1, security + error + 1));
                    if (m_in.size() > dataStart && m_in.back() == '\x04')
                        break;
                }
            }
            char chunk[65536];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                throw std::runtime_error("connection closed by tandeo-sim");
            m_in.append(chunk, static_cast<std::size_t>(n));
        }
        return m_in.substr(dataStart, m_in.size() - dataStart - 1);
    }

private:
    void send(const std::string &bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send failed");
            sent += static_cast<std::size_t>(n);
        }
    }

    int m_fd = -1;
    std::string m_in;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace simbench
