// Test support for the stand-in server: stores, fixture and raw client.
#include "SimTestSupport.h"

#include "broker/Cipher.h"
#include "common/WQFn.h"
#include "sim/SimDemo.h"

#include <gtest/gtest.h>

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simtest {
namespace {

std::string lpack(const std::string &text, int width)
{
    std::string n = std::to_string(text.size());
    return std::string(static_cast<std::size_t>(width) - n.size(), '0') + n + text;
}

std::string spack(const std::string &text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

// "{ZPQ}", the count of what follows in five digits, then it.
std::string callbackFrame(const std::string &rest)
{
    return "{ZPQ}" + lpack(rest, 5);
}

std::string entryValue(const std::string &v)
{
    return v.empty() ? std::string("\x01") : v;
}

int openSocket(int port, const std::string &sourceAddress)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The template store of each variant, made once per test run.
const std::string &templateStore(const std::string &variant)
{
    static std::mutex mutex;
    static QTemporaryDir dir;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(variant);
    if (it == made.end()) {
        sim::DemoOptions o;
        o.path = (dir.path() + "/template-" + QString::fromStdString(variant) + ".db").toStdString();
        o.variant = variant;
        o.dates.fixedToday = TestToday;
        o.identity = "S-1-22-1-4242";
        sim::CreateDemoDatabase(o);
        it = made.emplace(variant, o.path).first;
    }
    return it->second;
}

// What recv gives once fd is readable before the deadline (0 or less: closed
// or failed); nothing when the deadline passes first.
std::optional<ssize_t> recvBefore(int fd, std::chrono::steady_clock::time_point deadline, char *buf, std::size_t size)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) > 0)
            return ::recv(fd, buf, size, 0);
    }
}

} // namespace

std::string SingleCall(const std::string &name, const std::vector<TestParam> &params, const std::string &version)
{
    std::string section = "5";
    for (const TestParam &p : params) {
        if (p.kind == TestParam::Kind::List) {
            section += "2";
            if (p.entries.empty())
                section += "000";
            for (std::size_t i = 0; i < p.entries.size(); ++i) {
                if (i > 0)
                    section += "t";
                section += lpack(p.entries[i].first, 3) + lpack(entryValue(p.entries[i].second), 3);
            }
            section += "f";
        } else {
            section += (p.kind == TestParam::Kind::Literal ? "0" : "1") + lpack(p.value, 3) + "f";
        }
    }
    if (section == "5")
        section += "4f";
    return "[ZPQ]11302" + spack(version) + spack(name) + section + "\x04";
}

std::string SingleConnect(const std::string &address, const std::string &host)
{
    return "[ZPQ]10304" + spack("TCPConnect") + "50" + lpack(address, 3) + "f0" + lpack("0", 3) + "f0" +
           lpack(host, 3) + "f\x04";
}

std::string SingleFarewell()
{
    return std::string("[ZPQ]10304\x05#BYE#\x04");
}

std::string CallbackCall(const std::string &name, const std::vector<TestParam> &params, const std::string &version)
{
    std::string paramText;
    std::string blocks;
    bool hasList = false;
    for (const TestParam &p : params) {
        if (p.kind == TestParam::Kind::List) {
            hasList = true;
            paramText += lpack("2.x", 3);
            for (const auto &[sub, value] : p.entries)
                blocks += lpack(sub, 3) + lpack(entryValue(value), 3);
            blocks += "000";
        } else {
            paramText += lpack((p.kind == TestParam::Kind::Literal ? "0" : "1") + p.value, 3);
        }
    }
    const std::string call = lpack(std::string(hasList ? "1" : "0") + name + "^" + lpack(paramText, 5), 5);
    const std::string body = lpack("007ZPQ;;;;" + call, 5);
    const std::string versionField = "|" + spack(version.empty() ? std::string("0") : version);
    return callbackFrame(versionField + body + blocks);
}

std::string CallbackConnect(const std::string &address, int port, const std::string &host)
{
    const std::string rest =
        "|" + spack("1.108") + lpack("TCPconnect^" + address + "^" + std::to_string(port) + "^" + host + "^", 5);
    return callbackFrame(rest);
}

std::string CallbackFarewell()
{
    return "{ZPQ}0001000005#BYE#";
}

std::vector<std::string> RawResponse::lines() const
{
    std::vector<std::string> out;
    if (data.empty())
        return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = data.find("\r\n", start);
        if (at == std::string::npos) {
            out.push_back(data.substr(start));
            return out;
        }
        out.push_back(data.substr(start, at - start));
        start = at + 2;
    }
}

RawClient::RawClient(int port, const std::string &sourceAddress) : m_fd(openSocket(port, sourceAddress)), m_port(port)
{
}

RawClient::~RawClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RawClient::sendRaw(const std::string &bytes)
{
    ASSERT_GE(m_fd, 0);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return; // the server closed; the next read reports it
        sent += static_cast<std::size_t>(n);
    }
}

std::optional<RawResponse> RawClient::read(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Complete response in what has arrived?
        if (m_pending.size() >= 2) {
            const std::size_t l1 = static_cast<unsigned char>(m_pending[0]);
            if (m_pending.size() > 1 + l1) {
                const std::size_t l2 = static_cast<unsigned char>(m_pending[1 + l1]);
                const std::size_t dataStart = 2 + l1 + l2;
                if (m_pending.size() > dataStart) {
                    const std::size_t end = m_pending.find('\x04', dataStart);
                    if (end != std::string::npos) {
                        RawResponse r{m_pending.substr(1, l1), m_pending.substr(2 + l1, l2),
                                      m_pending.substr(dataStart, end - dataStart)};
                        m_pending.erase(0, end + 1);
                        return r;
                    }
                }
            }
        }
        if (m_fd < 0)
            return std::nullopt;
        char buf[65536];
        const std::optional<ssize_t> n = recvBefore(m_fd, deadline, buf, sizeof buf);
        if (!n || *n <= 0)
            return std::nullopt;
        m_pending.append(buf, static_cast<std::size_t>(*n));
    }
}

bool RawClient::waitClosed(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0) {
        char buf[4096];
        const std::optional<ssize_t> n = recvBefore(m_fd, deadline, buf, sizeof buf);
        if (!n)
            return false;
        if (*n <= 0)
            return true;
    }
    return true;
}

std::string RawClient::connectSingle()
{
    m_protocol = Protocol::Single;
    sendRaw(SingleConnect("127.0.0.1", "testhost"));
    const auto r = read();
    return r ? r->data : std::string("(no answer)");
}

bool RawClient::connectCallback()
{
    m_protocol = Protocol::Callback;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    ::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(listener, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    sendRaw(CallbackConnect("127.0.0.1", ntohs(addr.sin_port), "testhost"));
    const auto r = read();
    bool ok = r && r->data == "accept";
    ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
    if (ok) {
        pollfd p{listener, POLLIN, 0};
        ok = ::poll(&p, 1, 5000) == 1;
        if (ok)
            m_fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ok = m_fd >= 0;
    }
    ::close(listener);
    return ok;
}

RawResponse RawClient::call(const std::string &name, const std::vector<TestParam> &params, const std::string &version)
{
    sendRaw(m_protocol == Protocol::Single ? SingleCall(name, params, version) : CallbackCall(name, params, version));
    const auto r = read();
    if (!r) {
        ADD_FAILURE() << "no answer to " << name;
        return {};
    }
    return *r;
}

std::vector<std::string> RawClient::lines(const std::string &name, const std::vector<TestParam> &params)
{
    const RawResponse r = call(name, params);
    EXPECT_EQ(r.security, "") << name;
    EXPECT_EQ(r.error, "") << name;
    EXPECT_TRUE(r.data.empty() || r.data[0] != '\x18') << name << ": " << r.data;
    return r.lines();
}

std::optional<RawResponse> RawClient::farewell()
{
    sendRaw(m_protocol == Protocol::Single ? SingleFarewell() : CallbackFarewell());
    return read();
}

std::string Enc(const std::string &text)
{
    // The cipher draws from one generator meant for the program's single
    // thread; these tests encipher from several.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    return EncipherCode(text, DefaultCipherTable());
}

std::vector<std::string> SignOn(RawClient &c, const std::string &access, const std::string &verify)
{
    c.lines("ZES SIGNON SETUP", {TestParam::lit(Enc("S-1-22-1-1"))});
    return c.lines("ZES AV CODE", {TestParam::lit(Enc(access + ";" + verify))});
}

void SignOnWithContext(RawClient &c, const std::string &access, const std::string &verify, const std::string &division)
{
    const auto av = SignOn(c, access, verify);
    ASSERT_FALSE(av.empty());
    ASSERT_NE(av[0], "0") << "sign-on refused for " << access;
    if (!division.empty()) {
        ASSERT_EQ(c.lines("ZES DIVISION SET", {TestParam::lit(division)}), std::vector<std::string>{"1"});
    }
    const RawResponse ctx = c.call("ZPQ CREATE CONTEXT", {TestParam::lit(Enc(sim::AnticoagulationContext))});
    ASSERT_EQ(ctx.security, "");
    ASSERT_EQ(ctx.data, "1");
}

DemoStore::DemoStore(const std::string &variant)
{
    m_path = (m_dir.path() + "/store.db").toStdString();
    std::filesystem::copy_file(templateStore(variant), m_path);
}

sim::ServerConfig TestConfig(const std::string &dbPath)
{
    sim::ServerConfig config;
    config.dbPath = dbPath;
    config.port = 0;
    config.dates.fixedToday = TestToday;
    return config;
}

ServerFixture::ServerFixture(const std::string &variant, void (*adjust)(sim::ServerConfig &)) : m_store(variant)
{
    sim::ServerConfig config = TestConfig(m_store.path());
    auto mutex = m_logMutex;
    auto log = m_log;
    config.log = [mutex, log](std::string_view line) {
        std::lock_guard<std::mutex> lock(*mutex);
        log->emplace_back(line);
    };
    if (adjust)
        adjust(config);
    m_server = std::make_unique<sim::SimServer>(config);
    m_server->start();
}

ServerFixture::~ServerFixture()
{
    m_server->stop();
}

std::vector<std::string> ServerFixture::logLines() const
{
    std::lock_guard<std::mutex> lock(*m_logMutex);
    return *m_log;
}

std::string P(const std::string &line, int n, char delim)
{
    return Piece(line, delim, n);
}

} // namespace simtest
