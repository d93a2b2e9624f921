// One request and its response: fragmented and malformed answers, the
// "U411" resend, the time limit and the flush of a late answer, M errors,
// the cursor.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <chrono>

#include "broker/EBrokerError.h"
#include "broker/TZPQWinsock.h"
#include "support/ScriptedListener.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Connects a new transport to a new listener for each test. A test queues answers under a call
// name with server.answer, then runs call() or callFailure(); answers queued under one name are
// used up in the order they were queued. The limits come first among the members, so they are in
// force before the connection is made and are destroyed last.
class TransportExchange : public ::testing::Test {
protected:
    ShortTimeLimits limits; // one second of limit lasts 20 ms
    ScriptedListener server;
    TZPQWinsock transport;
    TParams params;
    int handle = 0;

    void SetUp() override
    {
        handle = transport.Connect(false, "127.0.0.1", server.port());
        // A failed ASSERT here makes the framework skip the test body but still run TearDown,
        // which is why TearDown looks at Connected first.
        ASSERT_GT(handle, 2);
    }
    void TearDown() override
    {
        if (transport.Connected)
            transport.Disconnect(handle);
    }

    // The limit counts in shortened units of 20 ms, so the default of 30 allows about 600 ms of
    // real time.
    ServerReply call(const std::string &name = "TEST ECHO", int limit = 30)
    {
        return transport.CallServer(handle, name, params, "0", limit);
    }

    // The error a call raises; fails the test when it does not raise.
    EBrokerError callFailure(const std::string &name = "TEST ECHO", int limit = 30)
    {
        try {
            call(name, limit);
        } catch (const EBrokerError &e) {
            return e;
        }
        // ADD_FAILURE does not stop the test, so a value still has to be returned; its empty
        // action and code 0 may then fail the caller's checks too.
        ADD_FAILURE() << "the call did not fail";
        return EBrokerError("", 0);
    }
};

TEST_F(TransportExchange, ResponseInSingleBytesWithTheEndByteAlone)
{
    ListenerReply reply = ScriptedListener::Result("first\r\nsecond", "", "");
    reply.singleBytes = true;
    server.answer("TEST ECHO", reply);
    const ServerReply got = call();
    EXPECT_EQ(got.data, "first\r\nsecond");
    EXPECT_EQ(got.security, "");
}

// Result takes data, security, error, but on the wire the two segments come first, each behind its
// length byte, and the data follows. Text in the segments does not make the call raise: it is
// returned in the reply and also kept on the transport.
TEST_F(TransportExchange, SegmentsAreReturnedApart)
{
    ListenerReply reply = ScriptedListener::Result("data", "not allowed", "oops");
    reply.singleBytes = true;
    server.answer("TEST ECHO", reply);
    const ServerReply got = call();
    EXPECT_EQ(got.data, "data");
    EXPECT_EQ(got.security, "not allowed");
    EXPECT_EQ(got.error, "oops");
    EXPECT_EQ(transport.SecurityText, "not allowed");
    EXPECT_EQ(transport.ErrorText, "oops");
}

TEST_F(TransportExchange, SegmentsOf128To255BytesArriveWhole)
{
    // A length byte above 127 read as signed would be negative.
    for (const std::size_t length : {128u, 129u, 200u, 255u}) {
        SCOPED_TRACE("segments of " + std::to_string(length) + " bytes");
        const std::string security(length, 's');
        const std::string error(length, 'e');
        server.answer("TEST ECHO", ScriptedListener::Result("data", security, error));
        const ServerReply got = call();
        EXPECT_EQ(got.security, security);
        EXPECT_EQ(got.error, error);
        EXPECT_EQ(got.data, "data");
    }
    // The security segment alone above 127, the error segment empty.
    server.answer("TEST ECHO", ScriptedListener::Result("after", std::string(130, 'x')));
    const ServerReply got = call();
    EXPECT_EQ(got.security, std::string(130, 'x'));
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.data, "after");
}

TEST_F(TransportExchange, CodeFourInsideAChunkStaysInTheData)
{
    // One send: the code 4 after "abc" is not the last byte of what arrives,
    // so it and what follows it are data, up to the final code 4.
    ListenerReply reply;
    // Two zero length bytes (both segments empty), "abc", code 4, "def", code 4: 2 + 3 + 1 + 3 + 1
    // = 10. The size is given because a plain literal would end at the first zero byte. The
    // literal is split because d, e and f are hex digits and would be read as part of the \x04
    // escape.
    reply.bytes = std::string("\x00\x00"
                              "abc\x04"
                              "def\x04",
                              10);
    server.answer("TEST ECHO", reply);
    EXPECT_EQ(call().data, std::string("abc\x04"
                                       "def",
                                       7));
    // Nothing was left behind to be taken for the next answer.
    server.answer("TEST ECHO", ScriptedListener::Result("next answer"));
    EXPECT_EQ(call().data, "next answer");
}

TEST_F(TransportExchange, LengthByteGetsASecondReadAfterOneHundredMilliseconds)
{
    // The answer comes after the limit (1 unit: 20 ms) but within the second
    // read 100 ms later.
    ListenerReply slow = ScriptedListener::Result("second read");
    slow.delay = 50ms;
    server.answer("TEST ECHO", slow);
    EXPECT_EQ(call("TEST ECHO", 1).data, "second read");
    // An answer caught by the second read counts as a success, so nothing is left to drain.
    EXPECT_FALSE(transport.FlushPending);
}

TEST_F(TransportExchange, LargeResultArrivesWhole)
{
    std::string big(3'000'000, 'x');
    // A letter that changes every 1000 bytes makes a lost or swapped block show up: byte 0 is 'a',
    // byte 1000 is 'b', and the cycle starts again at byte 26000.
    for (std::size_t i = 0; i < big.size(); i += 1000)
        big[i] = static_cast<char>('a' + (i / 1000) % 26);
    server.answer("TEST ECHO", ScriptedListener::Result(big));
    EXPECT_EQ(call().data, big);
}

TEST_F(TransportExchange, U411IsResentUpToFourTimes)
{
    // The last argument is how many times the answer is given. Three U411 answers use up three
    // sends, and the fourth gets the result.
    server.answer("TEST ECHO", ScriptedListener::Result("", "", "U411"), 3);
    server.answer("TEST ECHO", ScriptedListener::Result("read at last"));
    EXPECT_EQ(call().data, "read at last");
    const auto sends = server.requestsNamed("TEST ECHO");
    ASSERT_EQ(sends.size(), 4u);
    // A resend has to repeat the request byte for byte.
    for (const auto &s : sends)
        EXPECT_EQ(s.bytes, sends[0].bytes);

    server.answer("TEST ECHO", ScriptedListener::Result("", "", "U411"), 4);
    const EBrokerError e = callFailure();
    EXPECT_EQ(e.Action, "Repeated Incomplete Reads on the server");
    EXPECT_EQ(e.Code, BrokerCodeIncompleteReads);
    EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: Repeated Incomplete Reads on the "
                           "server\r\nError was: Server unable to read input data correctly.");
    // The listener's record covers both calls: 4 sends from the first and 4 from the second. A
    // ninth would mean that the transport tried a fifth time before giving up.
    EXPECT_EQ(server.requestsNamed("TEST ECHO").size(), 8u);
}

TEST_F(TransportExchange, MErrorRaisesTheServerText)
{
    // A leading code 24 (\x18) in the data marks an M error. The text after it, without the mark,
    // becomes the action of the exception.
    server.answer("TEST ECHO", ScriptedListener::Result("\x18M  ERROR=UNDEF^ZZ,U6,-%YDB"));
    const EBrokerError e = callFailure();
    EXPECT_EQ(e.Action, "M  ERROR=UNDEF^ZZ,U6,-%YDB");
    EXPECT_EQ(e.Code, BrokerCodeMError);
    EXPECT_EQ(e.ErrorName, "M Error - Use ^QOVR");
    EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: M  ERROR=UNDEF^ZZ,U6,-%YDB\r\n"
                           "Error was: M Error - Use ^QOVR");
    EXPECT_FALSE(transport.FlushPending);
    // The connection is still good.
    server.answer("TEST ECHO", ScriptedListener::Result("fine"));
    EXPECT_EQ(call().data, "fine");
}

TEST_F(TransportExchange, TimeOutSetsFlushAndTheNextCallDrainsTheLateAnswer)
{
    ListenerReply late = ScriptedListener::Result("late answer");
    late.hold = true;
    server.answer("TEST ECHO", late);
    // Queued behind the held answer. If the next call did not drain first, it would return "late
    // answer" as its own result.
    server.answer("TEST ECHO", ScriptedListener::Result("own answer"));

    const auto started = Clock::now();
    const EBrokerError e = callFailure("TEST ECHO", 5); // 5 units: 100 ms
    EXPECT_GE(Clock::now() - started, 100ms);
    EXPECT_EQ(e.Action, "recv");
    EXPECT_EQ(e.Code, 10060);
    EXPECT_EQ(e.ErrorName, "WSAETIMEDOUT");
    EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: recv\r\nError was: WSAETIMEDOUT");
    EXPECT_TRUE(transport.FlushPending);
    // A time-out leaves the connection open; only the pending flush tells the next call that old
    // bytes may still come.
    EXPECT_TRUE(transport.Connected);

    server.releaseHeld();
    // The late bytes must be sent before the next call starts, or its drain could finish before
    // they arrive and they would be read as the new answer.
    ASSERT_TRUE(server.waitUntilSent());
    EXPECT_EQ(call().data, "own answer");
    EXPECT_FALSE(transport.FlushPending);
}

TEST_F(TransportExchange, TimeOutDuringTheDataAlsoFlushes)
{
    // The answer stops half way; the rest comes after the time-out.
    ListenerReply halting = ScriptedListener::Result("first half, second half");
    // Twelve is more than the two length bytes of the empty segments, so the stop falls inside the
    // data and it is the data read that times out.
    halting.holdAfter = 12;
    server.answer("TEST ECHO", halting);
    server.answer("TEST ECHO", ScriptedListener::Result("own answer"));
    const EBrokerError e = callFailure("TEST ECHO", 5);
    EXPECT_EQ(e.Action, "recv");
    EXPECT_EQ(e.Code, 10060);
    ASSERT_TRUE(transport.FlushPending);

    server.releaseHeld();
    ASSERT_TRUE(server.waitUntilSent());
    EXPECT_EQ(call().data, "own answer");
}

TEST_F(TransportExchange, FlushWithNothingToDrainEndsAfterAboutFiftyMilliseconds)
{
    server.answer("TEST ECHO", ScriptedListener::Result("proceeds"));
    // Set by hand, with no earlier time-out, so the drain finds nothing and has to end by its own
    // short wait.
    transport.FlushPending = true;
    const auto started = Clock::now();
    EXPECT_EQ(call().data, "proceeds");
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 50ms);
    EXPECT_LT(took, 2s);
    EXPECT_FALSE(transport.FlushPending);
    // The drain did not disturb the limit of the call itself.
    EXPECT_EQ(SharedTransportTiming().CallTimeLimit, 30);
}

TEST_F(TransportExchange, CloseAtAnyByteIsAnErrorNeverAHang)
{
    const std::string frame = ScriptedListener::Frame("data", "sec", "er");
    // Length byte, "sec", length byte, "er": 7 bytes. Closing after 0 to 6 bytes breaks a segment
    // read and is reported as a reset in "recv"; from 7 on the segments are complete and the data
    // loop reports "connection lost". The full frame is left out of the loop, since it would be a
    // valid answer.
    const std::size_t segmentBytes = 1 + 3 + 1 + 2;
    for (std::size_t cut = 0; cut < frame.size(); ++cut) {
        SCOPED_TRACE("closed after " + std::to_string(cut) + " bytes");
        // The first round uses the connection from SetUp; later rounds need a new one because each
        // round ends by disconnecting.
        if (!transport.Connected)
            handle = transport.Connect(false, "127.0.0.1", server.port());
        ListenerReply reply;
        reply.bytes = frame;
        reply.closeAfter = cut;
        server.answer("TEST ECHO", reply);
        const EBrokerError e = callFailure();
        if (cut < segmentBytes) {
            EXPECT_EQ(e.Action, "recv");
            EXPECT_EQ(e.ErrorName, "WSAECONNRESET");
        } else {
            EXPECT_EQ(e.Action, "connection lost");
        }
        transport.Disconnect(handle);
    }
}

TEST_F(TransportExchange, MalformedAnswersEndInAnErrorWithinTheLimit)
{
    struct Case {
        const char *what;
        std::string bytes;
        bool closes;
        const char *action;
        int code;
    };
    // In the first row \x20 announces 32 bytes but 5 follow, and in the second \xff announces 255
    // but 9 follow; the connection stays open, so only the limit ends the wait. In the third both
    // segments are empty and the data never ends. In the last the error segment announces 9 bytes,
    // 3 arrive, and the close is a reset.
    const Case cases[] = {
        {"segment longer than what arrives", std::string("\x20short", 6), false, "recv", 10060},
        {"garbage without an end byte", std::string("\xff\xfe\x01garbage", 10), false, "recv", 10060},
        {"garbage then close", std::string("\x00\x00garbage", 9), true, "connection lost", 0},
        {"second segment cut by close",
         std::string("\x00\x09"
                     "abc",
                     5),
         true, "recv", 10054},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!transport.Connected)
            handle = transport.Connect(false, "127.0.0.1", server.port());
        ListenerReply reply;
        reply.bytes = c.bytes;
        if (c.closes)
            reply.closeAfter = c.bytes.size();
        server.answer("TEST ECHO", reply);
        const auto started = Clock::now();
        // Five units are about 100 ms, so the two-second bound leaves ample room for a slow
        // machine while still catching a hang.
        const EBrokerError e = callFailure("TEST ECHO", 5);
        EXPECT_LT(Clock::now() - started, 2s);
        EXPECT_EQ(e.Action, c.action);
        EXPECT_EQ(e.Code, c.code);
        transport.Disconnect(handle);
    }
}

TEST(TransportDebugMode, DataPastTheLimitEndsTheCallWithoutLimit)
{
    EXPECT_EQ(DefaultDebugReplyLimit, std::size_t(256) * 1024 * 1024);
    EXPECT_EQ(TZPQWinsock().DebugReplyLimit, DefaultDebugReplyLimit);

    ScriptedListener server;
    TZPQWinsock transport;
    transport.DebugReplyLimit = 1000;
    TParams params;
    // Two empty segments and 1000 bytes of data. The limit counts the data alone and is inclusive:
    // 1000 bytes pass, 1001 do not.
    const std::string atLimit = std::string(2, '\0') + std::string(1000, 'x');
    const std::string pastLimit = atLimit + "y";

    // Outside debug mode the limit does not apply.
    int handle = transport.Connect(false, "127.0.0.1", server.port());
    ASSERT_GT(handle, 2);
    ListenerReply whole;
    whole.bytes = pastLimit + "\x04";
    server.answer("TEST ECHO", whole);
    EXPECT_EQ(transport.CallServer(handle, "TEST ECHO", params, "0", 30).data.size(), 1001u);
    transport.Disconnect(handle);

    // The first argument turns debug mode on, so the transport has to be connected again for the
    // limit to apply.
    handle = transport.Connect(true, "127.0.0.1", server.port());
    ASSERT_GT(handle, 2);
    ASSERT_FALSE(transport.WatchInstalled);
    ListenerReply fits;
    fits.bytes = atLimit + "\x04";
    server.answer("TEST ECHO", fits);
    EXPECT_EQ(transport.CallServer(handle, "TEST ECHO", params, "0", 30).data, std::string(1000, 'x'));

    // Past the limit, with no end byte in sight: the server then closes, so
    // that a transport without the limit would report the lost connection
    // instead.
    ListenerReply endless;
    endless.bytes = pastLimit;
    endless.closeAfter = pastLimit.size();
    server.answer("TEST ECHO", endless);
    try {
        transport.CallServer(handle, "TEST ECHO", params, "0", 30);
        ADD_FAILURE() << "the call did not fail";
    } catch (const EBrokerError &e) {
        EXPECT_EQ(e.Action, "recv");
        EXPECT_EQ(e.Code, BrokerCodeInsufficientHeap);
        EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: recv\r\nError was: Insufficient Heap");
    }
    // The rest of the oversized answer may still be on its way, so it is treated like a late one
    // and left for a drain.
    EXPECT_TRUE(transport.FlushPending);
    transport.Disconnect(handle);
}

TEST_F(TransportExchange, KeepAliveNeverChangesTheCursor)
{
    // ShowCount is a running total shared by all calls, so only its change from here means
    // anything: none for "ZPQ IM HERE", one for "TEST ECHO".
    const int shownBefore = ScopedWaitCursor::ShowCount();
    EXPECT_EQ(call("ZPQ IM HERE").data, "");
    EXPECT_EQ(ScopedWaitCursor::ShowCount(), shownBefore);
    call("TEST ECHO");
    EXPECT_EQ(ScopedWaitCursor::ShowCount(), shownBefore + 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Not even when it fails: another cursor in force stays as it is.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    ListenerReply drop;
    // Closing before the first byte makes the keep-alive fail, which would expose an error path
    // that resets the cursor.
    drop.closeAfter = 0;
    server.answer("ZPQ IM HERE", drop);
    EXPECT_THROW(call("ZPQ IM HERE"), EBrokerError);
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Override cursors form a stack belonging to the whole application, so the one pushed here
    // must come off again before other tests run.
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(TransportExchange, AFailedCallPutsTheDefaultCursorBack)
{
    // This cursor is set before the call, not by it, and must still be gone afterwards: a failed
    // call clears the override already in force as well as its own.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Split after the escape because the b of "broken" is a hex digit and would be taken into
    // \x18.
    server.answer("TEST ECHO", ScriptedListener::Result("\x18"
                                                        "broken"));
    EXPECT_THROW(call(), EBrokerError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
