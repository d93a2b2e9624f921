// The server connection's exception and the names of its error codes.
#include "broker/EBrokerError.h"

#include <array>

EBrokerError::EBrokerError(const std::string &action, int code)
    : EBrokerError(action, code, BrokerErrorName(code))
{
}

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
        "WSAEWOULDBLOCK",  "WSAEINPROGRESS",     "WSAEALREADY",     "WSAENOTSOCK",
        "WSAEDESTADDRREQ", "WSAEMSGSIZE",        "WSAEPROTOTYPE",   "WSAENOPROTOOPT",
        "WSAEPROTONOSUPPORT", "WSAESOCKTNOSUPPORT", "WSAEOPNOTSUPP", "WSAEPFNOSUPPORT",
        "WSAEAFNOSUPPORT", "WSAEADDRINUSE",      "WSAEADDRNOTAVAIL", "WSAENETDOWN",
        "WSAENETUNREACH",  "WSAENETRESET",       "WSAECONNABORTED", "WSAECONNRESET",
        "WSAENOBUFS",      "WSAEISCONN",         "WSAENOTCONN",     "WSAESHUTDOWN",
        "WSAETOOMANYREFS", "WSAETIMEDOUT",       "WSAECONNREFUSED", "WSAELOOP",
        "WSAENAMETOOLONG", "WSAEHOSTDOWN",       "WSAEHOSTUNREACH", "WSAENOTEMPTY",
        "WSAEPROCLIM",     "WSAEUSERS",          "WSAEDQUOT",       "WSAESTALE",
        "WSAEREMOTE",
    };
    if (code >= 10035 && code <= 10071)
        return socketRange[code - 10035];

    switch (code) {
    case 10004: return "WSAEINTR";
    case 10014: return "WSAEFAULT";
    case 10022: return "WSAEINVAL";
    case 10024: return "WSAEMFILE";
    case 10091: return "WSASYSNOTREADY";
    case 10092: return "WSAVERNOTSUPPORTED";
    case 10093: return "WSANOTINITIALISED";
    case 11001: return "WSAHOST_NOT_FOUND";
    case 11002: return "WSATRY_AGAIN";
    case 11003: return "WSANO_RECOVERY";
    case 11004: return "WSANO_DATA";
    case 20001: return "Insufficient Heap";
    case 20002: return "M Error - Use ^QOVR";
    case 20004: return "Sign-on was not completed.";
    case 20005: return "BrokerConnections list could not be created";
    case 20006: return "RpcVersion cannot be empty.\rDefault is 0 (zero).";
    case 20008: return "Server unable to read input data correctly.";
    case 20100: return "System was out of memory, executable file was corrupt, or relocations were invalid.";
    case 20102: return "File was not found.";
    case 20103: return "Path was not found.";
    case 20105: return "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error.";
    case 20106: return "Library required separate data segments for each task.";
    case 20108: return "There was insufficient memory to start the application.";
    case 20110: return "Windows version was incorrect.";
    case 20111: return "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image.";
    case 20112: return "Application was designed for a different operating system.";
    case 20201: return "Remote procedure not registered to application.";
    default: return std::to_string(code);
    }
}
