#pragma once
// Settings of one run of the stand-in server.
#include "sim/SimDates.h"
#include "sim/SimRequest.h"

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
    // A request that stays incomplete this long is answered "U411" and dropped.
    int partialRequestSeconds = 10;
    // A connection without any request this long is closed.
    int idleSeconds = 3600;
    int maxConnections = 64;
    // Where the one-line-per-call log goes; stderr when unset.
    std::function<void(std::string_view line)> log;
};

} // namespace sim
