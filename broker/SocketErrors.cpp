// errno and resolver results to Windows Sockets numbers.
#include "broker/SocketErrors.h"

#include <cerrno>
#include <netdb.h>

#include "broker/EBrokerError.h"

namespace {

struct ErrnoMapping {
    int err;
    int wsa;
};

// The one table of the translation. Several errno values share a number where
// the socket layer the messages were written for has only one (EAGAIN and
// EWOULDBLOCK; EPIPE is a reset seen from the sending side).
constexpr ErrnoMapping errnoTable[] = {
    {EINTR, 10004},           {EBADF, 10038},           {EACCES, 10013},        {EFAULT, 10014},
    {EINVAL, 10022},          {EMFILE, 10024},          {ENFILE, 10024},        {EAGAIN, 10035},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
    {ENETUNREACH, 10051},     {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},
    {EPIPE, 10054},           {ENOBUFS, 10055},         {ENOMEM, 10055},        {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},  {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},    {ELOOP, 10062},           {ENAMETOOLONG, 10063},  {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},       {EUSERS, 10068},        {EDQUOT, 10069},
    {ESTALE, 10070},          {EREMOTE, 10071},
};

} // namespace

int WsaErrorFromErrno(int err)
{
    for (const auto &m : errnoTable)
        if (m.err == err)
            return m.wsa;
    return err;
}

int WsaErrorFromResolver(int eaiCode, int savedErrno)
{
    switch (eaiCode) {
    case 0:
        return 0;
    case EAI_NONAME:
        return 11001;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return 11004;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return 11004;
#endif
    case EAI_AGAIN:
        return 11002;
    case EAI_FAIL:
        return 11003;
    case EAI_MEMORY:
        return 10055;
    case EAI_SYSTEM:
        return savedErrno ? WsaErrorFromErrno(savedErrno) : 11003;
    default:
        return 11003;
    }
}

std::string WsaErrorName(int wsaCode)
{
    return BrokerErrorName(wsaCode);
}
