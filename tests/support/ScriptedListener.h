#pragma once
// A scriptable stand-in for the server's listener, inside the test process:
// it listens on 127.0.0.1 at a port the system picks and serves every
// connection on its own thread (the broker's calls block the test's thread).
// It speaks just enough of both protocols to frame requests and name them,
// and answers each request from a script.
//
//   ScriptedListener server;
//   server.answer("TEST ECHO", ScriptedListener::Result("line 1\r\nline 2"));
//   broker.ListenerPort = server.port();
//   ...
//   ASSERT_TRUE(server.waitForRequests(3));
//   EXPECT_EQ(server.requests()[2].name, "TEST ECHO");
//
// Unscripted requests get the usual answers: "accept" to a connection request
// (a callback connection request is also connected back to the port it
// names), an empty result to everything else.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ListenerRequest {
    std::string bytes;     // the request exactly as received
    bool callback = false; // "{ZPQ}" protocol
    // The remote procedure's name, or the command: "TCPConnect" (single
    // connection), "TCPconnect" (callback), "#BYE#".
    std::string name;
    std::string version;
    // The values of the literal, reference and stream parameters, in order
    // (list and global parameters are left out).
    std::vector<std::string> values;
    // For "TCPconnect": the address and port the client listens at.
    std::string callbackAddress;
    int callbackPort = 0;
    int connection = 0; // serial number of the connection it came on, from 1
};

struct ListenerReply {
    std::string bytes;                     // sent as they are
    bool singleBytes = false;              // one byte per send, paced so each is its own segment
    std::optional<std::size_t> closeAfter; // close the connection after this many bytes
    std::chrono::milliseconds delay{0};    // sent this long after the request arrived
    bool hold = false;                     // withheld until releaseHeld()
    std::optional<std::size_t> holdAfter;  // the rest after this many bytes waits for releaseHeld()
    bool silent = false;                   // never answered
    bool connectBack = false;              // after answering, connect to the request's callback port
    bool strangerFirst = false;            // connect back from another address (127.0.0.2) first
};

class ScriptedListener {
public:
    ScriptedListener();
    ~ScriptedListener();
    ScriptedListener(const ScriptedListener &) = delete;
    ScriptedListener &operator=(const ScriptedListener &) = delete;

    int port() const { return m_port; }

    // A response: the security segment, the error segment, the data, the byte 4.
    static std::string Frame(const std::string &data, const std::string &security = {}, const std::string &error = {});
    static ListenerReply Result(const std::string &data, const std::string &security = {},
                                const std::string &error = {});
    // A result of lines joined with CR LF, as a list result comes.
    static ListenerReply Lines(std::initializer_list<const char *> lines);

    // Queues reply for the next request named name (times copies); queued
    // replies are used in order, then the standing answer, then the usual one.
    void answer(const std::string &name, const ListenerReply &reply, int times = 1);
    // The answer to every request named name once its queue is empty.
    void always(const std::string &name, const ListenerReply &reply);
    // Decides the reply for any request before the queues; nullopt falls
    // through to them.
    void setHandler(std::function<std::optional<ListenerReply>(const ListenerRequest &)> handler);

    std::vector<ListenerRequest> requests() const;
    // The requests with the given name, in order.
    std::vector<ListenerRequest> requestsNamed(const std::string &name) const;
    // Waits until at least count requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until a request with the name has arrived.
    bool waitForRequest(const std::string &name, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Sends the replies held so far.
    void releaseHeld();
    // Waits until every reply due so far has been sent in full.
    bool waitUntilSent(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Connections accepted or made back so far.
    int connectionCount() const;
    // Connections now open.
    int openConnections() const;
    bool waitForOpenConnections(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct Outgoing {
        std::string bytes;
        std::size_t sent = 0;
        bool singleBytes = false;
        std::optional<std::size_t> closeAfter;
        std::optional<std::size_t> holdAfter;
        std::chrono::steady_clock::time_point notBefore{};
        bool connectBack = false;
        bool strangerFirst = false;
        std::string backAddress;
        int backPort = 0;
    };
    struct Connection {
        int fd = -1;
        int serial = 0;
        std::string input;
        std::deque<Outgoing> output;
        std::chrono::steady_clock::time_point nextByte{};
    };
    struct Held {
        int serial;
        Outgoing out;
    };

    void run();
    void wake();
    void acceptOne();
    // Serves fd (open, non-blocking) as the next connection, counted as open.
    void addConnection(int fd);
    void readFrom(Connection &c);
    void writeTo(Connection &c);
    void connectBack(const Outgoing &out);
    bool takeRequest(Connection &c, ListenerRequest &request);
    ListenerReply replyFor(const ListenerRequest &request);
    void closeConnection(Connection &c);

    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    int m_port = 0;
    bool m_stop = false;
    int m_serials = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<ListenerRequest> m_requests;
    std::map<std::string, std::deque<ListenerReply>> m_queued;
    std::map<std::string, ListenerReply> m_standing;
    std::function<std::optional<ListenerReply>(const ListenerRequest &)> m_handler;
    std::vector<Held> m_held;
    bool m_releaseRequested = false;
    int m_pendingOutput = 0; // replies due and not yet sent in full
    int m_openCount = 0;

    std::vector<std::unique_ptr<Connection>> m_connections; // listener thread only
    std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on: bound by the system, then
// closed again.
int ClosedPort();

// Makes one second of the transport's time limits last unit for its lifetime,
// so that the broker's 30-second minimum passes in a moment.
class ShortTimeLimits {
public:
    explicit ShortTimeLimits(std::chrono::milliseconds unit = std::chrono::milliseconds(20));
    ~ShortTimeLimits();
    ShortTimeLimits(const ShortTimeLimits &) = delete;
    ShortTimeLimits &operator=(const ShortTimeLimits &) = delete;

private:
    std::chrono::steady_clock::duration m_previous;
};
