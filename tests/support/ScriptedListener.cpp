// The scripted loopback listener: framing and naming of requests, scripted
// answers, paced and cut-off replies, the connection back of the callback
// protocol.
#include "support/ScriptedListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "broker/TZPQWinsock.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr auto BytePace = std::chrono::milliseconds(2);

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int digits(const std::string &s, std::size_t pos, std::size_t count)
{
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The parameter section of a single-connection call, after its "5".
void parseSingleParameters(const std::string &s, std::size_t pos, std::vector<std::string> &values)
{
    const std::size_t end = s.size() - 1; // before the byte 4
    while (pos < end) {
        const char kind = s[pos++];
        if (kind == '0' || kind == '1' || kind == '5') {
            const int n = digits(s, pos, 3);
            if (n < 0 || pos + 3 + n > end)
                return;
            values.push_back(s.substr(pos + 3, n));
            pos += 3 + n + 1; // the value and its "f"
        } else if (kind == '2' || kind == '3') {
            for (;;) {
                const int n = digits(s, pos, 3);
                if (n < 0)
                    return;
                pos += 3 + n;
                if (n == 0 && pos < end && s[pos] == 'f') {
                    ++pos;
                    break;
                }
                const int m = digits(s, pos, 3);
                if (m < 0)
                    return;
                pos += 3 + m;
                if (pos >= end)
                    return;
                if (s[pos++] == 'f')
                    break;
            }
        } else if (kind == '4') {
            ++pos;
        } else {
            return;
        }
    }
}

void parseRequest(ListenerRequest &r)
{
    const std::string &s = r.bytes;
    if (s.compare(0, 5, "[ZPQ]") == 0 && s.size() >= 12) {
        std::size_t pos = 10;
        if (s.compare(5, 5, "11302") == 0) {
            const auto vlen = static_cast<unsigned char>(s[pos]);
            r.version = s.substr(pos + 1, vlen);
            pos += 1 + vlen;
        }
        if (pos >= s.size())
            return;
        const auto nlen = static_cast<unsigned char>(s[pos]);
        r.name = s.substr(pos + 1, nlen);
        pos += 1 + nlen;
        if (pos < s.size() && s[pos] == '5')
            parseSingleParameters(s, pos + 1, r.values);
        return;
    }
    if (s.compare(0, 5, "{ZPQ}") == 0 && s.size() >= 10) {
        r.callback = true;
        std::size_t pos = 10;
        if (pos < s.size() && s[pos] == '|') {
            const auto vlen = static_cast<unsigned char>(s[pos + 1]);
            r.version = s.substr(pos + 2, vlen);
            pos += 2 + vlen;
        }
        const int bodyLength = digits(s, pos, 5);
        if (bodyLength < 0)
            return;
        const std::string body = s.substr(pos + 5, bodyLength);
        if (body.compare(0, 10, "007ZPQ;;;;") == 0) {
            // 5 digits, list flag, name "^" 5 digits, then 3-digit counted values
            std::size_t p = 10 + 5 + 1;
            const std::size_t caret = body.find('^', p);
            if (caret == std::string::npos)
                return;
            r.name = body.substr(p, caret - p);
            p = caret + 1 + 5;
            while (p + 3 <= body.size()) {
                const int n = digits(body, p, 3);
                if (n <= 0)
                    break;
                const std::string item = body.substr(p + 3, n);
                if (item[0] == '0' || item[0] == '1')
                    r.values.push_back(item.substr(1));
                p += 3 + n;
            }
            return;
        }
        const std::size_t caret = body.find('^');
        r.name = body.substr(0, caret);
        if (r.name == "TCPconnect") {
            const std::size_t a = caret + 1;
            const std::size_t b = body.find('^', a);
            const std::size_t c = b == std::string::npos ? b : body.find('^', b + 1);
            if (b != std::string::npos && c != std::string::npos) {
                r.callbackAddress = body.substr(a, b - a);
                r.callbackPort = std::stoi(body.substr(b + 1, c - b - 1));
            }
        }
    }
}

} // namespace

std::string ScriptedListener::Frame(const std::string &data, const std::string &security, const std::string &error)
{
    std::string out;
    out += static_cast<char>(security.size());
    out += security;
    out += static_cast<char>(error.size());
    out += error;
    out += data;
    out += '\x04';
    return out;
}

ListenerReply ScriptedListener::Result(const std::string &data, const std::string &security, const std::string &error)
{
    ListenerReply reply;
    reply.bytes = Frame(data, security, error);
    return reply;
}

ListenerReply ScriptedListener::Lines(std::initializer_list<const char *> lines)
{
    std::string data;
    bool first = true;
    for (const char *line : lines) {
        data += (first ? "" : "\r\n") + std::string(line);
        first = false;
    }
    return Result(data);
}

ScriptedListener::ScriptedListener()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(m_listenFd, 16) != 0)
        throw std::runtime_error(std::string("listener: ") + std::strerror(errno));
    socklen_t length = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    setNonBlocking(m_listenFd);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("listener: pipe");
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    m_thread = std::thread([this] { run(); });
}

ScriptedListener::~ScriptedListener()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    wake();
    m_thread.join();
    for (auto &c : m_connections)
        if (c->fd >= 0)
            ::close(c->fd);
    ::close(m_listenFd);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

void ScriptedListener::answer(const std::string &name, const ListenerReply &reply, int times)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < times; ++i)
        m_queued[name].push_back(reply);
}

void ScriptedListener::always(const std::string &name, const ListenerReply &reply)
{
    std::lock_guard lock(m_mutex);
    m_standing[name] = reply;
}

void ScriptedListener::setHandler(std::function<std::optional<ListenerReply>(const ListenerRequest &)> handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

std::vector<ListenerRequest> ScriptedListener::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<ListenerRequest> ScriptedListener::requestsNamed(const std::string &name) const
{
    std::vector<ListenerRequest> named;
    for (const auto &r : requests())
        if (r.name == name)
            named.push_back(r);
    return named;
}

bool ScriptedListener::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

bool ScriptedListener::waitForRequest(const std::string &name, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        for (const auto &r : m_requests)
            if (r.name == name)
                return true;
        return false;
    });
}

void ScriptedListener::releaseHeld()
{
    {
        std::lock_guard lock(m_mutex);
        m_releaseRequested = true;
    }
    wake();
}

bool ScriptedListener::waitUntilSent(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_pendingOutput == 0 && !m_releaseRequested; });
}

int ScriptedListener::connectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_serials;
}

int ScriptedListener::openConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

bool ScriptedListener::waitForOpenConnections(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_openCount == count; });
}

void ScriptedListener::wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &byte, 1);
}

void ScriptedListener::run()
{
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        std::vector<pollfd> fds;
        fds.push_back({m_wakeRead, POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        int timeout = -1;
        const auto now = Clock::now();
        for (auto &c : m_connections) {
            short events = POLLIN;
            if (!c->output.empty()) {
                const Outgoing &front = c->output.front();
                const bool waiting =
                    front.holdAfter && front.sent >= *front.holdAfter && front.sent < front.bytes.size();
                const auto due = std::max(front.notBefore, front.singleBytes ? c->nextByte : now);
                if (waiting) {
                    // nothing to send until releaseHeld()
                } else if (due > now) {
                    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now);
                    const int wait = static_cast<int>(ms.count());
                    timeout = timeout < 0 ? wait : std::min(timeout, wait);
                } else {
                    events |= POLLOUT;
                }
            }
            fds.push_back({c->fd, events, 0});
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;

        if (fds[0].revents & POLLIN) {
            char sink[64];
            while (::read(m_wakeRead, sink, sizeof sink) > 0) {
            }
        }
        bool release = false;
        {
            std::lock_guard lock(m_mutex);
            release = m_releaseRequested;
        }
        if (release) {
            std::vector<Held> held;
            {
                std::lock_guard lock(m_mutex);
                held.swap(m_held);
            }
            for (auto &c : m_connections)
                for (auto &out : c->output)
                    out.holdAfter.reset();
            for (auto &h : held) {
                for (auto &c : m_connections) {
                    if (c->serial == h.serial && c->fd >= 0) {
                        std::lock_guard lock(m_mutex);
                        c->output.push_back(h.out);
                        ++m_pendingOutput;
                    }
                }
            }
            std::lock_guard lock(m_mutex);
            m_releaseRequested = false;
            m_changed.notify_all();
        }
        if (fds[1].revents & POLLIN)
            acceptOne();
        // Connections may be added while serving; only those polled are served.
        const std::size_t polled = fds.size() - 2;
        for (std::size_t i = 0; i < polled && i < m_connections.size(); ++i) {
            Connection &c = *m_connections[i];
            const short revents = fds[i + 2].revents;
            if (c.fd >= 0 && (revents & (POLLIN | POLLHUP | POLLERR)))
                readFrom(c);
            if (c.fd >= 0 && !c.output.empty())
                writeTo(c);
        }
        for (auto it = m_connections.begin(); it != m_connections.end();)
            it = (*it)->fd < 0 ? m_connections.erase(it) : std::next(it);
    }
}

void ScriptedListener::acceptOne()
{
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        addConnection(fd);
    }
}

void ScriptedListener::addConnection(int fd)
{
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    {
        std::lock_guard lock(m_mutex);
        c->serial = ++m_serials;
        ++m_openCount;
        m_changed.notify_all();
    }
    m_connections.push_back(std::move(c));
}

void ScriptedListener::closeConnection(Connection &c)
{
    if (c.fd < 0)
        return;
    ::close(c.fd);
    c.fd = -1;
    std::lock_guard lock(m_mutex);
    m_pendingOutput -= static_cast<int>(c.output.size());
    c.output.clear();
    --m_openCount;
    m_changed.notify_all();
}

void ScriptedListener::readFrom(Connection &c)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.input.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        closeConnection(c);
        return;
    }
    ListenerRequest request;
    while (c.fd >= 0 && takeRequest(c, request)) {
        parseRequest(request);
        request.connection = c.serial;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            m_changed.notify_all();
        }
        const ListenerReply reply = replyFor(request);
        if (reply.silent)
            continue;
        Outgoing out;
        out.bytes = reply.bytes;
        out.singleBytes = reply.singleBytes;
        out.closeAfter = reply.closeAfter;
        out.holdAfter = reply.holdAfter;
        out.notBefore = Clock::now() + reply.delay;
        out.connectBack = reply.connectBack;
        out.strangerFirst = reply.strangerFirst;
        out.backAddress = request.callbackAddress;
        out.backPort = request.callbackPort;
        std::lock_guard lock(m_mutex);
        if (reply.hold) {
            m_held.push_back({c.serial, out});
        } else {
            c.output.push_back(out);
            ++m_pendingOutput;
        }
    }
}

bool ScriptedListener::takeRequest(Connection &c, ListenerRequest &request)
{
    std::string &in = c.input;
    if (in.empty())
        return false;
    std::size_t size = 0;
    if (in[0] == '{') {
        if (in.size() < 10)
            return false;
        const int total = digits(in, 5, 5);
        if (total < 0) {
            size = in.size();
        } else {
            if (in.size() < 10 + static_cast<std::size_t>(total))
                return false;
            size = 10 + total;
        }
    } else {
        const std::size_t end = in.find('\x04');
        if (end == std::string::npos)
            return false;
        size = end + 1;
    }
    request = ListenerRequest{};
    request.bytes = in.substr(0, size);
    in.erase(0, size);
    return true;
}

ListenerReply ScriptedListener::replyFor(const ListenerRequest &request)
{
    std::function<std::optional<ListenerReply>(const ListenerRequest &)> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
    }
    if (handler) {
        if (std::optional<ListenerReply> reply = handler(request))
            return *reply;
    }
    {
        std::lock_guard lock(m_mutex);
        auto queued = m_queued.find(request.name);
        if (queued != m_queued.end() && !queued->second.empty()) {
            ListenerReply reply = queued->second.front();
            queued->second.pop_front();
            return reply;
        }
        auto standing = m_standing.find(request.name);
        if (standing != m_standing.end())
            return standing->second;
    }
    if (request.name == "TCPConnect")
        return Result("accept");
    if (request.name == "TCPconnect") {
        ListenerReply reply = Result("accept");
        reply.connectBack = true;
        return reply;
    }
    return Result("");
}

void ScriptedListener::writeTo(Connection &c)
{
    while (c.fd >= 0 && !c.output.empty()) {
        Outgoing &out = c.output.front();
        const std::size_t limit = out.closeAfter ? std::min(*out.closeAfter, out.bytes.size()) : out.bytes.size();
        if (out.holdAfter && out.sent >= *out.holdAfter && out.sent < limit)
            return; // until releaseHeld()
        if (out.sent < limit) {
            const auto now = Clock::now();
            if (out.notBefore > now || (out.singleBytes && c.nextByte > now))
                return;
            std::size_t chunk = out.singleBytes ? 1 : limit - out.sent;
            if (out.holdAfter && *out.holdAfter > out.sent)
                chunk = std::min(chunk, *out.holdAfter - out.sent);
            const ssize_t n = ::send(c.fd, out.bytes.data() + out.sent, chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                closeConnection(c);
                return;
            }
            out.sent += static_cast<std::size_t>(n);
            if (out.singleBytes) {
                c.nextByte = Clock::now() + BytePace;
                if (out.sent < limit)
                    return;
            }
            if (out.sent < limit)
                continue;
        }
        if (out.closeAfter && out.sent >= limit) {
            closeConnection(c);
            return;
        }
        const Outgoing done = out;
        c.output.pop_front();
        if (done.connectBack)
            connectBack(done);
        std::lock_guard lock(m_mutex);
        --m_pendingOutput;
        m_changed.notify_all();
    }
}

void ScriptedListener::connectBack(const Outgoing &out)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(out.backPort));
    inet_pton(AF_INET, out.backAddress.c_str(), &target.sin_addr);
    auto open = [&](const char *from) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source.sin_addr);
            bind(fd, reinterpret_cast<sockaddr *>(&source), sizeof source);
        }
        if (::connect(fd, reinterpret_cast<sockaddr *>(&target), sizeof target) != 0) {
            ::close(fd);
            return;
        }
        setNonBlocking(fd);
        addConnection(fd);
    };
    if (out.strangerFirst)
        open("127.0.0.2");
    open(nullptr);
}

int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

ShortTimeLimits::ShortTimeLimits(std::chrono::milliseconds unit) : m_previous(SharedTransportTiming().LimitUnit)
{
    SharedTransportTiming().LimitUnit = unit;
}

ShortTimeLimits::~ShortTimeLimits()
{
    SharedTransportTiming().LimitUnit = m_previous;
}
