#pragma once
// The broker's transport: one TCP connection to the server's listener, the
// choice between the single-connection ("[ZPQ]") and callback ("{ZPQ}")
// protocols, and the exchange of one request and its response under a time
// limit.
//
// Sockets are blocking and every call runs on the calling (user-interface)
// thread. Each wait for the socket is a poll() bounded by the time left until
// the exchange's deadline, so a call never blocks longer than its limit (no
// limit in debug mode). Every failing step raises EBrokerError through
// RaiseNetError with the step's name, a Windows Sockets number (see
// SocketErrors.h) or broker code, and its name.
#include <chrono>
#include <functional>
#include <string>

#include <QString>

#include "broker/ResponseReader.h"
#include "broker/TParams.h"

// The timing state shared by every transport of the process: one exchange is
// under way at a time, because calls are never nested.
struct TransportTiming {
    // Seconds the current exchange may block; 0 or below means about 50 ms.
    int CallTimeLimit = 0;
    // An exchange is under way and its limit applies.
    bool TimingActive = false;
    // When the current send began.
    std::chrono::steady_clock::time_point ExchangeStart{};
    // The length of one second of CallTimeLimit. One second in the program;
    // tests shorten it so that the 30-second limits pass in a moment.
    std::chrono::steady_clock::duration LimitUnit = std::chrono::seconds(1);

    // The limit in force: CallTimeLimit units when above 0, otherwise 50 ms.
    std::chrono::steady_clock::duration Limit() const;
    // Timing is active, CallTimeLimit is above 0 and the limit has passed.
    bool TimedOut(std::chrono::steady_clock::time_point now) const;
};

TransportTiming &SharedTransportTiming();

// The most data one response may bring on a connection opened in debug mode,
// where no time limit ends an answer that never ends. No real result comes
// near it.
inline constexpr std::size_t DefaultDebugReplyLimit = std::size_t(256) << 20;

// The three parts of a response.
struct ServerReply {
    std::string data;     // the result, without its end byte
    std::string security; // security segment; empty when the call was allowed
    std::string error;    // error segment
};

// Shows the hourglass cursor for its lifetime when the cursor is the default
// one (no override cursor is in force); otherwise changes nothing.
class ScopedWaitCursor {
public:
    explicit ScopedWaitCursor(bool wanted = true);
    ~ScopedWaitCursor();
    ScopedWaitCursor(const ScopedWaitCursor &) = delete;
    ScopedWaitCursor &operator=(const ScopedWaitCursor &) = delete;

    // Puts the cursor back now rather than at the end of the scope.
    void restore();

    // How many times any ScopedWaitCursor has shown the hourglass in this
    // process; lets tests see whether a call touched the cursor at all.
    static int ShowCount();
    // Back to the default cursor: every override cursor is removed.
    static void SetDefaultCursor();

private:
    bool m_shown = false;
};

class TZPQWinsock {
public:
    TZPQWinsock();
    // Closes a socket that is still open, without a farewell.
    virtual ~TZPQWinsock();
    TZPQWinsock(const TZPQWinsock &) = delete;
    TZPQWinsock &operator=(const TZPQWinsock &) = delete;

    // Opens the connection: single-connection protocol first; the callback
    // protocol when OldConnectionOnly is set, or as a fall-back when the
    // single-connection attempt fails and IsBackwardCompatibleConnection is
    // set. Without that flag a port that speaks only the callback protocol
    // raises the message that says so. Returns the connection handle (0 when
    // the server refused with "(connection lost)"); Connected is set when the
    // server accepted.
    int Connect(bool debugMode, const std::string &server, int port);

    // One connection attempt per protocol. Status 0 when the server accepted
    // (handle then holds the connection), 10002 when it answered "(connection
    // lost)" (the socket is closed again); any other answer raises "NetCall"
    // 20002. Sockets opened by a failing attempt are closed before it raises.
    int ConnectSingle(bool debugMode, const std::string &server, int port, int &handle);
    virtual int ConnectCallback(bool debugMode, const std::string &server, int port, int &handle);

    // The callback protocol's request for one call (see MessageFormat.h).
    virtual std::string BuildCallbackRequest(const std::string &name, const std::string &version, TParams &params);

    // Builds the request for the open connection's protocol and exchanges it
    // with a limit of timeLimit seconds. The keep-alive "ZPQ IM HERE" never
    // changes the cursor; any other call shows the hourglass while it waits.
    ServerReply CallServer(int handle, const std::string &name, TParams &params, const std::string &version,
                           int timeLimit);
    // The same, filling reply: a reply object kept from call to call keeps
    // the room its data had, so a large result is not read into freshly
    // allocated memory each time.
    void CallServer(int handle, const std::string &name, TParams &params, const std::string &version, int timeLimit,
                    ServerReply &reply);

    // One request and its response: first discards a late response when
    // FlushPending is set (waiting about 50 ms at most), then sends; an error
    // segment "U411" resends, at most four sends in all (then "Repeated
    // Incomplete Reads on the server", 20008). Data starting with the byte 24
    // raises the server's text that follows it, code 20002. Returns the data.
    // A close before both segments arrived raises "recv" (WSAECONNRESET), a
    // close during the data "connection lost". The response is read in chunks
    // of up to 32767 bytes, each fed to the response reader (ResponseReader.h)
    // as it arrives, in time linear in its size; the data ends with the first
    // chunk whose last byte is code 4. On a connection without time limit
    // (debug mode) data longer than DebugReplyLimit raises "recv", 20001
    // ("Insufficient Heap"), and the rest of it is discarded before the next
    // call as a late answer is.
    std::string Exchange(int handle, const std::string &message);
    // The same, leaving the data in data (its room is reused).
    void ExchangeInto(int handle, const std::string &message, std::string &data);

    // One counted text of the response under way, the security segment
    // first, then the error segment: reads on until the response reader has
    // its length byte (read a second time after 100 ms when the first read
    // fails) and that many bytes. A step of Exchange.
    std::string ReadSegment(int handle);

    // Says farewell with the protocol's farewell message, closes the socket
    // and releases the socket layer. Does nothing when not connected or for a
    // handle of 0 or below; never raises.
    void Disconnect(int handle);

    // Raises the EBrokerError of a failed step. A code of 0 or below becomes
    // 10060 when the exchange's limit has passed, else the last socket error;
    // codes 10004 and 10060 set FlushPending.
    [[noreturn]] void RaiseNetError(const std::string &action, int code);

    // Shows the "Relvane Debug Info" text of a callback connection in debug
    // mode and returns when the user has started the server job. Empty: the
    // debug window of the BrokerUi in force (the modal TfrmDebugInfo window
    // under widgets).
    std::function<void(const QString &text)> ShowDebugInfo;

    int CountWidth = 3;
    bool IsBackwardCompatibleConnection = true; // copied from the broker before Connect
    bool OldConnectionOnly = false;             // copied from the broker before Connect
    bool FlushPending = false;
    int LastResult = 0;       // result of the last socket call
    std::string SecurityText; // of the last response
    std::string ErrorText;    // of the last response
    bool Connected = false;
    bool SingleConnection = true;
    // The time-limit watch is installed: this transport's waits are bounded.
    // Set by a connect outside debug mode (in debug mode calls wait without
    // limit) and removed by Disconnect.
    bool WatchInstalled = false;
    std::string Prefix = "[ZPQ]";
    // The most data a response may bring while calls wait without limit
    // (debug mode).
    std::size_t DebugReplyLimit = DefaultDebugReplyLimit;

private:
    enum class Io { Ok, Closed, TimedOut, Failed };
    using Deadline = std::chrono::steady_clock::time_point;
    static constexpr Deadline NoDeadline = Deadline::max();

    Deadline exchangeDeadline() const;
    Deadline connectDeadline() const;
    void startSocketLayer(bool debugMode);
    void releaseSocketLayer();
    struct LocalHost {
        std::string address;
        std::string name;
    };
    LocalHost lookUpLocalHost();
    int openConnection(const std::string &server, int port, bool debugMode);
    int acceptServer(int listening, unsigned int expectedPeer, bool debugMode);
    void lingerAndClose(int fd, const char *closeAction);

    Io waitFor(int fd, short events, Deadline deadline);
    Io receive(int fd, char *buffer, std::size_t size, Deadline deadline, std::size_t &got);
    void sendAll(int fd, const std::string &message, Deadline deadline);
    Io receiveIntoReader(int fd, Deadline deadline);
    void readData(int fd, Deadline deadline);
    void drainLateResponse(int fd);
    [[noreturn]] void raiseIo(const std::string &action, Io result);

    ResponseParser m_reader;   // the response under way
    int m_fd = -1;             // the connection this transport opened
    int m_lastError = 0;       // last socket error, as a Windows Sockets number
    bool m_keepCursor = false; // the call under way must not change the cursor
};
