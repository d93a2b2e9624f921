#pragma once
// The state of one client connection, as the remote procedures see it.
#include "sim/SimCipher.h"
#include "sim/SimConfig.h"
#include "sim/SimDb.h"

#include <cstdint>
#include <string>

namespace sim {

class SignOnThrottle;

struct Session {
    Session(const ServerConfig &config, const CodeCipher &cipher, Db &db, int listeningPort)
        : config(config), cipher(cipher), db(db), listeningPort(listeningPort)
    {
    }

    const ServerConfig &config;
    const CodeCipher &cipher;
    Db &db;
    int listeningPort = 0;
    std::string peerAddress;

    std::int64_t duz = 0;        // the signed-on user; 0 before sign-on
    std::int64_t pendingDuz = 0; // identified, but must change the verify code first
    std::string context;         // the application context opened last
    std::string division;        // the division chosen at sign-on
    std::int64_t currentDfn = 0; // the patient whose record was read last

    // The user may open the application context: set once a division was
    // accepted, or at sign-on for a user with at most one division.
    bool divisionChosen = false;
    // The client has finished signing on (it opened a context, the empty one
    // included); from then on its keep-alive runs and the shorter idle limit
    // applies.
    bool signOnFinished = false;
    // Invalid code pairs given on this connection.
    int invalidSignOns = 0;
    // Shared by every connection of the server; none in a bare session.
    SignOnThrottle *throttle = nullptr;
    // Set by a procedure whose answer ends the connection: the server sends
    // the answer, then closes.
    bool closeAfterReply = false;

    bool signedOn() const { return duz > 0; }
    const DateSettings &dates() const { return config.dates; }
};

} // namespace sim
