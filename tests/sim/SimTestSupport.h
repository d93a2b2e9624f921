#pragma once
// Test support for the stand-in server: demo stores in a private folder, the
// server run in this process on a free loopback port, and a small raw-socket
// client that writes requests byte by byte as the wire protocols define them
// (independently of the client's message builders and the server's parser).
#include "sim/SimConfig.h"
#include "sim/SimServer.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

// The date every sim test runs on (a Wednesday).
inline const QDate TestToday(2024, 5, 1);

struct TestParam {
    enum class Kind { Literal, Reference, List };
    Kind kind = Kind::Literal;
    std::string value;
    std::vector<std::pair<std::string, std::string>> entries;

    static TestParam lit(std::string v) { return {Kind::Literal, std::move(v), {}}; }
    static TestParam list(std::vector<std::pair<std::string, std::string>> e) { return {Kind::List, "", std::move(e)}; }
};

// Request bytes written straight from the protocol tables.
std::string SingleCall(const std::string &name, const std::vector<TestParam> &params, const std::string &version = "0");
std::string SingleConnect(const std::string &address, const std::string &host);
std::string SingleFarewell();
std::string CallbackCall(const std::string &name, const std::vector<TestParam> &params,
                         const std::string &version = "0");
std::string CallbackConnect(const std::string &address, int port, const std::string &host);
std::string CallbackFarewell();

struct RawResponse {
    std::string security;
    std::string error;
    std::string data;
    // The data split at CR LF.
    std::vector<std::string> lines() const;
};

class RawClient {
public:
    enum class Protocol { Single, Callback };

    // Connects from sourceAddress (any address of 127/8 on loopback), so
    // that a test can play several workstations.
    explicit RawClient(int port, const std::string &sourceAddress = "127.0.0.1");
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connected() const { return m_fd >= 0; }
    void sendRaw(const std::string &bytes);
    // The next response; nullopt when the server closed the connection or
    // nothing came within the time.
    std::optional<RawResponse> read(int timeoutMs = 5000);
    // True once the server has closed the connection (within the time).
    bool waitClosed(int timeoutMs = 5000);

    // The single-connection handshake; returns the answer data ("accept").
    std::string connectSingle();
    // The callback handshake: asks the server to connect back to a listening
    // socket of this client and switches to that connection. True on success.
    bool connectCallback();
    RawResponse call(const std::string &name, const std::vector<TestParam> &params = {},
                     const std::string &version = "0");
    // The result lines of an allowed call (fails the test on a refusal).
    std::vector<std::string> lines(const std::string &name, const std::vector<TestParam> &params = {});
    std::optional<RawResponse> farewell();

    Protocol protocol() const { return m_protocol; }

private:
    int m_fd = -1;
    int m_port = 0;
    Protocol m_protocol = Protocol::Single;
    std::string m_pending;
};

// Enciphered with the broker's table, as the client sends codes.
std::string Enc(const std::string &text);

// "ZES SIGNON SETUP" and "ZES AV CODE" with the codes; returns the AV lines.
std::vector<std::string> SignOn(RawClient &c, const std::string &access, const std::string &verify);
// Sign-on as above, the division when one is given, then the
// anticoagulation context; fails the test otherwise.
void SignOnWithContext(RawClient &c, const std::string &access, const std::string &verify,
                       const std::string &division = {});

// A fresh copy of a demo store of the given variant, made for TestToday.
class DemoStore {
public:
    explicit DemoStore(const std::string &variant = "standard");
    const std::string &path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
};

// The server in this process, on a free port, with its log kept.
class ServerFixture {
public:
    explicit ServerFixture(const std::string &variant = "standard", void (*adjust)(sim::ServerConfig &) = nullptr);
    ~ServerFixture();

    int port() const { return m_server->port(); }
    sim::SimServer &server() { return *m_server; }
    const std::string &dbPath() const { return m_store.path(); }
    std::vector<std::string> logLines() const;

private:
    DemoStore m_store;
    std::shared_ptr<std::mutex> m_logMutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> m_log = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<sim::SimServer> m_server;
};

sim::ServerConfig TestConfig(const std::string &dbPath);

// Piece n (from 1) of a caret record, for assertions.
std::string P(const std::string &line, int n, char delim = '^');

} // namespace simtest
