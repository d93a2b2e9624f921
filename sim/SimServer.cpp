// Sockets, threads and the request loop of the stand-in server.
#include "sim/SimServer.h"

#include "sim/SimDb.h"
#include "sim/SimLog.h"
#include "sim/SimProcedures.h"
#include "sim/SimResponse.h"
#include "sim/SimSchema.h"
#include "sim/SimThrottle.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int SendTimeoutMs = 30000;
constexpr int CallbackConnectTimeoutMs = 5000;
// Unreadable requests in a row (incomplete or broken) that end a connection:
// the client itself gives up after four answers "U411".
constexpr int UnreadableRequestsInARow = 4;

std::string errnoText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

std::string peerOf(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return "?";
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, buf, sizeof buf);
    return std::string(buf) + ":" + std::to_string(ntohs(addr.sin_port));
}

std::string peerAddressOf(int fd)
{
    const std::string peer = peerOf(fd);
    return peer.substr(0, peer.find(':'));
}

// Sends all bytes; false when the peer is gone or does not read in time.
bool sendAll(int fd, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, SendTimeoutMs);
            if (r > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            if (r < 0 && errno == EINTR)
                continue;
        }
        return false;
    }
    return true;
}

// Ends a connection whose client may still be sending: stop writing, then
// read and drop what comes for a moment, so that closing with unread bytes
// does not reset the connection before the client has read the last answer.
void drainAndClose(int fd)
{
    ::shutdown(fd, SHUT_WR);
    const auto until = Clock::now() + std::chrono::seconds(2);
    char buf[16384];
    std::size_t dropped = 0;
    while (Clock::now() < until && dropped < (8u << 20)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        dropped += static_cast<std::size_t>(n);
    }
}

// Opens the callback connection to the client's listening port.
int connectBack(const std::string &address, int port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (::poll(&p, 1, CallbackConnectTimeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 ||
            err != 0) {
            ::close(fd);
            return -1;
        }
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Turns a new connection away with the reason as a server error, which the
// client shows: written at once (a fresh socket takes a short answer without
// waiting), then the connection is closed without waiting for the client.
void refuseConnection(int fd, const std::string &reason)
{
    const std::string answer = WriteReply(Reply::error(reason));
    [[maybe_unused]] const ssize_t sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
    // Bytes the client has sent already would make the close a reset that
    // can overtake the answer: read them first.
    char buf[4096];
    while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
    ::close(fd);
}

} // namespace

// One client connection: its socket (replaced by the callback socket in that
// protocol) and its thread. The mutex orders closing against stop()'s
// shutdown, so that stop() never touches a descriptor number already closed
// and reused; the number itself is atomic, as the thread reads it freely.
struct SimServer::Connection {
    std::mutex mutex;
    std::atomic<int> fd{-1};
    std::thread thread;
    std::atomic<bool> finished{false};
    std::string address; // the client's address, for the limit per address

    int socket() const { return fd; }
    void replace(int newFd)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fd >= 0)
            ::close(fd);
        fd = newFd;
    }
    void shutdownNow()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }
};

SimServer::SimServer(ServerConfig config)
    : m_config(std::move(config)), m_throttle(std::make_unique<SignOnThrottle>(m_config.signOnClock))
{
}

SimServer::~SimServer()
{
    stop();
}

void SimServer::start()
{
    {
        Db db(m_config.dbPath, Db::OpenMode::ExistingOnly);
        CheckSchema(db);
    }
    if (!m_config.log && !m_config.logPath.empty()) {
        std::FILE *f = std::fopen(m_config.logPath.c_str(), "ab");
        if (!f)
            throw std::runtime_error(errnoText(("log file " + m_config.logPath).c_str()));
        std::fclose(f);
    }
    m_cipher =
        m_config.cipherTablePath.empty() ? CodeCipher::builtIn() : CodeCipher::fromFile(m_config.cipherTablePath);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(m_config.port));
    if (m_config.port < 0 || m_config.port > 65535)
        throw std::runtime_error("port " + std::to_string(m_config.port) + " is out of range");
    if (::inet_pton(AF_INET, m_config.listenAddress.c_str(), &addr.sin_addr) != 1)
        throw std::runtime_error("listen address " + m_config.listenAddress + " is not an IPv4 address");
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw std::runtime_error(errnoText("socket"));
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 64) != 0) {
        const std::string msg =
            errnoText(("listen on " + m_config.listenAddress + ":" + std::to_string(m_config.port)).c_str());
        ::close(m_listenFd);
        m_listenFd = -1;
        throw std::runtime_error(msg);
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        throw std::runtime_error(errnoText("pipe"));
    }
    m_stopping = false;
    LogLine(m_config,
            "listening on " + m_config.listenAddress + ":" + std::to_string(m_port) + ", store " + m_config.dbPath);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

void SimServer::stop()
{
    if (m_stopping.exchange(true) && !m_acceptThread.joinable())
        return;
    if (m_wakePipe[1] >= 0) {
        const char c = 'x';
        [[maybe_unused]] const ssize_t n = ::write(m_wakePipe[1], &c, 1);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::list<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        all.swap(m_connections);
    }
    for (auto &c : all)
        c->shutdownNow();
    for (auto &c : all)
        if (c->thread.joinable())
            c->thread.join();
    for (int *fd : {&m_listenFd, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

int SimServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto &c : m_connections)
        n += c->finished ? 0 : 1;
    return n;
}

void SimServer::reapFinished()
{
    std::list<std::shared_ptr<Connection>> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->finished) {
                done.push_back(*it);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &c : done)
        if (c->thread.joinable())
            c->thread.join();
}

std::string SimServer::admissionRefusal(const std::string &address) const
{
    int all = 0;
    int fromAddress = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &c : m_connections) {
            if (c->finished)
                continue;
            ++all;
            fromAddress += c->address == address ? 1 : 0;
        }
    }
    if (fromAddress >= m_config.maxConnectionsPerAddress)
        return "This workstation (" + address + ") already has " + std::to_string(fromAddress) +
               " connections to the server. Close one of its sessions, then try again.";
    if (all >= m_config.maxConnections)
        return "The server is serving as many connections as it can (" + std::to_string(all) + "). Try again later.";
    return {};
}

std::chrono::milliseconds SimServer::idleLimit(const Session &session) const
{
    if (session.signedOn() && session.signOnFinished)
        return std::chrono::seconds(m_config.brokerTimeoutSeconds) + m_config.idleMargin;
    return m_config.signOnWindow;
}

void SimServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, 1000);
        if (m_stopping)
            return;
        reapFinished();
        if (r < 0 && errno != EINTR) {
            LogLine(m_config, errnoText("poll"));
            return;
        }
        if (r <= 0 || !(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const std::string address = peerAddressOf(fd);
        if (const std::string refusal = admissionRefusal(address); !refusal.empty()) {
            LogLine(m_config, "connection from " + peerOf(fd) + " refused: " + refusal);
            refuseConnection(fd, refusal);
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto conn = std::make_shared<Connection>();
        conn->fd = fd;
        conn->address = address;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.push_back(conn);
        }
        conn->thread = std::thread([this, conn] {
            try {
                serve(conn);
            } catch (const std::exception &e) {
                LogLine(m_config, std::string("connection ended by an error: ") + e.what());
            }
            // Counted as ended before the socket closes, so that a client that
            // sees the close can connect again at once within the limits.
            conn->finished = true;
            conn->replace(-1);
        });
    }
}

void SimServer::serve(const std::shared_ptr<Connection> &conn)
{
    const std::string peer = peerOf(conn->socket());
    LogLine(m_config, "connection from " + peer);
    Db db(m_config.dbPath, Db::OpenMode::ExistingOnly);
    Session session(m_config, *m_cipher, db, m_port);
    session.peerAddress = conn->address;
    session.throttle = m_throttle.get();

    std::string buffer;
    bool parseDue = false;
    std::optional<Clock::time_point> partialSince;
    auto idleSince = Clock::now();
    int unreadableInARow = 0;
    // Answers "U411" to a request that could not be read; false when the
    // connection is to end (the answer could not be sent, or this was one
    // unreadable request too many).
    auto answerUnreadable = [&](int fd) {
        if (!sendAll(fd, WriteUnreadable()))
            return false;
        if (++unreadableInARow < UnreadableRequestsInARow)
            return true;
        LogLine(m_config, std::to_string(unreadableInARow) + " unreadable requests in a row from " + peer +
                              "; connection closed");
        drainAndClose(fd);
        return false;
    };
    char chunk[65536];

    for (;;) {
        const int fd = conn->socket();
        if (fd < 0 || m_stopping)
            return;
        // Wait for bytes, no longer than the partial-request or idle limit.
        const auto now = Clock::now();
        const auto limit = partialSince ? *partialSince + m_config.partialRequestLimit : idleSince + idleLimit(session);
        if (now >= limit) {
            if (partialSince) {
                LogLine(m_config, "incomplete request from " + peer + " dropped");
                buffer.clear();
                partialSince.reset();
                idleSince = now;
                if (!answerUnreadable(fd))
                    return;
                continue;
            }
            LogLine(m_config, std::string("idle connection from ") + peer + " closed" +
                                  (session.signOnFinished ? "" : " before it had finished signing on"));
            return;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count();
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(wait + 1, 60000)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return;
        if (r == 0)
            continue;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            LogLine(m_config, "connection from " + peer + " closed by the client");
            return;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        idleSince = Clock::now();
        // A single-connection request is complete only once its end byte has
        // arrived, so parse again only then (or for the counted callback form).
        parseDue = parseDue || std::memchr(chunk, '\x04', static_cast<std::size_t>(n)) != nullptr || buffer[0] != '[' ||
                   buffer.size() >= m_config.maxRequestBytes;

        while (parseDue && !buffer.empty()) {
            ParseResult pr = ParseRequest(buffer, m_config.maxRequestBytes);
            if (pr.status == ParseStatus::NeedMore) {
                parseDue = buffer[0] != '[';
                break;
            }
            if (pr.status == ParseStatus::Fatal) {
                LogLine(m_config, "unreadable request from " + peer + " (" + pr.problem + "); connection closed");
                if (sendAll(fd, WriteUnreadable()))
                    drainAndClose(fd);
                return;
            }
            buffer.erase(0, pr.consumed);
            if (pr.status == ParseStatus::Malformed) {
                LogLine(m_config, "malformed request from " + peer + " (" + pr.problem + ")");
                if (!answerUnreadable(fd))
                    return;
                continue;
            }
            unreadableInARow = 0;
            const SimRequest &req = pr.request;
            if (req.kind == RequestKind::Connect) {
                if (req.protocol == WireProtocol::Single && m_config.callbackOnly) {
                    LogLine(m_config, "single-connection request from " + peer + " closed (callback only)");
                    return;
                }
                if (!sendAll(fd, WriteResponse({}, {}, "accept")))
                    return;
                if (req.protocol == WireProtocol::Callback) {
                    // Connect back to the machine that asked: the peer's own
                    // address, whatever address the request names.
                    char *end = nullptr;
                    const long port = std::strtol(req.clientPort.c_str(), &end, 10);
                    if (req.clientAddress != session.peerAddress)
                        LogLine(m_config, "callback request from " + peer + " names another address; using the peer's");
                    const int back = (end && *end == '\0' && port > 0 && port < 65536)
                                         ? connectBack(session.peerAddress, static_cast<int>(port))
                                         : -1;
                    if (back < 0) {
                        LogLine(m_config,
                                "callback connection to " + session.peerAddress + ":" + req.clientPort + " failed");
                        return;
                    }
                    conn->replace(back);
                    buffer.clear();
                    LogLine(m_config, "callback connection to " + session.peerAddress + ":" + req.clientPort);
                    break;
                }
                continue;
            }
            if (req.kind == RequestKind::Farewell) {
                sendAll(fd, WriteResponse({}, {}, "#BYE#"));
                LogLine(m_config, "farewell from " + peer);
                return;
            }
            std::string response = WriteReply(Dispatch(session, req));
            const bool sent = sendAll(fd, response);
            ReleaseResponse(std::move(response));
            if (!sent)
                return;
            if (session.closeAfterReply) {
                drainAndClose(fd);
                return;
            }
        }
        if (buffer.empty())
            partialSince.reset();
        else if (!partialSince)
            partialSince = Clock::now();
    }
}

} // namespace sim
