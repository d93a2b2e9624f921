// TRelvane: creation, connect and disconnect, calls, contexts, keep-alive.
#include "broker/Trpcb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <charconv>
#include <map>
#include <new>
#include <optional>

#include "broker/BrokerSeams.h"
#include "broker/BrokerUi.h"
#include "broker/Cipher.h"
#include "broker/ConnectionErrors.h"
#include "broker/Contextor.h"
#include "broker/SocketErrors.h"
#include "common/MessageBox.h"
#include "common/SettingsStore.h"
#include "common/Win1252.h"

namespace {

constexpr char DebugModeMessage[] =
    "Control of debugging has been moved from the client to the server. To start a Debug "
    "session, do the following:\r\n\r\n"
    "1. On the server, set initial breakpoints where desired.\r\n"
    "2. DO DEBUG^ZPQTCPM.\r\n"
    "3. Enter a unique Listener port number (i.e., a port number not in general use).\r\n"
    "4. Connect the client application using the port number entered in Step #3.";

QString applicationTitle()
{
    return ApplicationTitle();
}

// text may hold the server's words, which are Windows-1252 like all wire text.
void showMessage(const std::string &text)
{
    TopmostMessageBox(Win1252ToUnicode(text), applicationTitle(), MB_OK);
}

// The process-wide registry of open connections: which brokers use a
// connection handle, and which broker is connected to a server and port.
// Created on first use and freed when it becomes empty.
struct ConnectionRegistry {
    std::multimap<std::string, TRelvane *> byHandle;
    std::multimap<std::string, TRelvane *> byServer;
};
std::unique_ptr<ConnectionRegistry> g_registry;

std::string serverKey(const std::string &server, int port)
{
    return server + ":" + std::to_string(port);
}

void eraseBroker(std::multimap<std::string, TRelvane *> &list, TRelvane *broker)
{
    for (auto it = list.begin(); it != list.end();)
        it = it->second == broker ? list.erase(it) : std::next(it);
}

// The decimal number a whole line holds, or nullopt.
std::optional<long> lineNumber(const std::string &line)
{
    long value = 0;
    const char *end = line.data() + line.size();
    const auto [ptr, ec] = std::from_chars(line.data(), end, value);
    if (ec != std::errc() || ptr != end || line.empty())
        return std::nullopt;
    return value;
}

bool isConnectionFailure(const EBrokerError &e)
{
    return IsConnectionGone(e);
}

} // namespace

std::vector<std::string> SplitResultLines(const std::string &data)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t size = data.size();
    while (start < size) {
        std::size_t end = data.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.emplace_back(data, start, size - start);
            break;
        }
        lines.emplace_back(data, start, end - start);
        if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// ---- Creation --------------------------------------------------------------

TRelvane::TRelvane(QObject *owner) : QObject(owner)
{
    init();
    readSettings();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

TRelvane::TRelvane(QObject *owner, Auxiliary) : QObject(owner)
{
    init();
}

void TRelvane::init()
{
    m_transport = std::make_unique<TZPQWinsock>();
    m_keepAliveTimer = new QTimer(this);
    m_keepAliveTimer->setInterval(DefaultKeepAliveInterval);
    connect(m_keepAliveTimer, &QTimer::timeout, this, &TRelvane::KeepAlive);
    Param.setOwnerName(objectName().toStdString());
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString &name) { Param.setOwnerName(name.toStdString()); });
}

void TRelvane::readSettings()
{
    SettingsStore key(SettingsStore::Root::LocalMachine, BrokerSettingsKey);
    // Each value with its default, which is written back when the value is
    // missing or empty; a store that refuses the write is ignored.
    auto value = [&key](const char *name, const char *fallback) {
        QString text = key.readString(name);
        if (text.isEmpty()) {
            text = fallback;
            key.writeString(name, text);
        }
        return text;
    };
    // A stored text that is no number counts as the default number.
    auto number = [&value](const char *name, int fallback) {
        bool ok = false;
        const int n = value(name, QByteArray::number(fallback).constData()).trimmed().toInt(&ok);
        return ok ? n : fallback;
    };
    m_clearParameters = number("ClearParameters", 1) != 0;
    m_clearResults = number("ClearResults", 1) != 0;
    m_server = value("Server", "BROKERSERVER").toStdString();
    ListenerPort = number("ListenerPort", 9200);
}

TRelvane::~TRelvane()
{
    m_destroying = true;
    try {
        setConnected(false);
    } catch (...) {
        // Disconnecting never raises; nothing may leave a destructor.
    }
    leaveRegistry();
}

// ---- Properties ------------------------------------------------------------

void TRelvane::setClearParameters(bool value)
{
    if (value)
        Param.Clear();
    m_clearParameters = value;
}

void TRelvane::setClearResults(bool value)
{
    if (value)
        Results.clear();
    m_clearResults = value;
}

void TRelvane::setConnected(bool value)
{
    if (value) {
        if (!m_connected)
            connectBroker();
    } else if (m_connected) {
        disconnectBroker();
    }
}

void TRelvane::setServer(const std::string &server)
{
    if (server != m_server && m_connected)
        setConnected(false);
    m_server = server;
}

void TRelvane::setKernelLogIn(bool value)
{
    m_kernelLogIn = value;
}

void TRelvane::SetTimeLimit(int seconds)
{
    if (seconds != m_timeLimit)
        m_timeLimit = std::max(seconds, 30);
}

void TRelvane::SetUser(const TPandrelUser &user)
{
    UserInfo = user;
}

BrokerTunnel &TRelvane::Tunnel()
{
    if (!m_tunnel)
        m_tunnel = CreateBrokerTunnel();
    return *m_tunnel;
}

// ---- Connect and disconnect ------------------------------------------------

void TRelvane::connectBroker()
{
    // Calls made by the sign-on come back here; they use the connection that
    // is being opened.
    if (m_connecting)
        return;
    LastErrorText.clear();
    LogIn.FailureText.clear();
    m_connecting = true;
    struct ClearConnecting {
        bool &flag;
        ~ClearConnecting() { flag = false; }
    } clearConnecting{m_connecting};

    // A tunnel made for another target does not carry its account over.
    if (!TunnelServer.empty() && (TunnelServer != m_server || TunnelPort != ListenerPort)) {
        SSHPort.clear();
        SSHUser.clear();
        SSHPassword.assign(SSHPassword.size(), '\0');
        SSHPassword.clear();
    }
    TunnelServer = m_server;
    TunnelPort = ListenerPort;

    try {
        if (m_socket != 0) {
            // Handed an open connection (the auxiliary broker of OpenContext).
            registerConnection();
            m_keepAliveTimer->start();
        } else {
            startClientAgent();
            if (DebugMode && !OldConnectionOnly)
                showMessage(DebugModeMessage);

            std::string address = m_server;
            int port = ListenerPort;
            Tunnel().ReadSwitches(*this);
            if (UseSecureConnection != secureNone && !Tunnel().Start(*this, address, port))
                return;

            m_transport->IsBackwardCompatibleConnection = IsBackwardCompatibleConnection;
            m_transport->OldConnectionOnly = OldConnectionOnly;
            m_socket = m_transport->Connect(DebugMode, address, port);
            m_prefix = m_transport->Prefix;
            m_singleConnection = m_transport->SingleConnection;

            RunSignOn(*this);
            registerConnection();
            if (Contextor)
                publishUserToContext();
            m_keepAliveTimer->start();
            OpenContext("");
        }
        m_connected = true;
        markCaption();
    } catch (const EBrokerError &e) {
        failConnect();
        const EBrokerError named = WithServerTried(e, TConnectionStage::Connecting, m_server, ListenerPort);
        LastErrorText = withLoginFailure(named.what());
        if (OnCallFailure)
            OnCallFailure(*this);
        else if (ShowErrorMsgs == semRaise)
            throw named;
    } catch (...) {
        failConnect();
        throw;
    }
}

// Undoes what a failed connect had done: the connection (any that the
// transport opened, not only after a failed sign-on, so no socket is left
// open behind the broker), the registry entry, the keep-alive and the tunnel.
void TRelvane::failConnect()
{
    m_keepAliveTimer->stop();
    leaveRegistry();
    if (m_transport->Connected && BrokersOnConnection(m_socket) == 0)
        m_transport->Disconnect(m_socket);
    m_socket = 0;
    m_connected = false;
    terminateTunnel();
}

void TRelvane::disconnectBroker()
{
    m_connected = false;
    m_keepAliveTimer->stop();
    leaveRegistry();
    if (BrokersOnConnection(m_socket) == 0) {
        m_transport->Disconnect(m_socket);
        m_socket = 0;
        m_reply = ServerReply();
        terminateTunnel();
        unmarkCaption();
    }
}

void TRelvane::startClientAgent()
{
    const QString folder = SettingsStore(SettingsStore::Root::LocalMachine, BrokerSettingsKey).readString("BrokerDr");
    const QString program = folder.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("Ferrox.Exe"))
                                             : folder + QStringLiteral("/Ferrox.Exe");
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return;
    // The agent runs on by itself; failing to start it does not matter.
    QProcess::startDetached(program, {});
}

void TRelvane::publishUserToContext()
{
    if (!LogIn.HandleToken.empty())
        return;
    SavedCallState saved(*this);
    try {
        RemoteProcedure = "ZES GET CCOW TOKEN";
        Param.Clear();
        std::vector<std::string> lines;
        InvokeToList(lines);
        const std::string token = lines.size() > 0 ? lines[0] : std::string();
        const std::string logon = lines.size() > 1 ? lines[1] : std::string();
        if (token.empty())
            return;
        RemoteProcedure = "ZES CCOW VAULT PARAM";
        Param.Clear();
        InvokeToList(lines);
        const std::string passcode =
            (lines.size() > 0 ? lines[0] : std::string()) + (lines.size() > 1 ? lines[1] : std::string());
        std::unique_ptr<::Contextor> control = Contextor->CreateControl();
        if (!control)
            throw std::runtime_error("no contextor control");
        control->Run("BrokerLoginModule#", passcode, true, "*");
        control->SetContextItems({
            {"user.id.logon.pandrellogon", logon},
            {"user.id.logon.pandreltoken", token},
            {"user.id.logon.pandrelname", UserInfo.Name()},
            {"user.id.logon.qpid", UserInfo.PersonId()},
            {"user.co.name", UserInfo.Name()},
        });
    } catch (const std::exception &) {
        showMessage("Problem with Contextor.Run");
    }
}

void TRelvane::registerConnection()
{
    if (m_registered)
        return;
    try {
        if (!g_registry)
            g_registry = std::make_unique<ConnectionRegistry>();
        m_registeredServer = serverKey(m_server, ListenerPort);
        g_registry->byHandle.emplace(std::to_string(m_socket), this);
        g_registry->byServer.emplace(m_registeredServer, this);
        m_registered = true;
    } catch (const std::bad_alloc &) {
        if (g_registry)
            eraseBroker(g_registry->byHandle, this);
        throw EBrokerError("store connection", BrokerCodeConnectionsList);
    }
}

void TRelvane::leaveRegistry()
{
    if (!m_registered || !g_registry)
        return;
    eraseBroker(g_registry->byHandle, this);
    eraseBroker(g_registry->byServer, this);
    m_registered = false;
    if (g_registry->byHandle.empty() && g_registry->byServer.empty())
        g_registry.reset();
}

int TRelvane::BrokersOnConnection(int handle)
{
    if (!g_registry)
        return 0;
    return static_cast<int>(g_registry->byHandle.count(std::to_string(handle)));
}

TRelvane *TRelvane::BrokerForServer(const std::string &server, int port)
{
    if (!g_registry)
        return nullptr;
    const auto it = g_registry->byServer.find(serverKey(server, port));
    return it == g_registry->byServer.end() ? nullptr : it->second;
}

void TRelvane::markCaption()
{
    BrokerUi &ui = CurrentBrokerUi();
    QString title;
    if (!ui.OwnerWindowTitle(parent(), title) || !m_tunnel || !m_tunnel->IsRunning())
        return;
    if (!title.contains(QStringLiteral("(SSH Secure connection)")))
        ui.SetOwnerWindowTitle(parent(), title + QString::fromLatin1(SecureConnectionCaption));
}

void TRelvane::unmarkCaption()
{
    if (m_destroying)
        return;
    BrokerUi &ui = CurrentBrokerUi();
    QString title;
    if (!ui.OwnerWindowTitle(parent(), title))
        return;
    if (title.contains(QStringLiteral("(SSH Secure connection)")))
        ui.SetOwnerWindowTitle(parent(), title.left(title.size() - 24));
}

void TRelvane::terminateTunnel()
{
    if (m_tunnel && m_tunnel->IsRunning())
        m_tunnel->Terminate();
}

std::string TRelvane::withLoginFailure(const std::string &message) const
{
    if (LogIn.FailureText.empty())
        return message;
    return message + "\n" + LogIn.FailureText;
}

// ---- Calls -----------------------------------------------------------------

std::string TRelvane::InvokeRaw()
{
    return invokeData();
}

// The call of InvokeRaw; the data it returns lives in m_reply (or is the
// empty text) until the next call of this broker, so that Invoke and
// InvokeToList split a large result without copying it first.
const std::string &TRelvane::invokeData()
{
    static const std::string none;
    LastErrorText.clear();
    setConnected(true);
    if (m_socket == 0 && !LastErrorText.empty()) {
        // The connect failed and has been reported (quietly or to
        // OnCallFailure); there is no connection to call on.
        if (m_clearParameters)
            Param.Clear();
        return none;
    }

    const bool timerWasOn = m_keepAliveTimer->isActive();
    if (timerWasOn)
        m_keepAliveTimer->stop();
    bool disconnected = false;
    std::optional<EBrokerError> failure;
    try {
        m_transport->CallServer(m_socket, RemoteProcedure, Param, RpcVersion, m_timeLimit, m_reply);
        if (!m_reply.security.empty())
            failure.emplace(m_reply.security, "Error Returned", 0, BrokerErrorName(0));
    } catch (const EBrokerError &e) {
        failure = WithServerTried(e, TConnectionStage::Calling, m_server, ListenerPort);
        m_reply.data.clear();
        if (isConnectionFailure(e)) {
            setConnected(false);
            disconnected = true;
        }
    } catch (...) {
        m_reply.data.clear();
        if (m_clearParameters)
            Param.Clear();
        if (timerWasOn)
            m_keepAliveTimer->start();
        throw;
    }
    if (m_clearParameters)
        Param.Clear();
    if (timerWasOn && !disconnected)
        m_keepAliveTimer->start();

    if (!failure)
        return m_reply.data;
    LastErrorText = withLoginFailure(failure->what());
    if (OnCallFailure) {
        OnCallFailure(*this);
        return none;
    }
    if (ShowErrorMsgs == semRaise)
        throw *failure;
    return m_reply.data;
}

void TRelvane::Invoke()
{
    if (m_clearResults)
        Results.clear();
    std::vector<std::string> lines = SplitResultLines(invokeData());
    if (Results.empty())
        Results = std::move(lines);
    else
        Results.insert(Results.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

void TRelvane::InvokeToList(std::vector<std::string> &lines)
{
    lines = SplitResultLines(invokeData());
}

std::string TRelvane::InvokeToText()
{
    return InvokeRaw();
}

bool TRelvane::OpenContext(const std::string &name)
{
    setConnected(true);

    // An auxiliary broker on the same connection, so that the caller's Param
    // and Results stay as they are.
    std::unique_ptr<TRelvane> aux(new TRelvane(this, Auxiliary{}));
    aux->m_socket = m_socket;
    aux->m_prefix = m_prefix;
    aux->m_singleConnection = m_singleConnection;
    aux->ShowErrorMsgs = ShowErrorMsgs;
    aux->m_server = m_server;
    aux->ListenerPort = ListenerPort;
    aux->DebugMode = DebugMode;
    aux->IsBackwardCompatibleConnection = IsBackwardCompatibleConnection;
    TZPQWinsock &mine = *m_transport;
    TZPQWinsock &theirs = *aux->m_transport;
    theirs.Prefix = mine.Prefix;
    theirs.SingleConnection = mine.SingleConnection;
    theirs.IsBackwardCompatibleConnection = mine.IsBackwardCompatibleConnection;
    theirs.WatchInstalled = mine.WatchInstalled;
    // A late answer pending on the connection is drained by whichever broker
    // calls next, and one left by the auxiliary call comes back with it.
    theirs.FlushPending = mine.FlushPending;
    struct ReturnFlush {
        TZPQWinsock &mine;
        TZPQWinsock &theirs;
        ~ReturnFlush() { mine.FlushPending = theirs.FlushPending; }
    } returnFlush{mine, theirs};

    aux->RemoteProcedure = "ZPQ CREATE CONTEXT";
    aux->Param[0].Value = EncipherCode(name);
    aux->Param[0].Kind = ParamKind::Literal;
    bool opened = false;
    try {
        opened = aux->InvokeToText() == "1";
        OpenedContext = opened ? name : std::string();
    } catch (const EBrokerError &e) {
        OpenedContext.clear();
        if (!aux->LastErrorText.empty())
            LastErrorText = aux->LastErrorText;
        // The connection is gone for this broker too.
        if (isConnectionFailure(e))
            setConnected(false);
        if (std::string(e.what()).find("does not have access to option") == std::string::npos)
            throw;
        return false;
    }
    if (!aux->LastErrorText.empty())
        LastErrorText = aux->LastErrorText;
    return opened;
}

void TRelvane::KeepAlive()
{
    const bool savedClear = m_clearParameters;
    TParams savedParam(Param);
    const std::string savedProcedure = RemoteProcedure;
    const std::string savedVersion = RpcVersion;
    auto restore = [&] {
        m_clearParameters = savedClear;
        Param.Assign(savedParam);
        RemoteProcedure = savedProcedure;
        RpcVersion = savedVersion;
    };

    RemoteProcedure = KeepAliveProcedure;
    setClearParameters(true);
    RpcVersion = KeepAliveVersion;
    try {
        InvokeToText();
    } catch (const EBrokerError &e) {
        restore();
        if (!OnKeepAliveError)
            throw;
        OnKeepAliveError(*this, e.what());
        return;
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TRelvane::ReadBrokerInfo()
{
    RemoteProcedure = "ZPQ GET BROKER INFO";
    Param.Clear();
    try {
        Invoke();
        if (!Results.empty()) {
            const std::optional<long> seconds = lineNumber(Results[0]);
            if (seconds && *seconds > 14 && *seconds < 4'000'000)
                m_keepAliveTimer->setInterval(static_cast<int>(*seconds * 10 * 45));
        }
    } catch (const EBrokerError &e) {
        showMessage(std::string("A problem was encountered getting Broker information.  ") + e.what());
    }
}

std::string TRelvane::ContextHandleToken() const
{
    if (!Contextor)
        return {};
    return Contextor->ContextItem("user.id.logon.pandreltoken");
}
