// The socket transport: connect and protocol choice, exchanges under a time
// limit, the flush of late answers, farewell.
#include "broker/TZPQWinsock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "broker/BrokerUi.h"
#include "broker/EBrokerError.h"
#include "broker/MessageFormat.h"
#include "broker/SocketErrors.h"

using Clock = std::chrono::steady_clock;

namespace {

// Opens a TCP connection to the server, exchanges requests and replies over it and closes it
// again. Connect tries the single-connection protocol first unless told otherwise, and may fall
// back to the callback protocol, where the server connects back to a listening port. Exchanges run
// through ExchangeInto, which sends the request and feeds the answer to m_reader as a security
// segment, an error segment and the data. Deadlines come from one shared timing object, so the
// limit has to be set before an exchange starts. Failures end in RaiseNetError, which throws and,
// after a timeout or interruption, has the next exchange discard the late answer first.
constexpr std::size_t ChunkSize = 32767;
constexpr auto FlushLimit = std::chrono::milliseconds(50);
constexpr auto SegmentRetryPause = std::chrono::milliseconds(100);
// Seconds allowed for the TCP connect and for the server's connection back.
constexpr int ConnectTimeLimit = 30;

constexpr char NotBackwardCompatibleMessage[] =
    "Broker requires a UCX or single connection protocol and this port uses the callback "
    "protocol.  The application is specified to be non-backwards compatible.  Installing patch "
    "ZPQ*1.1*35 and activating this port number for UCX connections will correct the problem.";

// Counts the wait cursors actually shown; restoring one does not lower it.
int g_waitCursorShows = 0;

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

std::string dottedText(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// Keeps handles 0 to 2 free for the standard streams, so that a socket is
// never mistaken for "no connection" (0) or written to as a stream.
int awayFromStandardStreams(int fd)
{
    if (fd >= 3)
        return fd;
    // Takes the lowest free handle from 3 up, so a socket that came as 1 may become 3; the old
    // handle is closed afterwards.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

// Closes a socket when the scope ends unless it was released.
class SocketGuard {
public:
    // RaiseNetError throws from many places, so an open socket is held in a guard until it is
    // handed on. Copying is barred because two guards would close the same handle twice.
    explicit SocketGuard(int fd = -1) : m_fd(fd) {}
    ~SocketGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketGuard(const SocketGuard &) = delete;
    SocketGuard &operator=(const SocketGuard &) = delete;
    int get() const { return m_fd; }
    // Must be called before a handle goes to lingerAndClose, which closes it itself; otherwise the
    // destructor would close that number a second time.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

// ---- Timing ----------------------------------------------------------------

Clock::duration TransportTiming::Limit() const
{
    // A CallTimeLimit of 30 gives 30 times LimitUnit; 0 or less gives the 50 ms of FlushLimit.
    if (CallTimeLimit > 0)
        return LimitUnit * CallTimeLimit;
    return FlushLimit;
}

bool TransportTiming::TimedOut(Clock::time_point now) const
{
    // With a CallTimeLimit of 0 this is false even when the short flush limit has run out.
    return TimingActive && CallTimeLimit > 0 && now >= ExchangeStart + Limit();
}

TransportTiming &SharedTransportTiming()
{
    // One object serves the whole process, so a limit set for one transport also applies to the
    // others until it is set again.
    static TransportTiming timing;
    return timing;
}

// ---- Cursor ----------------------------------------------------------------

ScopedWaitCursor::ScopedWaitCursor(bool wanted)
{
    BrokerUi &ui = CurrentBrokerUi();
    // Pushes nothing when a cursor is already overridden, so a nested scope leaves the outer one's
    // cursor alone.
    if (wanted && !ui.CursorOverridden() && ui.PushWaitCursor()) {
        m_shown = true;
        ++g_waitCursorShows;
    }
}

ScopedWaitCursor::~ScopedWaitCursor()
{
    restore();
}

void ScopedWaitCursor::restore()
{
    // An error on the way may already have put the default cursor back.
    BrokerUi &ui = CurrentBrokerUi();
    if (m_shown && ui.CursorOverridden())
        ui.PopCursor();
    m_shown = false;
}

int ScopedWaitCursor::ShowCount()
{
    return g_waitCursorShows;
}

void ScopedWaitCursor::SetDefaultCursor()
{
    BrokerUi &ui = CurrentBrokerUi();
    // Pops until no override is left, including cursors pushed elsewhere.
    while (ui.CursorOverridden())
        ui.PopCursor();
}

// ---- Transport -------------------------------------------------------------

TZPQWinsock::TZPQWinsock() = default;

TZPQWinsock::~TZPQWinsock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Returns the socket handle, or 0 when the server answered that the connection was lost; other
// failures are thrown.
int TZPQWinsock::Connect(bool debugMode, const std::string &server, int port)
{
    // ConnectCallback changes these two, so a later Connect has to start again from the
    // single-connection settings.
    Prefix = SingleConnectionPrefix;
    SingleConnection = true;
    FlushPending = false;
    Connected = false;

    int handle = 0;
    int status = 0;
    if (OldConnectionOnly) {
        status = ConnectCallback(debugMode, server, port, handle);
    } else {
        // Only a thrown error leads to the fallback; a nonzero status goes straight to the check
        // below and returns 0.
        try {
            status = ConnectSingle(debugMode, server, port, handle);
        } catch (const EBrokerError &e) {
            const std::string message = e.what();
            if (IsBackwardCompatibleConnection) {
                status = ConnectCallback(debugMode, server, port, handle);
            } else if (contains(message, "connection lost") ||
                       (contains(message, "recv") && contains(message, "WSAECONNRESET"))) {
                throw EBrokerError(NotBackwardCompatibleMessage, e.Action, e.Code, e.ErrorName);
            } else {
                throw;
            }
        }
    }
    if (status != 0)
        return 0;
    Connected = true;
    // From here on the destructor closes the socket unless Disconnect has done so.
    m_fd = handle;
    return handle;
}

int TZPQWinsock::ConnectSingle(bool debugMode, const std::string &server, int port, int &handle)
{
    ScopedWaitCursor cursor;
    // Must come before openConnection, since it sets WatchInstalled, which decides whether the
    // connect has a deadline.
    startSocketLayer(debugMode);
    const LocalHost local = lookUpLocalHost();
    SocketGuard connection(openConnection(server, port, debugMode));

    // Limits the exchange only; the TCP connect before it went by ConnectTimeLimit.
    SharedTransportTiming().CallTimeLimit = 30;
    const std::string data = Exchange(connection.get(), SingleConnectionConnectRequest(local.address, local.name));
    if (data == "accept") {
        handle = connection.release();
        return 0;
    }
    if (data == "(connection lost)") {
        // The null action means that a failing close is not reported.
        lingerAndClose(connection.release(), nullptr);
        releaseSocketLayer();
        return ConnectStatusConnectionLost;
    }
    // Neither known answer came, so the guard closes the socket as the error is thrown.
    RaiseNetError("NetCall", BrokerCodeMError);
}

// The first connection only carries this side's address and listening port to the server. After
// "accept" it is closed, and the connection the server then opens to the listening port becomes
// the handle.
int TZPQWinsock::ConnectCallback(bool debugMode, const std::string &server, int port, int &handle)
{
    Prefix = CallbackPrefix;
    SingleConnection = false;
    ScopedWaitCursor cursor;
    startSocketLayer(debugMode);
    LocalHost local = lookUpLocalHost();
    SocketGuard first(openConnection(server, port, debugMode));

    sockaddr_in localEnd{};
    socklen_t length = sizeof localEnd;
    if (getsockname(first.get(), reinterpret_cast<sockaddr *>(&localEnd), &length) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("getsockname", 0);
    }
    // Replaces the looked-up address with the one this connection really uses, since the host's
    // own name may resolve to one the server cannot reach, such as a loopback address.
    local.address = dottedText(localEnd.sin_addr);
    // The server connects back from the address it was reached at; any other
    // caller on the listening port is turned away.
    sockaddr_in serverEnd{};
    // The length is reset because getsockname wrote to it. The peer has to be read now, while the
    // first connection is still open.
    length = sizeof serverEnd;
    if (getpeername(first.get(), reinterpret_cast<sockaddr *>(&serverEnd), &length) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("getsockname", 0);
    }

    SocketGuard listening(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listening.get() < 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("socket (listening)", 0);
    }
    sockaddr_in bound = localEnd;
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    bound.sin_port = 0;
    if (bind(listening.get(), reinterpret_cast<sockaddr *>(&bound), sizeof bound) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("bind", 0);
    }
    length = sizeof bound;
    if (getsockname(listening.get(), reinterpret_cast<sockaddr *>(&bound), &length) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("getsockname", 0);
    }
    // Listening has to start before the request goes out, because the server may connect back as
    // soon as it has read it.
    if (listen(listening.get(), 1) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("listen", 0);
    }
    const int listeningPort = ntohs(bound.sin_port);
    const std::string request = CallbackConnectRequest(local.address, listeningPort, local.name);

    if (debugMode) {
        // Puts the normal cursor back before the debug text is shown; the destructor then finds
        // nothing left to restore.
        cursor.restore();
        CurrentBrokerUi().BringApplicationForward();
        const QString text = QStringLiteral("Start M job D EN^ZPQTCP\r\nAddr = ") +
                             QString::fromStdString(local.address) + QStringLiteral("\r\nPort = ") +
                             QString::number(listeningPort);
        if (ShowDebugInfo)
            ShowDebugInfo(text);
        else
            CurrentBrokerUi().ShowDebugInfo(text);
    }

    // The connection reply gets the same limit as the single-connection one.
    SharedTransportTiming().CallTimeLimit = 30;
    const std::string data = Exchange(first.get(), request);
    if (data == "accept") {
        lingerAndClose(first.release(), "closesocket");
        const int accepted = acceptServer(listening.get(), serverEnd.sin_addr.s_addr, debugMode);
        lingerAndClose(listening.release(), "closesocket (listening)");
        handle = accepted;
        return 0;
    }
    if (data == "(connection lost)") {
        lingerAndClose(first.release(), nullptr);
        releaseSocketLayer();
        return ConnectStatusConnectionLost;
    }
    RaiseNetError("NetCall", BrokerCodeMError);
}

std::string TZPQWinsock::BuildCallbackRequest(const std::string &name, const std::string &version, TParams &params)
{
    // The leading :: picks the free function; without it the member would call itself.
    return ::BuildCallbackRequest(name, version, params);
}

ServerReply TZPQWinsock::CallServer(int handle, const std::string &name, TParams &params, const std::string &version,
                                    int timeLimit)
{
    ServerReply reply;
    CallServer(handle, name, params, version, timeLimit, reply);
    return reply;
}

void TZPQWinsock::CallServer(int handle, const std::string &name, TParams &params, const std::string &version,
                             int timeLimit, ServerReply &reply)
{
    // Set before the exchange because its deadline is worked out from this value.
    SharedTransportTiming().CallTimeLimit = timeLimit;
    // The keep-alive call leaves the cursor alone: it shows no wait cursor, and m_keepCursor stops
    // RaiseNetError from resetting the cursor on failure.
    const bool keepAlive = name == "ZPQ IM HERE";
    ScopedWaitCursor cursor(!keepAlive);
    const bool savedKeepCursor = m_keepCursor;
    m_keepCursor = keepAlive;
    // A destructor restores the flag so that it also happens when the exchange throws.
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restoreKeepCursor{m_keepCursor, savedKeepCursor};

    const std::string request =
        Prefix == SingleConnectionPrefix
            ? ::BuildRequest(name, version, params,
                             IsBackwardCompatibleConnection ? Compatibility::BackwardCompatible
                                                            : Compatibility::NotBackwardCompatible)
            : BuildCallbackRequest(name, version, params);
    // Cleared first, so that a throwing exchange does not leave the texts of an earlier call in
    // the reply.
    reply.security.clear();
    reply.error.clear();
    ExchangeInto(handle, request, reply.data);
    reply.security = SecurityText;
    reply.error = ErrorText;
}

std::string TZPQWinsock::Exchange(int handle, const std::string &message)
{
    std::string data;
    ExchangeInto(handle, message, data);
    return data;
}

// Sends the message and reads security text, error text and data in that order. Security and error
// texts stay in the members, and the data goes to the caller's string.
void TZPQWinsock::ExchangeInto(int handle, const std::string &message, std::string &data)
{
    data.clear();
    TransportTiming &timing = SharedTransportTiming();
    if (handle <= 0)
        RaiseNetError("send", WsaENOTSOCK);
    // Has to happen before sending, or bytes of an earlier answer would be read as the answer to
    // this message.
    if (FlushPending)
        drainLateResponse(handle);

    // The data is read into the room data already has: lent to the reader
    // here, handed back below.
    m_reader.reset();
    m_reader.swapData(data);
    // The size limit applies only while no watch is installed, as in debug mode.
    m_reader.setDataLimit(WatchInstalled ? ResponseParser::NoLimit : DebugReplyLimit);
    // An error text of "U411" has the whole message sent again, each time with a fresh start time
    // and an emptied reader. The fourth such answer in a row raises the error instead.
    for (int attempt = 1;; ++attempt) {
        timing.TimingActive = true;
        timing.ExchangeStart = Clock::now();
        const Deadline deadline = exchangeDeadline();
        m_reader.reset();
        sendAll(handle, message, deadline);
        SecurityText = ReadSegment(handle);
        ErrorText = ReadSegment(handle);
        readData(handle, deadline);
        timing.TimingActive = false;
        if (ErrorText != "U411")
            break;
        if (attempt == 4)
            RaiseNetError("Repeated Incomplete Reads on the server", BrokerCodeIncompleteReads);
    }
    m_reader.swapData(data);
    // A leading byte 0x18 marks the data as an error text; the marker is cut off and the rest
    // becomes the action of the thrown error.
    if (!data.empty() && data[0] == '\x18')
        RaiseNetError(data.substr(1), BrokerCodeMError);
}

std::string TZPQWinsock::ReadSegment(int handle)
{
    // The reader's state tells which segment is due: the first call after a reset returns the
    // security text, the second the error text. If one receive brought in both, the second call
    // returns without reading.
    const bool security = !m_reader.securityRead();
    const auto segmentRead = [&] { return security ? m_reader.securityRead() : m_reader.segmentsRead(); };
    // Counts from ExchangeStart, so both segments and the data share one time limit.
    const Deadline deadline = exchangeDeadline();
    bool retried = false;
    while (!segmentRead()) {
        // Noted before the read, because feeding the reader changes its state. Only a failure
        // while waiting for a length byte is retried, and only once per segment; a closed
        // connection is not.
        const bool lengthByte = m_reader.awaitingLength();
        Io result = receiveIntoReader(handle, deadline);
        if ((result == Io::Failed || result == Io::TimedOut) && lengthByte && !retried) {
            // The length byte gets a second read.
            retried = true;
            // After a timeout the second read finds the deadline already past, but receive tries
            // the socket before checking the time, so bytes that arrived during this pause are
            // still taken.
            std::this_thread::sleep_for(SegmentRetryPause);
            result = receiveIntoReader(handle, deadline);
        }
        if (result != Io::Ok)
            raiseIo("recv", result);
    }
    return security ? m_reader.security() : m_reader.error();
}

void TZPQWinsock::Disconnect(int handle)
{
    // Cleared so that the farewell goes out without first draining a late answer.
    FlushPending = false;
    if (!Connected || handle <= 0)
        return;
    ScopedWaitCursor cursor;
    // Runs under whatever CallTimeLimit was set last, as no limit is set here.
    try {
        Exchange(handle, SingleConnection ? SingleConnectionFarewell() : CallbackFarewell());
    } catch (const EBrokerError &) {
        // The farewell is a courtesy; the socket is closed below either way.
    }
    try {
        lingerAndClose(handle, nullptr);
    } catch (const EBrokerError &) {
    }
    // Otherwise the destructor would close the same number again, which may by then belong to
    // another socket.
    if (m_fd == handle)
        m_fd = -1;
    releaseSocketLayer();
    Connected = false;
    // Cleared a second time because a farewell that timed out sets it again.
    FlushPending = false;
}

// A positive code is used as given. With 0 or less the cause is worked out here: a timeout if the
// running exchange is past its limit, else the last recorded socket error.
void TZPQWinsock::RaiseNetError(const std::string &action, int code)
{
    if (!m_keepCursor)
        ScopedWaitCursor::SetDefaultCursor();
    const TransportTiming &timing = SharedTransportTiming();
    if (code <= 0) {
        code = 0;
        // When waitFor gives up it records WsaEINTR. With a CallTimeLimit of 30 the passed
        // deadline turns that into WsaETIMEDOUT here; with 0, TimedOut is false and WsaEINTR
        // itself is reported.
        if (timing.TimedOut(Clock::now()))
            code = WsaETIMEDOUT;
        if (code == 0)
            code = m_lastError;
    }
    // In both cases the answer may still arrive, so the next exchange has to drain it first.
    if (code == WsaEINTR || code == WsaETIMEDOUT)
        FlushPending = true;
    throw EBrokerError(action, code);
}

// ---- Private ---------------------------------------------------------------

TZPQWinsock::Deadline TZPQWinsock::exchangeDeadline() const
{
    const TransportTiming &timing = SharedTransportTiming();
    // Without the watch, as in debug mode, an exchange waits without limit.
    if (!WatchInstalled)
        return NoDeadline;
    return timing.ExchangeStart + timing.Limit();
}

TZPQWinsock::Deadline TZPQWinsock::connectDeadline() const
{
    if (!WatchInstalled)
        return NoDeadline;
    // Counts from now rather than from ExchangeStart, since no exchange has begun on this
    // connection.
    return Clock::now() + SharedTransportTiming().LimitUnit * ConnectTimeLimit;
}

void TZPQWinsock::startSocketLayer(bool debugMode)
{
    // Keeps a failure during connecting from being taken for a timeout of an earlier exchange, as
    // TimedOut needs this flag.
    SharedTransportTiming().TimingActive = false;
    WatchInstalled = !debugMode;
}

void TZPQWinsock::releaseSocketLayer()
{
    WatchInstalled = false;
}

TZPQWinsock::LocalHost TZPQWinsock::lookUpLocalHost()
{
    char name[HOST_NAME_MAX + 1] = {};
    // One byte less than the array is offered, so the name ends in a zero even if it was cut
    // short.
    if (gethostname(name, sizeof name - 1) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("gethostname (local)", 0);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo *found = nullptr;
    const int rc = getaddrinfo(name, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        // Success without a result is treated as an unknown name.
        m_lastError = WsaErrorFromResolver(rc ? rc : EAI_NONAME, errno);
        RaiseNetError("gethostbyname", 0);
    }
    LocalHost local;
    local.address = dottedText(reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr);
    // Falls back to the plain host name when the resolver gives no canonical one; both texts are
    // copied before freeaddrinfo releases them.
    local.name = found->ai_canonname ? found->ai_canonname : name;
    freeaddrinfo(found);
    return local;
}

int TZPQWinsock::openConnection(const std::string &server, int port, bool debugMode)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A dotted address is used directly and needs no resolver.
    bool resolved = inet_pton(AF_INET, server.c_str(), &address.sin_addr) == 1;
    int resolverError = 0;
    if (!resolved) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        // An empty server name counts as unknown without asking the resolver.
        const int rc = server.empty() ? EAI_NONAME : getaddrinfo(server.c_str(), nullptr, &hints, &found);
        if (rc == 0 && found) {
            address.sin_addr = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
            resolved = true;
        } else {
            // Kept for later: the error is raised under the action "connect" once the socket has
            // been made.
            resolverError = WsaErrorFromResolver(rc ? rc : EAI_NONAME, errno);
        }
        if (found)
            freeaddrinfo(found);
    }

    SocketGuard fd(awayFromStandardStreams(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    if (fd.get() < 0) {
        m_lastError = WsaErrorFromErrno(errno);
        RaiseNetError("socket", 0);
    }
    if (!resolved) {
        // A name nobody knows leaves no address to connect to.
        m_lastError = resolverError;
        RaiseNetError("connect", 0);
    }

    // Connect without blocking so that an unanswered connect has a limit too,
    // then put the socket back in blocking mode.
    const int flags = fcntl(fd.get(), F_GETFL);
    fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS) {
        const Io ready = waitFor(fd.get(), POLLOUT, debugMode ? NoDeadline : connectDeadline());
        if (ready == Io::TimedOut)
            RaiseNetError("connect", WsaETIMEDOUT);
        if (ready != Io::Ok)
            RaiseNetError("connect", 0);
        // A socket also becomes writable when the connect failed, so SO_ERROR has to tell the
        // outcome. Storing it in errno lets the check below treat it like an immediate failure.
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
        rc = error == 0 ? 0 : -1;
        errno = error;
    }
    if (rc != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        LastResult = -1;
        RaiseNetError("connect", 0);
    }
    fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    LastResult = 0;
    return fd.release();
}

int TZPQWinsock::acceptServer(int listening, unsigned int expectedPeer, bool debugMode)
{
    // One deadline covers the whole loop, so callers that are turned away do not prolong the wait.
    const Deadline deadline = debugMode ? NoDeadline : connectDeadline();
    for (;;) {
        const Io ready = waitFor(listening, POLLIN, deadline);
        if (ready == Io::TimedOut)
            RaiseNetError("accept", WsaETIMEDOUT);
        if (ready != Io::Ok)
            RaiseNetError("accept", 0);
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listening, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // The waiting connection may be gone again by the time it is accepted; that is no
            // reason to stop listening.
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED)
                continue;
            m_lastError = WsaErrorFromErrno(errno);
            RaiseNetError("accept", 0);
        }
        // Both addresses are in network byte order, so they are compared without conversion.
        if (peer.sin_addr.s_addr != expectedPeer) {
            ::close(fd);
            continue;
        }
        const int accepted = awayFromStandardStreams(fd);
        if (accepted < 0) {
            m_lastError = WsaErrorFromErrno(errno);
            RaiseNetError("accept", 0);
        }
        // Takes off the non-blocking flag given by accept4, so the handle is in the same mode as
        // one from openConnection.
        fcntl(accepted, F_SETFL, fcntl(accepted, F_GETFL) & ~O_NONBLOCK);
        return accepted;
    }
}

void TZPQWinsock::lingerAndClose(int fd, const char *closeAction)
{
    // A zero linger ends the connection at once, without a lingering close.
    linger off{};
    off.l_onoff = 1;
    off.l_linger = 0;
    const bool lingerSet = setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off) == 0;
    // Saved at once because close may overwrite errno. The socket is closed even if the option
    // failed, and errors are raised only afterwards.
    const int lingerErrno = errno;
    const bool closed = ::close(fd) == 0;
    const int closeErrno = errno;
    if (!lingerSet) {
        m_lastError = WsaErrorFromErrno(lingerErrno);
        RaiseNetError("setsockopt (connect)", 0);
    }
    // EINTR is ignored because Linux has already released the handle by then.
    if (!closed && closeAction && closeErrno != EINTR) {
        m_lastError = WsaErrorFromErrno(closeErrno);
        RaiseNetError(closeAction, 0);
    }
}

TZPQWinsock::Io TZPQWinsock::waitFor(int fd, short events, Deadline deadline)
{
    for (;;) {
        // A timeout of -1 lets poll wait without limit.
        int timeout = -1;
        if (deadline != NoDeadline) {
            // Worked out anew in each round, so signals that interrupt poll do not lengthen the
            // total wait.
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                m_lastError = WsaEINTR; // the watch interrupts the blocked call
                return Io::TimedOut;
            }
            // Rounded up, so the wait never ends before the deadline.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
            // poll takes an int; a longer wait is cut to INT_MAX milliseconds and the loop then
            // waits for the rest.
            timeout = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
        }
        pollfd entry{fd, events, 0};
        const int rc = ::poll(&entry, 1, timeout);
        if (rc > 0)
            return Io::Ok; // readiness or an error condition; the next call reports which
        if (rc < 0 && errno != EINTR) {
            m_lastError = WsaErrorFromErrno(errno);
            return Io::Failed;
        }
        // Timed out (checked against the deadline above) or interrupted: again.
    }
}

TZPQWinsock::Io TZPQWinsock::receive(int fd, char *buffer, std::size_t size, Deadline deadline, std::size_t &got)
{
    got = 0;
    for (;;) {
        // Reads first and waits only when nothing is there, so bytes already received are returned
        // even after the deadline. MSG_DONTWAIT is needed because the socket itself is in blocking
        // mode.
        const ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            LastResult = static_cast<int>(n);
            return Io::Ok;
        }
        // A result of 0 means the other side has ended its sending.
        if (n == 0) {
            LastResult = 0;
            return Io::Closed;
        }
        LastResult = -1;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            m_lastError = WsaErrorFromErrno(errno);
            return Io::Failed;
        }
        const Io ready = waitFor(fd, POLLIN, deadline);
        if (ready != Io::Ok)
            return ready;
    }
}

void TZPQWinsock::sendAll(int fd, const std::string &message, Deadline deadline)
{
    std::size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process. A send may take only part: after 40000 of 100000
        // bytes the next one starts at offset 40000.
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            LastResult = static_cast<int>(n);
            continue;
        }
        LastResult = -1;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            m_lastError = WsaErrorFromErrno(errno);
            RaiseNetError("send", 0);
        }
        // The send buffer is full; wait until there is room, within the same deadline as the reads
        // that follow.
        const Io ready = waitFor(fd, POLLOUT, deadline);
        if (ready != Io::Ok)
            raiseIo("send", ready);
    }
}

TZPQWinsock::Io TZPQWinsock::receiveIntoReader(int fd, Deadline deadline)
{
    char buffer[ChunkSize];
    std::size_t got = 0;
    const Io result = receive(fd, buffer, sizeof buffer, deadline, got);
    // One chunk may hold the end of one segment and the start of the next; the reader sorts that
    // out.
    if (result == Io::Ok)
        m_reader.feed(buffer, got);
    return result;
}

void TZPQWinsock::readData(int fd, Deadline deadline)
{
    // The data may have arrived along with the segments, in which case nothing is read here.
    while (!m_reader.done()) {
        const Io result = receiveIntoReader(fd, deadline);
        if (result == Io::Closed) {
            // Forgets older socket errors, so the code is 0 unless the exchange has also run past
            // its limit.
            m_lastError = 0;
            RaiseNetError("connection lost", 0);
        }
        if (result != Io::Ok)
            RaiseNetError("recv", 0);
    }
    if (m_reader.tooLarge()) {
        // The rest of the answer is still on its way: discard it before the
        // next call, as a late answer is.
        FlushPending = true;
        RaiseNetError("recv", BrokerCodeInsufficientHeap);
    }
}

void TZPQWinsock::drainLateResponse(int fd)
{
    TransportTiming &timing = SharedTransportTiming();
    const int savedLimit = timing.CallTimeLimit;
    // Makes Limit() return the 50 ms of FlushLimit; the caller's limit is put back at the end.
    timing.CallTimeLimit = 0;
    timing.TimingActive = true;
    timing.ExchangeStart = Clock::now();
    // Calculated here rather than by exchangeDeadline, so the drain stays bounded even without the
    // watch.
    const Deadline deadline = timing.ExchangeStart + timing.Limit();
    char buffer[ChunkSize];
    for (;;) {
        std::size_t got = 0;
        if (receive(fd, buffer, sizeof buffer, deadline, got) != Io::Ok)
            break;
        // The receive succeeded, so got is at least 1 and the index is valid. An end mark as the
        // last byte of a chunk ends the drain early.
        if (buffer[got - 1] == EndOfMessage)
            break;
    }
    // Cleared however the loop ended; a socket error met here is not raised.
    FlushPending = false;
    timing.CallTimeLimit = savedLimit;
}

void TZPQWinsock::raiseIo(const std::string &action, Io result)
{
    // A close in the middle of an answer is reported as a reset connection. For the other results,
    // code 0 leaves the choice between timeout and last error to RaiseNetError.
    if (result == Io::Closed)
        RaiseNetError(action, WsaECONNRESET);
    RaiseNetError(action, 0);
}
