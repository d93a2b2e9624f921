#pragma once
// The two places where the sign-on and the SSH tunnel plug into the broker's
// connect (TRelvane::setConnected(true)), each with a default that tests and
// the program can replace.
//
// Order of a connect: forget the tunnel settings when the target changed;
// start the client agent; BrokerTunnel::ReadSwitches; when the broker's
// UseSecureConnection is not secureNone, BrokerTunnel::Start (the connect goes
// to the address and port it returns); the transport connects; the sign-on
// runs; the broker registers its connection, opens the empty context and is
// connected; when BrokerTunnel::IsRunning, the owner window's caption gets
// " (SSH Secure connection)". Disconnecting, and a connect that fails, end a
// running tunnel with BrokerTunnel::Terminate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "broker/TParams.h"

class TRelvane;

// ---- Sign-on ---------------------------------------------------------------

// Runs once per connect, after the transport has opened the connection and
// before anything else is called. The broker's connecting flag is set, so
// calls made through the broker (Invoke, InvokeToText, ...) go to the open
// connection and do not start another connect. Returns normally when the
// user is signed on. Otherwise it sets broker.LogIn.FailureText and raises
// EBrokerError with code 20004 ("Sign-on was not completed.", empty action);
// the broker then closes the connection and reports the failure (the failure
// text is appended to its LastErrorText).
//
// A successful sign-on ends by reading the user information
// (ReadUserInformation) and the broker information
// (TRelvane::ReadBrokerInfo, which sets the keep-alive interval).
using SignOnProcedure = std::function<void(TRelvane &broker)>;

// Installs the process-wide sign-on (empty: the default) and returns the one
// it replaces.
SignOnProcedure SetSignOnProcedure(SignOnProcedure procedure);

// Runs the sign-on in force on broker.
void RunSignOn(TRelvane &broker);

// The default sign-on: the server is taken to know the user already, so only
// the end of a successful sign-on runs — the user information, then the
// broker information — with the caller's call state saved and restored.
void SignOnAsIdentifiedUser(TRelvane &broker);

// Calls "ZES GET USER INFO" (no parameters) and stores result lines 0 to 8 in
// broker.UserInfo (lines that did not come are emptied). Errors of this call
// are ignored.
void ReadUserInformation(TRelvane &broker);

// Saves what a call through the broker changes — a copy of Param,
// RemoteProcedure, RpcVersion, Results, ClearParameters, ClearResults and
// KernelLogIn — and puts it back when destroyed, whatever happened in
// between. The sign-on runs inside one so that the call that started the
// connect finds its own name and parameters untouched.
class SavedCallState {
public:
    explicit SavedCallState(TRelvane &broker);
    ~SavedCallState();
    SavedCallState(const SavedCallState &) = delete;
    SavedCallState &operator=(const SavedCallState &) = delete;

private:
    TRelvane &m_broker;
    TParams m_param;
    std::string m_remoteProcedure;
    std::string m_rpcVersion;
    std::vector<std::string> m_results;
    bool m_clearParameters;
    bool m_clearResults;
    bool m_kernelLogIn;
};

// ---- SSH tunnel ------------------------------------------------------------

// The tunnel of one broker; the broker creates it on first use (through the
// factory in force) and keeps it for its life.
class BrokerTunnel {
public:
    virtual ~BrokerTunnel() = default;

    // Reads the command line's SSH words into the broker's settings
    // (UseSecureConnection, SSHPort, SSHUser, SSHPassword, SSHHide). Called at
    // every connect.
    virtual void ReadSwitches(TRelvane &broker) = 0;

    // Starts the tunnel program towards the broker's Server and ListenerPort.
    // True with the address and port the broker is to connect to; false when
    // the tunnel could not be started (the connect then stops and the broker
    // stays disconnected, without raising).
    virtual bool Start(TRelvane &broker, std::string &address, int &localPort) = 0;

    // A tunnel program started by Start is running.
    virtual bool IsRunning() const = 0;

    // Ends the running tunnel program (exit code 10); nothing when none runs.
    virtual void Terminate() = 0;
};

using BrokerTunnelFactory = std::function<std::unique_ptr<BrokerTunnel>()>;

// Installs the process-wide factory (empty: the default) and returns the one
// it replaces. Brokers that already made their tunnel keep it.
BrokerTunnelFactory SetBrokerTunnelFactory(BrokerTunnelFactory factory);

// A tunnel from the factory in force. The default has no tunnel programs:
// ReadSwitches does nothing, Start returns false, nothing ever runs.
std::unique_ptr<BrokerTunnel> CreateBrokerTunnel();
