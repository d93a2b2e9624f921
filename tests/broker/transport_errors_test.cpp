// Socket errors as the broker reports them, and RaiseNetError's rules.
#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

#include "broker/EBrokerError.h"
#include "broker/SocketErrors.h"
#include "broker/TZPQWinsock.h"

namespace {

// Two lookups are chained for each row: errno to number, then number to name. The mapping is not
// one to one: EBADF and ENOTSOCK both give 10038, EPIPE and ECONNRESET both give 10054, so the
// errno cannot be recovered from the code.
TEST(TransportErrors, ErrnoValuesBecomeWindowsSocketsNumbersAndNames)
{
    struct Case {
        int err;
        int code;
        const char *name;
    };
    const Case cases[] = {
        {EINTR, 10004, "WSAEINTR"},
        {EINVAL, 10022, "WSAEINVAL"},
        {EAGAIN, 10035, "WSAEWOULDBLOCK"},
        {EINPROGRESS, 10036, "WSAEINPROGRESS"},
        {ENOTSOCK, 10038, "WSAENOTSOCK"},
        {EBADF, 10038, "WSAENOTSOCK"},
        {EADDRINUSE, 10048, "WSAEADDRINUSE"},
        {ENETDOWN, 10050, "WSAENETDOWN"},
        {ENETUNREACH, 10051, "WSAENETUNREACH"},
        {ECONNABORTED, 10053, "WSAECONNABORTED"},
        {ECONNRESET, 10054, "WSAECONNRESET"},
        {EPIPE, 10054, "WSAECONNRESET"},
        {ENOTCONN, 10057, "WSAENOTCONN"},
        {ESHUTDOWN, 10058, "WSAESHUTDOWN"},
        {ETIMEDOUT, 10060, "WSAETIMEDOUT"},
        {ECONNREFUSED, 10061, "WSAECONNREFUSED"},
        {EHOSTUNREACH, 10065, "WSAEHOSTUNREACH"},
        {EREMOTE, 10071, "WSAEREMOTE"},
        {ENOENT, ENOENT, "2"}, // no socket counterpart: its own number
        {0, 0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WsaErrorFromErrno(c.err), c.code);
        EXPECT_EQ(WsaErrorName(WsaErrorFromErrno(c.err)), c.name);
    }
}

TEST(TransportErrors, ResolverFailuresBecomeHostErrors)
{
    EXPECT_EQ(WsaErrorName(WsaErrorFromResolver(EAI_NONAME, 0)), "WSAHOST_NOT_FOUND");
    EXPECT_EQ(WsaErrorName(WsaErrorFromResolver(EAI_AGAIN, 0)), "WSATRY_AGAIN");
    EXPECT_EQ(WsaErrorName(WsaErrorFromResolver(EAI_FAIL, 0)), "WSANO_RECOVERY");
    // EAI_SYSTEM means the cause is in errno, so here the second argument decides: ECONNREFUSED
    // comes out as 10061, as in the errno table.
    EXPECT_EQ(WsaErrorFromResolver(EAI_SYSTEM, ECONNREFUSED), 10061);
    EXPECT_EQ(WsaErrorFromResolver(0, 0), 0);
}

TEST(TransportErrors, RaiseNetErrorNamesTheStepAndFlagsInterruptions)
{
    struct Case {
        int code;
        bool flush;
        const char *name;
    };
    // Of these rows only 10004 and 10060 leave a flush pending; a reset or a server error does
    // not. A code without a known name, 12345, is named by its own digits.
    const Case cases[] = {
        {10004, true, "WSAEINTR"},
        {10060, true, "WSAETIMEDOUT"},
        {10054, false, "WSAECONNRESET"},
        {20002, false, "M Error - Use ^QOVR"},
        {20201, false, "Remote procedure not registered to application."},
        {12345, false, "12345"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // A new transport for each row keeps FlushPending from carrying over: 10060 sets it, and
        // the 10054 row right after expects it false.
        TZPQWinsock transport;
        try {
            transport.RaiseNetError("recv", c.code);
        } catch (const EBrokerError &e) {
            EXPECT_EQ(e.Action, "recv");
            EXPECT_EQ(e.Code, c.code);
            EXPECT_EQ(e.ErrorName, c.name);
            EXPECT_EQ(std::string(e.what()),
                      std::string("Error encountered.\r\nFunction was: recv\r\nError was: ") + c.name);
        }
        EXPECT_EQ(transport.FlushPending, c.flush);
    }
}

TEST(TransportErrors, CodeZeroAfterTheLimitIsATimeOut)
{
    TransportTiming &timing = SharedTransportTiming();
    // The timing is shared beyond this transport, so it is copied here and written back at the
    // end. The checks between are EXPECT because a failed ASSERT would return before the restore
    // and leave the changed limit to later tests.
    const TransportTiming saved = timing;
    TZPQWinsock transport;

    timing.TimingActive = true;
    timing.CallTimeLimit = 30;
    // With 31 seconds gone of a limit of 30, the exchange is past its limit without any waiting,
    // and the -5 passed in is replaced by 10060.
    timing.ExchangeStart = std::chrono::steady_clock::now() - std::chrono::seconds(31);
    try {
        transport.RaiseNetError("recv", -5);
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, 10060);
    }
    EXPECT_TRUE(transport.FlushPending);

    // Within the limit the code is the socket layer's last error (none here).
    transport.FlushPending = false;
    timing.ExchangeStart = std::chrono::steady_clock::now();
    try {
        transport.RaiseNetError("send", 0);
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Code, 0);
        EXPECT_EQ(e.ErrorName, "0");
    }
    EXPECT_FALSE(transport.FlushPending);
    timing = saved;
}

TEST(TransportErrors, LimitIsCallTimeLimitSecondsOrFiftyMilliseconds)
{
    // A local object, so nothing needs restoring. Zero and negative limits both fall back to 50
    // ms.
    TransportTiming timing;
    timing.CallTimeLimit = 30;
    EXPECT_EQ(timing.Limit(), std::chrono::seconds(30));
    timing.CallTimeLimit = 0;
    EXPECT_EQ(timing.Limit(), std::chrono::milliseconds(50));
    timing.CallTimeLimit = -3;
    EXPECT_EQ(timing.Limit(), std::chrono::milliseconds(50));
}

} // namespace
