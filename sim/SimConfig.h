#pragma once
// Settings of one run of the stand-in server.
#include "sim/SimDates.h"
#include "sim/SimRequest.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace sim {

inline constexpr int DefaultPort = 9200;
inline constexpr char AnticoagulationContext[] = "BLIX ANTICOAGULATION CONTEXT";

struct ServerConfig {
    std::string dbPath;
    std::string listenAddress = "127.0.0.1";
    int port = DefaultPort; // 0: the system picks a free port
    DateSettings dates;
    // A cipher table file (20 rows) instead of the table built into the
    // server; the client must use the same table.
    std::string cipherTablePath;
    // Sign on users whose operating-system identity (sent with the sign-on
    // setup call) is recorded in the store, without codes. Off by default:
    // the identity is the client's own claim.
    bool identitySignOn = false;
    // Answer only the callback protocol (as an older listener does): a
    // single-connection request closes the connection.
    bool callbackOnly = false;
    // The broker's time-out in seconds, answered to "ZPQ GET BROKER INFO";
    // the client's keep-alive runs at 45 % of it.
    int brokerTimeoutSeconds = 180;
    std::size_t maxRequestBytes = DefaultMaxRequestBytes;

    // ---- Limits of connections ----
    // A request that stays incomplete this long is answered "U411" and
    // dropped, the connection kept; the fourth unreadable request in a row
    // closes the connection (the client gives up after four answers "U411").
    std::chrono::milliseconds partialRequestLimit{std::chrono::seconds(10)};
    // A connection that has finished signing on (it has opened a context,
    // after which the client's keep-alive runs at 45 % of the broker time-out)
    // is closed after the broker time-out plus this margin without a request.
    std::chrono::milliseconds idleMargin{std::chrono::seconds(60)};
    // Before that, the sign-on window, the verify code change and the choice
    // of a division wait for a person: this longer limit applies.
    std::chrono::milliseconds signOnWindow{std::chrono::minutes(15)};
    // Connections served at once, in all and from one client address, so that
    // the idle sockets of one machine cannot lock every other user out.
    int maxConnections = 64;
    int maxConnectionsPerAddress = 16;
    // The clock of sign-on throttling (the steady clock when unset), so that
    // a test can move a minute on without waiting for it.
    std::function<std::chrono::steady_clock::time_point()> signOnClock;

    // ---- The log ----
    // Where the one-line-per-call log goes: this callback when set, else the
    // file logPath (when given; rotated to logPath + ".1" before it would
    // grow past logMaxBytes, so at most twice that is kept), else stderr.
    std::function<void(std::string_view line)> log;
    std::string logPath;
    std::size_t logMaxBytes = 8u << 20;
};

} // namespace sim
