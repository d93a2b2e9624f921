#pragma once
// The program's calling interface to the server: the one broker AppBroker,
// connecting and signing on from the command line, application contexts,
// and the call routines every window uses, with the call log they keep.
//
//   CallRpc("ZQX PATIENT INFO", {PatientDFN, true});   // lines in AppBroker->Results
//   std::string line = CallRpcLine("WQWU HASKEY", {std::string("ZEPROGMODE")});
//
// Calls with list parameters other than "1".."n", or that need the whole
// result as one text, prepare AppBroker themselves; those are not logged.
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "broker/CallLog.h"
#include "broker/RpcValue.h"

class TRelvane;

// The program's broker: created by the first helper that needs it, owned by
// the application, alive until FreeAppBroker.
extern TRelvane *AppBroker;
// The first application context opened, and the one open on the server now.
extern std::string BaseContextName;
extern std::string ActiveContextName;
// Which call and which stage of it the helpers are in (for diagnostics).
extern std::string LastCallStage;
// True when the last CallBroker did not reach the server (no connection) or
// the server raised an error, which CallBroker has shown in "Server Error":
// the caller must not take the call's empty results for success.
extern bool LastCallFailed;

// Creates AppBroker when it does not exist: KernelLogIn true, LogIn.Mode
// lmAppHandle, ClearParameters and ClearResults true, DebugMode false.
void EnsureBroker();

// Connects and signs on with the server and port of the command line (the
// server picker asks when either is missing) and opens contextName. False when
// the user cancelled the picker or the sign-on, or the connection failed (the
// failure is shown, except a sign-on that did not complete).
bool ConnectAndSignOn(const std::string &contextName);

// Server and port from command-line arguments ("S=" / "SERVER=", "P=" /
// "PORT=", "DEBUG"; any case; a later argument wins).
struct ConnectArguments {
    QString server;
    QString port;
    bool debug = false;
};
ConnectArguments ParseConnectArguments(const QStringList &arguments);
// The port text as a number, 9200 when it is none.
int PortNumberOrDefault(const QString &portText);

void SetServerAndConnect(const std::string &server, int port, bool debug);
bool OpenAppContext(const std::string &contextName);
bool RestoreContext(const std::string &contextName);

// Prepares AppBroker for the call: RemoteProcedure := name, Param from the
// typed values (see RpcValue.h). Throws ERpcParamError "No RPC Name" for an
// empty name, and as ApplyRpcValues for a value that cannot be passed.
void SetParam(const std::string &name, const RpcValues &values);
void SetListParam(const std::vector<std::string> &lines, int index);
void SetListParam(const QStringList &lines, int index);

// Makes the call prepared in AppBroker and logs it. A server-side M error
// (code 20002) is shown in "Server Error" and the caller goes on with what
// Results holds; other failures reach the caller. After a lost connection
// the call first connects and signs on again (ReconnectAfterLoss); a broker
// that never connected sends nothing and leaves Results empty.
void CallBroker();
// When the connection the program signed on with is gone (the base context
// was opened on it), connects and signs on again and opens the base context
// on the new connection; a failure to connect reaches the caller. Does
// nothing while connected, or before the first connection.
void ReconnectAfterLoss();
void CallBrokerInContext();

void CallRpc(const std::string &name, const RpcValues &values = {});
std::string CallRpcLine(const std::string &name, const RpcValues &values = {});

// What CallBroker does when the broker lost its connection after an M error:
// ends the program. The start-up replaces it while the event loop has not
// started (quit() does nothing then).
void SetTerminateApplication(std::function<void()> terminate);

// The end of the program: frees AppBroker (which disconnects), the call log
// and the context names.
void FreeAppBroker();
