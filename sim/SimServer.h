#pragma once
// The stand-in records server: listens for broker connections, speaks both
// wire protocols and answers each call from the store. Every connection has
// its own thread and its own store connection, so a slow or broken client
// never holds up another.
#include "sim/SimCipher.h"
#include "sim/SimConfig.h"

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace sim {

class SignOnThrottle;
struct Session;

class SimServer {
public:
    explicit SimServer(ServerConfig config);
    ~SimServer();
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    // Checks the store (missing file, other schema: std::runtime_error with a
    // clear message), loads the cipher table, binds and listens, then accepts
    // on a thread of its own. Throws std::runtime_error on failure.
    void start();
    // The port listened on (the one the system chose when configured with 0).
    int port() const { return m_port; }
    // Stops accepting, ends every connection and waits for their threads.
    // Safe to call more than once.
    void stop();

    // Connections being served right now.
    int connectionCount() const;

private:
    struct Connection;
    void acceptLoop();
    void serve(const std::shared_ptr<Connection> &conn);
    void reapFinished();
    // Connection limits: the reason a new connection from address is turned
    // away, empty when it may be served.
    std::string admissionRefusal(const std::string &address) const;
    // How long the connection may stay without a request as it stands.
    std::chrono::milliseconds idleLimit(const Session &session) const;

    ServerConfig m_config;
    std::optional<CodeCipher> m_cipher;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::list<std::shared_ptr<Connection>> m_connections;
    std::unique_ptr<SignOnThrottle> m_throttle;
};

} // namespace sim
