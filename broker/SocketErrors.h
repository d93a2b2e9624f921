#pragma once
// The socket layer's error numbers as the broker reports them: POSIX errno
// values and resolver failures translated to the Windows Sockets numbers the
// broker's messages and codes are written in (ECONNREFUSED -> 10061,
// "WSAECONNREFUSED"). The names themselves come from BrokerErrorName.
#include <string>

// Windows Sockets numbers the transport itself produces.
inline constexpr int WsaEINTR = 10004;      // interrupted (the time-limit watch fired)
inline constexpr int WsaENOTSOCK = 10038;   // not a socket (closed or no handle)
inline constexpr int WsaENETDOWN = 10050;   // first of the numbers that mean the connection is gone
inline constexpr int WsaECONNRESET = 10054; // the peer reset or closed the connection
inline constexpr int WsaESHUTDOWN = 10058;  // last of the numbers that mean the connection is gone
inline constexpr int WsaETIMEDOUT = 10060;  // the time limit passed
inline constexpr int WsaHOST_NOT_FOUND = 11001;

// The Windows Sockets number for errno value err. An errno with no socket
// counterpart keeps its own number (it is then named by its decimal text).
// 0 stays 0.
int WsaErrorFromErrno(int err);

// The Windows Sockets number for a getaddrinfo() result (EAI_NONAME ->
// 11001 "WSAHOST_NOT_FOUND", EAI_AGAIN -> 11002, EAI_FAIL -> 11003, EAI_NODATA
// -> 11004; EAI_SYSTEM maps the errno it left). 0 stays 0.
int WsaErrorFromResolver(int eaiCode, int savedErrno);

// Short name of a Windows Sockets number ("WSAETIMEDOUT"); the decimal text
// for a number without a name.
std::string WsaErrorName(int wsaCode);
