#include "broker/WQNet.h"

#include <QCoreApplication>

#include "broker/BrokerUi.h"
#include "broker/CommandLine.h"
#include "broker/EBrokerError.h"
#include "broker/SignonSequence.h"
#include "broker/Trpcb.h"
#include "common/MessageBox.h"
#include "common/WQFn.h"
#include "common/Win1252.h"

TRelvane *AppBroker = nullptr;
std::string BaseContextName;
std::string ActiveContextName;
std::string LastCallStage = "No RPCs called";
bool LastCallFailed = false;

namespace {
std::function<void()> &terminateApplication()
{
    static std::function<void()> terminate;
    return terminate;
}

void defaultTerminate()
{
    CurrentBrokerUi().TerminateApplication();
}

// The hourglass for the length of a call, whatever way the call ends.
class WaitCursor {
public:
    WaitCursor() : m_shown(CurrentBrokerUi().PushWaitCursor()) {}
    ~WaitCursor()
    {
        if (m_shown)
            CurrentBrokerUi().PopCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};
} // namespace

void EnsureBroker()
{
    if (AppBroker != nullptr)
        return;
    InstallSignOnAndTunnel();
    AppBroker = new TRelvane(QCoreApplication::instance());
    QObject::connect(AppBroker, &QObject::destroyed, [] { AppBroker = nullptr; });
    AppBroker->setKernelLogIn(true);
    AppBroker->LogIn.Mode = lmAppHandle;
    AppBroker->setClearParameters(true);
    AppBroker->setClearResults(true);
    AppBroker->DebugMode = false;
}

ConnectArguments ParseConnectArguments(const QStringList &arguments)
{
    ConnectArguments result;
    for (const QString &argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QStringLiteral("DEBUG"))
            result.debug = true;
        const QString word = Piece(upper, QChar('='), 1);
        if (word == QStringLiteral("S") || word == QStringLiteral("SERVER"))
            result.server = Piece(argument, QChar('='), 2);
        else if (word == QStringLiteral("P") || word == QStringLiteral("PORT"))
            result.port = Piece(argument, QChar('='), 2);
    }
    return result;
}

int PortNumberOrDefault(const QString &portText)
{
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    return ok ? port : 9200;
}

bool ConnectAndSignOn(const std::string &contextName)
{
    const ConnectArguments arguments = ParseConnectArguments(ProgramArguments());
    QString server = arguments.server;
    QString portText = arguments.port;
    if (server.isEmpty() || portText.isEmpty()) {
        if (CurrentBrokerUi().ServerPicker(server, portText) == 2)
            return false;
    }
    const int port = PortNumberOrDefault(portText);
    bool result = false;
    try {
        SetServerAndConnect(UnicodeToWin1252(server), port, arguments.debug);
        result = OpenAppContext(contextName);
        if (result)
            result = AppBroker->Connected();
        AppBroker->SetTimeLimit(300);
    } catch (const EBrokerError &error) {
        result = false;
        // A sign-on that was not completed (cancelled, refused) ends quietly:
        // the user has seen why.
        if (error.Code != BrokerCodeSignonNotCompleted)
            TopmostMessageBox(Win1252ToUnicode(error.Message()), QStringLiteral("Error"), MB_ICONERROR);
    }
    return result;
}

void SetServerAndConnect(const std::string &server, int port, bool debug)
{
    EnsureBroker();
    AppBroker->setServer(server);
    if (port > 0)
        AppBroker->ListenerPort = port;
    AppBroker->DebugMode = debug;
    AppBroker->setConnected(true);
}

bool OpenAppContext(const std::string &contextName)
{
    EnsureBroker();
    if (AppBroker->OpenContext(contextName)) {
        ActiveContextName = contextName;
        if (BaseContextName.empty())
            BaseContextName = contextName;
        return true;
    }
    // A refused context leaves the server without any: the next call in
    // context opens the base context again before it is made.
    ActiveContextName.clear();
    return false;
}

bool RestoreContext(const std::string &contextName)
{
    if (contextName == ActiveContextName)
        return true;
    EnsureBroker();
    if (AppBroker->OpenContext(contextName)) {
        ActiveContextName = contextName;
        return true;
    }
    if (contextName != BaseContextName)
        ActiveContextName = AppBroker->OpenContext(BaseContextName) ? BaseContextName : std::string();
    else
        ActiveContextName.clear();
    return false;
}

void SetParam(const std::string &name, const RpcValues &values)
{
    LastCallStage = name + " (SetParam begin)";
    if (name.empty())
        throw ERpcParamError("No RPC Name");
    EnsureBroker();
    AppBroker->setClearParameters(true);
    AppBroker->Param.Clear();
    AppBroker->RemoteProcedure = name;
    ApplyRpcValues(AppBroker->Param, values);
    LastCallStage = name + " (SetParam end)";
}

void SetListParam(const std::vector<std::string> &lines, int index)
{
    EnsureBroker();
    SetListLines(AppBroker->Param, lines, index);
}

void SetListParam(const QStringList &lines, int index)
{
    std::vector<std::string> bytes;
    bytes.reserve(lines.size());
    for (const QString &line : lines)
        bytes.push_back(UnicodeToWin1252(line));
    SetListParam(bytes, index);
}

void CallBroker()
{
    EnsureBroker();
    const std::string name = AppBroker->RemoteProcedure;
    LastCallStage = name + " (CallBroker begin)";
    LastCallFailed = true;
    ReconnectAfterLoss();
    if (!AppBroker->Connected()) {
        AppBroker->Results.clear();
        return;
    }
    // The record is built before the call: the broker drops its parameters
    // once the call is made.
    CallRecord record = BuildCallRecordHead(name, AppBroker->Param, ActiveContextName, BaseContextName);
    try {
        AppBroker->Invoke();
        LastCallFailed = false;
    } catch (const EBrokerError &error) {
        if (error.Code != BrokerCodeMError)
            throw;
        TopmostMessageBox(QStringLiteral("An error occurred on the server.\r\n\r\n") + Win1252ToUnicode(error.Action),
                          QStringLiteral("Server Error"), MB_OK);
        if (AppBroker != nullptr && !AppBroker->Connected()) {
            if (terminateApplication())
                terminateApplication()();
            else
                defaultTerminate();
        }
    }
    AppendCallRecordResults(record, AppBroker != nullptr ? AppBroker->Results : std::vector<std::string>{});
    AddCallLogRecord(std::move(record));
    LastCallStage = name + " (completed)";
}

void ReconnectAfterLoss()
{
    if (AppBroker == nullptr || AppBroker->Connected() || BaseContextName.empty())
        return;
    // The context was opened on the connection that is gone.
    ActiveContextName.clear();
    AppBroker->setConnected(true);
    if (AppBroker->Connected())
        RestoreContext(BaseContextName);
}

void CallBrokerInContext()
{
    RestoreContext(BaseContextName);
    CallBroker();
}

void CallRpc(const std::string &name, const RpcValues &values)
{
    const WaitCursor cursor;
    SetParam(name, values);
    CallBrokerInContext();
}

std::string CallRpcLine(const std::string &name, const RpcValues &values)
{
    CallRpc(name, values);
    if (AppBroker == nullptr || AppBroker->Results.empty())
        return {};
    return AppBroker->Results.front();
}

void SetTerminateApplication(std::function<void()> terminate)
{
    terminateApplication() = std::move(terminate);
}

void FreeAppBroker()
{
    delete AppBroker;
    AppBroker = nullptr;
    ClearCallLog();
    BaseContextName.clear();
    ActiveContextName.clear();
    LastCallStage = "No RPCs called";
}
