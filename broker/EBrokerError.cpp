// The server connection's exception and the names of its error codes.
#include "broker/EBrokerError.h"

#include <array>

EBrokerError::EBrokerError(const std::string &action, int code) : EBrokerError(action, code, BrokerErrorName(code)) {}

EBrokerError::EBrokerError(const std::string &action, int code, const std::string &errorName)
    : EBrokerError(StandardMessage(action, errorName), action, code, errorName)
{
}

EBrokerError::EBrokerError(const std::string &message, const std::string &action, int code,
                           const std::string &errorName)
    : std::runtime_error(message), Action(action), Code(code), ErrorName(errorName)
{
}

std::string EBrokerError::StandardMessage(const std::string &action, const std::string &errorName)
{
    return "Error encountered.\r\nFunction was: " + action + "\r\nError was: " + errorName;
}

std::string BrokerErrorName(int code)
{
    // 10035 to 10071, in order.
    static constexpr std::array<const char *, 37> socketRange = {
        "WSAEWOULDBLOCK",  "WSAEINPROGRESS",  "WSAEALREADY",     "WSAENOTSOCK",        "WSAEDESTADDRREQ",
        "WSAEMSGSIZE",     "WSAEPROTOTYPE",   "WSAENOPROTOOPT",  "WSAEPROTONOSUPPORT", "WSAESOCKTNOSUPPORT",
        "WSAEOPNOTSUPP",   "WSAEPFNOSUPPORT", "WSAEAFNOSUPPORT", "WSAEADDRINUSE",      "WSAEADDRNOTAVAIL",
        "WSAENETDOWN",     "WSAENETUNREACH",  "WSAENETRESET",    "WSAECONNABORTED",    "WSAECONNRESET",
        "WSAENOBUFS",      "WSAEISCONN",      "WSAENOTCONN",     "WSAESHUTDOWN",       "WSAETOOMANYREFS",
        "WSAETIMEDOUT",    "WSAECONNREFUSED", "WSAELOOP",        "WSAENAMETOOLONG",    "WSAEHOSTDOWN",
        "WSAEHOSTUNREACH", "WSAENOTEMPTY",    "WSAEPROCLIM",     "WSAEUSERS",          "WSAEDQUOT",
        "WSAESTALE",       "WSAEREMOTE",
    };
    if (code >= 10035 && code <= 10071)
        return socketRange[code - 10035];

    switch (code) {
    case 10004:
        return "WSAEINTR";
    case 10014:
        return "WSAEFAULT";
    case 10022:
        return "WSAEINVAL";
    case 10024:
        return "WSAEMFILE";
    case 10091:
        return "WSASYSNOTREADY";
    case 10092:
        return "WSAVERNOTSUPPORTED";
    case 10093:
        return "WSANOTINITIALISED";
    case 11001:
        return "WSAHOST_NOT_FOUND";
    case 11002:
        return "WSATRY_AGAIN";
    case 11003:
        return "WSANO_RECOVERY";
    case 11004:
        return "WSANO_DATA";
    case BrokerCodeInsufficientHeap:
        return "Insufficient Heap";
    case BrokerCodeMError:
        return "M Error - Use ^QOVR";
    case BrokerCodeSignonNotCompleted:
        return "Sign-on was not completed.";
    case BrokerCodeConnectionsList:
        return "BrokerConnections list could not be created";
    case BrokerCodeRpcVersionEmpty:
        return "RpcVersion cannot be empty.\rDefault is 0 (zero).";
    case BrokerCodeIncompleteReads:
        return "Server unable to read input data correctly.";
    case BrokerCodeAgentOutOfMemory:
        return "System was out of memory, executable file was corrupt, or relocations were invalid.";
    case BrokerCodeAgentFileNotFound:
        return "File was not found.";
    case BrokerCodeAgentPathNotFound:
        return "Path was not found.";
    case BrokerCodeAgentSharingError:
        return "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error.";
    case BrokerCodeAgentSeparateData:
        return "Library required separate data segments for each task.";
    case BrokerCodeAgentNoMemory:
        return "There was insufficient memory to start the application.";
    case BrokerCodeAgentWindowsVersion:
        return "Windows version was incorrect.";
    case BrokerCodeAgentInvalidExe:
        return "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE "
               "image.";
    case BrokerCodeAgentOtherSystem:
        return "Application was designed for a different operating system.";
    case BrokerCodeNotRegistered:
        return "Remote procedure not registered to application.";
    default:
        return std::to_string(code);
    }
}
