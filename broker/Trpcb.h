#pragma once
// TRelvane, the broker component: the server, its listener port, the name and
// parameters of the next remote procedure and the lines of the last result.
// Setting Connected to true opens the connection through the owned
// TZPQWinsock transport, signs the user on (BrokerSeams.h) and starts the
// keep-alive timer; each Invoke sends RemoteProcedure with Param.
//
// Everything runs on the user-interface thread. Failures of a connect or a
// call are EBrokerError: raised (ShowErrorMsgs semRaise), only recorded in
// LastErrorText (semQuiet), or handed to OnCallFailure when that is set.
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "broker/EBrokerError.h"
#include "broker/TParams.h"
#include "broker/TZPQWinsock.h"

class QTimer;
class Contextor;
class BrokerTunnel;

enum TShowErrorMsgs { semRaise, semQuiet };
enum TSecure { secureNone, secureAttachmate, securePlink };
enum TLoginMode { lmAVCodes, lmAppHandle, lmNTToken };

// The broker library's version.
inline constexpr char RelvaneLibraryVersion[] = "ZPQ*1.1*50";
// The settings key the broker reads at creation (local-machine root).
inline constexpr char BrokerSettingsKey[] = "Software\\Pandrel\\Broker";
// The keep-alive call and the version text it is sent with.
inline constexpr char KeepAliveProcedure[] = "ZPQ IM HERE";
inline constexpr char KeepAliveVersion[] = "1.106";
inline constexpr int DefaultKeepAliveInterval = 81000; // milliseconds
// Marks the owner window's caption while an SSH tunnel runs.
inline constexpr char SecureConnectionCaption[] = " (SSH Secure connection)";

// Sign-on settings of a broker.
class TPandrelLogin {
public:
    std::string AccessCode;
    std::string VerifyCode;
    TLoginMode Mode = lmAVCodes;
    std::string Division;
    bool PromptDivision = false;

    std::string HandleToken;                // sign-on handle used in lmAppHandle mode
    std::vector<std::string> DivisionLines; // the last division list from the server
    bool HasDivisions = false;
    std::string DUZ;         // user number returned at sign-on
    std::string FailureText; // why the last sign-on failed
    std::string SetupText;   // kept from the sign-on setup result
    bool SetupFlag = false;  // kept from the sign-on setup result

    std::function<void(TPandrelLogin &sender)> OnSignOnFailure;
};

// The signed-on user: the nine lines of the user-information result, in order.
class TPandrelUser {
public:
    static constexpr int LineCount = 9;
    std::array<std::string, LineCount> Lines;

    const std::string &DUZ() const { return Lines[0]; }
    const std::string &Name() const { return Lines[1]; }
    // The division (the number of a division chosen later replaces it).
    const std::string &Division() const { return Lines[3]; }
    // The person identifier; empty when the server sent fewer than nine lines.
    const std::string &PersonId() const { return Lines[8]; }
};

// A result split into lines at every CR, LF or CR LF; a final line break
// makes no empty last line, and an empty result has no lines.
std::vector<std::string> SplitResultLines(const std::string &data);

class TRelvane : public QObject {
    Q_OBJECT
public:
    // Reads "ClearParameters", "ClearResults", "Server" and "ListenerPort"
    // from the local-machine key "Software\Pandrel\Broker", writing each
    // default ("1", "1", "BROKERSERVER", "9200") back when the value is
    // missing or empty (a refused write is ignored), then lets the
    // application process pending events once.
    explicit TRelvane(QObject *owner = nullptr);
    // Disconnects (Connected := false) first.
    ~TRelvane() override;

    // ---- Stored properties
    bool ClearParameters() const { return m_clearParameters; }
    // Setting true also empties Param.
    virtual void setClearParameters(bool value);
    bool ClearResults() const { return m_clearResults; }
    // Setting true also empties Results.
    virtual void setClearResults(bool value);

    bool Connected() const { return m_connected; }
    // true: connects, signs on and starts the keep-alive (nothing while a
    // connect of this broker is under way). false: stops the keep-alive,
    // leaves the shared registry and, when no other broker uses the same
    // connection, disconnects the transport.
    virtual void setConnected(bool value);

    const std::string &Server() const { return m_server; }
    // Changing the server while connected first disconnects; the same name
    // keeps the connection.
    virtual void setServer(const std::string &server);

    bool KernelLogIn() const { return m_kernelLogIn; }
    virtual void setKernelLogIn(bool value);

    bool DebugMode = false;
    int ListenerPort = 9200;
    std::vector<std::string> Results;
    std::string RemoteProcedure;
    std::string RpcVersion = "0";
    TShowErrorMsgs ShowErrorMsgs = semRaise;
    TPandrelLogin LogIn;
    bool IsBackwardCompatibleConnection = true;
    bool OldConnectionOnly = false;
    TSecure UseSecureConnection = secureNone;
    bool SSHHide = false;

    // ---- Public members
    TParams Param;

    int TimeLimit() const { return m_timeLimit; }
    // A new value is stored as the larger of it and 30.
    virtual void SetTimeLimit(int seconds);

    std::string LastErrorText;
    std::string OpenedContext;
    const std::string LibraryVersion = RelvaneLibraryVersion;

    TPandrelUser UserInfo;
    virtual void SetUser(const TPandrelUser &user);

    int Socket() const { return m_socket; }
    bool SingleConnection() const { return m_singleConnection; }
    // Header of the open connection's protocol: "[ZPQ]" or "{ZPQ}".
    const std::string &ConnectionPrefix() const { return m_prefix; }

    std::string AccessVerifyPreset;
    std::string SignonSetupText;
    ::Contextor *Contextor = nullptr; // not owned

    // Tunnel settings (held in memory only; the password never leaves it).
    std::string SSHPort;
    std::string SSHUser;
    std::string SSHPassword;
    std::string TunnelServer; // target of the last tunnel
    int TunnelPort = 0;

    std::function<void(TRelvane &sender)> OnCallFailure;
    std::function<void(TRelvane &sender, const std::string &message)> OnKeepAliveError;

    QTimer *KeepAliveTimer() const { return m_keepAliveTimer; }
    TZPQWinsock &Transport() { return *m_transport; }
    // The broker's tunnel, made on first use by CreateBrokerTunnel().
    BrokerTunnel &Tunnel();

    // A connect of this broker is under way (sign-on running).
    bool Connecting() const { return m_connecting; }

    // ---- Calls
    // Calls and appends the result lines to Results (emptied first when
    // ClearResults is true).
    virtual void Invoke();
    // Calls and replaces lines by the result lines.
    virtual void InvokeToList(std::vector<std::string> &lines);
    // The call itself: connects when needed, sends RemoteProcedure with Param
    // and returns the data. Empties Param afterwards when ClearParameters is
    // true. A non-empty security text fails the call with that text (Action
    // "Error Returned", Code 0); codes 10050 to 10058 and "connection lost"
    // also disconnect the broker, and the next call connects again. With a
    // failure: LastErrorText is set and OnCallFailure called (returns empty),
    // else the failure is raised (semRaise) or dropped (semQuiet).
    virtual std::string InvokeRaw();
    // Calls and returns the whole data unchanged.
    virtual std::string InvokeToText();
    // Opens the named application context on the server through an auxiliary
    // broker on the same connection: true when the server answered "1". A
    // refusal ("does not have access to option") is false, not an error.
    virtual bool OpenContext(const std::string &name);

    // The keep-alive: "ZPQ IM HERE" (version "1.106", no parameters) with the
    // caller's ClearParameters, Param, RemoteProcedure and RpcVersion saved
    // and restored; Results are untouched. A failure goes to OnKeepAliveError
    // when set, otherwise it is raised.
    virtual void KeepAlive();

    // "ZPQ GET BROKER INFO" through Invoke: when line 0 is a number n above
    // 14, the keep-alive interval becomes n * 450 ms. A failure shows "A
    // problem was encountered getting Broker information.  " + its message.
    void ReadBrokerInfo();

    // The handle token of the clinical context ("user.id.logon.pandreltoken"),
    // empty when no Contextor is set or the context has none.
    std::string ContextHandleToken() const;

    // ---- The shared connection registry (process-wide)
    // How many brokers are registered on the connection handle.
    static int BrokersOnConnection(int handle);
    // A connected broker registered for server and port, or nullptr.
    static TRelvane *BrokerForServer(const std::string &server, int port);

private:
    struct Auxiliary {};
    TRelvane(QObject *owner, Auxiliary); // for OpenContext: no settings, no event processing
    void init();
    void readSettings();
    void connectBroker();
    void disconnectBroker();
    void failConnect();
    void startClientAgent();
    void publishUserToContext();
    void registerConnection();
    void leaveRegistry();
    void markCaption();
    void unmarkCaption();
    void terminateTunnel();
    std::string withLoginFailure(const std::string &message) const;
    const std::string &invokeData();

    bool m_clearParameters = true;
    bool m_clearResults = true;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_registered = false;
    bool m_destroying = false; // the owner window may be going too: leave its caption
    bool m_kernelLogIn = true;
    std::string m_server = "BROKERSERVER";
    int m_timeLimit = 30;
    int m_socket = 0;
    bool m_singleConnection = true;
    std::string m_prefix = "[ZPQ]";
    std::string m_registeredServer; // "server:port" under which it registered
    QTimer *m_keepAliveTimer = nullptr;
    std::unique_ptr<TZPQWinsock> m_transport;
    // The last reply; kept so that its room is reused by the next call.
    ServerReply m_reply;
    std::unique_ptr<BrokerTunnel> m_tunnel;
};
