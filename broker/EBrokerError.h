#pragma once
// The exception of the server connection: the failed step (or the server's
// error text), a numeric code and the code's short name.
#include <stdexcept>
#include <string>

// The broker's own error codes; BrokerErrorName gives their names.
inline constexpr int BrokerCodeInsufficientHeap = 20001;
// An M error in the server (its text is the Action), or a connection request
// answered with anything but "accept".
inline constexpr int BrokerCodeMError = 20002;
inline constexpr int BrokerCodeSignonNotCompleted = 20004;
inline constexpr int BrokerCodeConnectionsList = 20005;
inline constexpr int BrokerCodeRpcVersionEmpty = 20006;
// The server said four times that it did not read the request ("U411").
inline constexpr int BrokerCodeIncompleteReads = 20008;
// The client agent program could not be started: 20100 plus the start-up
// failure's number.
inline constexpr int BrokerCodeAgentOutOfMemory = 20100;
inline constexpr int BrokerCodeAgentFileNotFound = 20102;
inline constexpr int BrokerCodeAgentPathNotFound = 20103;
inline constexpr int BrokerCodeAgentSharingError = 20105;
inline constexpr int BrokerCodeAgentSeparateData = 20106;
inline constexpr int BrokerCodeAgentNoMemory = 20108;
inline constexpr int BrokerCodeAgentWindowsVersion = 20110;
inline constexpr int BrokerCodeAgentInvalidExe = 20111;
inline constexpr int BrokerCodeAgentOtherSystem = 20112;
inline constexpr int BrokerCodeNotRegistered = 20201;

// The status of a connection attempt the server answered with "(connection
// lost)" (0 when it accepted).
inline constexpr int ConnectStatusConnectionLost = 10002;

class EBrokerError : public std::runtime_error {
public:
    // The usual form: the step that failed and its code. ErrorName comes from
    // BrokerErrorName(code) and the message is the standard one
    // (StandardMessage(action, ErrorName)).
    EBrokerError(const std::string &action, int code);

    // Every field given; the message is the standard one.
    EBrokerError(const std::string &action, int code, const std::string &errorName);

    // A message of its own (a server's security text, a broker refusal) with
    // the fields given alongside it.
    EBrokerError(const std::string &message, const std::string &action, int code, const std::string &errorName);

    // "Error encountered." CR LF "Function was: " action CR LF "Error was: " errorName
    static std::string StandardMessage(const std::string &action, const std::string &errorName);

    // The message as the user sees it (same bytes as what()).
    std::string Message() const { return what(); }

    std::string Action;
    int Code = 0;
    std::string ErrorName;
};

// Short name of an error code: the Windows Sockets names of the socket error
// numbers (10004 "WSAEINTR", 10060 "WSAETIMEDOUT", ...), the broker's own
// codes (20001 "Insufficient Heap", 20002 "M Error - Use ^QOVR", ...), and for
// any other code (0 included) its decimal text.
std::string BrokerErrorName(int code);
