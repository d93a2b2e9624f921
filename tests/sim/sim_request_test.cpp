// The server's request parser and response writer, byte for byte, and
// against the client's own builders and reader.
#include "SimTestSupport.h"

#include "broker/MessageFormat.h"
#include "broker/ResponseReader.h"
#include "broker/TParams.h"
#include "sim/SimRequest.h"
#include "sim/SimResponse.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using sim::ParseRequest;
using sim::ParseStatus;
using sim::RequestKind;
using sim::SimParam;
using sim::SimParamKind;

namespace {

SimParam lit(std::string v)
{
    return SimParam{SimParamKind::Literal, std::move(v), {}};
}

struct ValidCase {
    const char *name;
    std::string bytes;
    RequestKind kind;
    std::string procedure;
    std::vector<SimParam> params;
};

std::vector<ValidCase> validCases()
{
    return {
        {"call without parameters",
         "[ZPQ]11302\x01"s
         "0\x0bZPQ IM HERE54f\x04"s,
         RequestKind::Call,
         "ZPQ IM HERE",
         {SimParam{SimParamKind::Empty, "", {}}}},
        {"literal and empty literal",
         "[ZPQ]11302\x01"s
         "0\x0c"
         "BLIX PATIENT50003101f0000f\x04"s,
         RequestKind::Call,
         "BLIX PATIENT",
         {lit("101"), lit("")}},
        {"reference and stream",
         "[ZPQ]11302\x01"s
         "0\x01X51003DUZf5002abf\x04"s,
         RequestKind::Call,
         "X",
         {SimParam{SimParamKind::Reference, "DUZ", {}}, SimParam{SimParamKind::Stream, "ab", {}}}},
        {"list with an empty value",
         "[ZPQ]11302\x01"s
         "0\x01L520011001at0012001\x01"s
         "f\x04"s,
         RequestKind::Call,
         "L",
         {SimParam{SimParamKind::List, "", {{"1", "a"}, {"2", ""}}}}},
        {"empty list and global",
         "[ZPQ]11302\x01"s
         "0\x01L52000f3001x001yf\x04"s,
         RequestKind::Call,
         "L",
         {SimParam{SimParamKind::List, "", {}}, SimParam{SimParamKind::Global, "", {{"x", "y"}}}}},
        {"version text",
         "[ZPQ]11302\x05"s
         "1.106\x0bZPQ IM HERE54f\x04"s,
         RequestKind::Call,
         "ZPQ IM HERE",
         {SimParam{SimParamKind::Empty, "", {}}}},
        {"connection request",
         "[ZPQ]10304\x0a"s
         "TCPConnect50009127.0.0.1f00010f0008testhostf\x04"s,
         RequestKind::Connect,
         "",
         {}},
        {"farewell", "[ZPQ]10304\x05#BYE#\x04"s, RequestKind::Farewell, "", {}},
        {"callback call",
         "{ZPQ}00051|\x01"s
         "000043007ZPQ;;;;000280BLIX1 LOCK^000110080101^201"s,
         RequestKind::Call,
         "BLIX1 LOCK",
         {lit("101^201")}},
        {"callback connection request",
         "{ZPQ}00048|\x05"s
         "1.10800036TCPconnect^127.0.0.1^40123^testhost^"s,
         RequestKind::Connect,
         "",
         {}},
        {"callback farewell", "{ZPQ}0001000005#BYE#", RequestKind::Farewell, "", {}},
    };
}

} // namespace

TEST(SimRequest, ReadsEveryMessageOfBothProtocols)
{
    for (const ValidCase &c : validCases()) {
        SCOPED_TRACE(c.name);
        const auto r = ParseRequest(c.bytes + "trailing");
        ASSERT_EQ(r.status, ParseStatus::Complete) << r.problem;
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(r.request.kind, c.kind);
        EXPECT_EQ(r.request.name, c.procedure);
        EXPECT_EQ(r.request.params, c.params);
    }
}

TEST(SimRequest, ReadsTheConnectionFields)
{
    const auto single = ParseRequest(validCases()[6].bytes);
    EXPECT_EQ(single.request.protocol, sim::WireProtocol::Single);
    EXPECT_EQ(single.request.clientAddress, "127.0.0.1");
    EXPECT_EQ(single.request.clientPort, "0");
    EXPECT_EQ(single.request.clientHost, "testhost");
    const auto callback = ParseRequest(validCases()[9].bytes);
    EXPECT_EQ(callback.request.protocol, sim::WireProtocol::Callback);
    EXPECT_EQ(callback.request.version, "1.108");
    EXPECT_EQ(callback.request.clientPort, "40123");
    EXPECT_EQ(callback.request.clientHost, "testhost");
}

TEST(SimRequest, EveryStrictPrefixNeedsMore)
{
    for (const ValidCase &c : validCases()) {
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            const auto r = ParseRequest(std::string_view(c.bytes).substr(0, n));
            ASSERT_EQ(r.status, ParseStatus::NeedMore) << c.name << " cut at " << n;
        }
    }
}

TEST(SimRequest, TestBuildersWriteTheSameBytesAsTheTables)
{
    using simtest::TestParam;
    EXPECT_EQ(simtest::SingleCall("BLIX PATIENT", {TestParam::lit("101"), TestParam::lit("")}), validCases()[1].bytes);
    EXPECT_EQ(simtest::SingleCall("L", {TestParam::list({{"1", "a"}, {"2", ""}})}), validCases()[3].bytes);
    EXPECT_EQ(simtest::CallbackCall("BLIX1 LOCK", {TestParam::lit("101^201")}), validCases()[8].bytes);
    EXPECT_EQ(simtest::CallbackConnect("127.0.0.1", 40123, "testhost"), validCases()[9].bytes);
}

TEST(SimRequest, CallbackListBlocksFollowTheBody)
{
    using simtest::TestParam;
    const std::string bytes =
        simtest::CallbackCall("BLIX1 ADDTOP", {TestParam::lit("x"), TestParam::list({{"0", "101"}, {"1", ""}})});
    const auto r = ParseRequest(bytes);
    ASSERT_EQ(r.status, ParseStatus::Complete) << r.problem;
    ASSERT_EQ(r.request.params.size(), 2u);
    EXPECT_EQ(r.request.params[1].kind, SimParamKind::List);
    EXPECT_EQ(r.request.params[1].value, ".x");
    const std::vector<std::pair<std::string, std::string>> entries{{"0", "101"}, {"1", ""}};
    EXPECT_EQ(r.request.params[1].entries, entries);
}

TEST(SimRequest, ABrokenSingleRequestIsSkippedUpToItsEndByte)
{
    const std::string broken = "[ZPQ]11302\x01"s
                               "0\x01X59003abcf\x04"s;
    const std::string next = validCases()[0].bytes;
    const auto waiting = ParseRequest(broken.substr(0, broken.size() - 1));
    EXPECT_EQ(waiting.status, ParseStatus::NeedMore); // its end has not arrived yet
    const auto r = ParseRequest(broken + next);
    ASSERT_EQ(r.status, ParseStatus::Malformed);
    EXPECT_EQ(r.consumed, broken.size());
    const auto after = ParseRequest(next);
    EXPECT_EQ(after.status, ParseStatus::Complete);
}

TEST(SimRequest, RefusesWhatItCannotFrame)
{
    struct Case {
        const char *name;
        std::string bytes;
        ParseStatus status;
    };
    const std::vector<Case> cases = {
        {"no protocol header", "GET / HTTP/1.1\r\n\r\n", ParseStatus::Fatal},
        {"header spelt wrong", "[ZPX]11302", ParseStatus::Fatal},
        {"callback total not digits", "{ZPQ}00a10", ParseStatus::Fatal},
        {"unknown single message type",
         "[ZPQ]19302\x01"s
         "0\x01X54f\x04"s,
         ParseStatus::Malformed},
        {"parameter not closed",
         "[ZPQ]11302\x01"s
         "0\x01X50003abcX\x04"s,
         ParseStatus::Malformed},
        {"count width zero",
         "[ZPQ]11002\x01"s
         "0\x01X54f\x04"s,
         ParseStatus::Malformed},
        {"callback body garbage", "{ZPQ}00005hello", ParseStatus::Malformed},
        {"callback bytes after the call",
         "{ZPQ}00052|\x01"s
         "000043007ZPQ;;;;000280BLIX1 LOCK^000110080101^201x"s,
         ParseStatus::Malformed},
        {"unknown command",
         "[ZPQ]10304\x04"s
         "HELO54f\x04"s,
         ParseStatus::Malformed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseRequest(c.bytes).status, c.status) << c.name;
    // The callback total frames a broken body, so the stream stays in step.
    EXPECT_EQ(ParseRequest("{ZPQ}00005hello{ZPQ}"s).consumed, 15u);
}

TEST(SimRequest, AnOversizedRequestIsFatal)
{
    const std::string big = "[ZPQ]11302\x01"s
                            "0\x01X5"s +
                            std::string(5000, '0');
    EXPECT_EQ(ParseRequest(big, 4096).status, ParseStatus::Fatal);
    EXPECT_EQ(ParseRequest("{ZPQ}99999", 4096).status, ParseStatus::Fatal);
    EXPECT_EQ(ParseRequest(validCases()[0].bytes, 4096).status, ParseStatus::Complete);
}

TEST(SimRequest, ReadsWhatTheClientBuilds)
{
    TParams params;
    params[0].Kind = ParamKind::Literal;
    params[0].Value = "101";
    params[1].Kind = ParamKind::List;
    params[1].Mult.Set("0", "101");
    params[1].Mult.Set("1", "");
    params[1].Mult.Set("\"TEXT\",1,0", "a line ^ with a caret");
    params[3].Kind = ParamKind::Reference; // index 2 stays undefined and is left out
    params[3].Value = "DUZ";
    const std::vector<std::pair<std::string, std::string>> entries{
        {"0", "101"}, {"1", ""}, {"\"TEXT\",1,0", "a line ^ with a caret"}};

    TParams single = params;
    const auto s = ParseRequest(BuildRequest("HOB CREATE RECORD", "0", single, Compatibility::BackwardCompatible));
    ASSERT_EQ(s.status, ParseStatus::Complete) << s.problem;
    EXPECT_EQ(s.request.name, "HOB CREATE RECORD");
    ASSERT_EQ(s.request.params.size(), 3u);
    EXPECT_EQ(s.request.params[0], lit("101"));
    EXPECT_EQ(s.request.params[1].entries, entries);
    EXPECT_EQ(s.request.params[2].kind, SimParamKind::Reference);

    TParams callback = params;
    const auto c = ParseRequest(BuildCallbackRequest("HOB CREATE RECORD", "1.1", callback));
    ASSERT_EQ(c.status, ParseStatus::Complete) << c.problem;
    EXPECT_EQ(c.request.version, "1.1");
    ASSERT_EQ(c.request.params.size(), 3u);
    EXPECT_EQ(c.request.params[1].entries, entries);
    EXPECT_EQ(c.request.params[2].value, "DUZ");

    for (const std::string &bytes : {SingleConnectionConnectRequest("10.1.2.3", "ws1"), SingleConnectionFarewell(),
                                     CallbackConnectRequest("10.1.2.3", 5001, "ws1"), CallbackFarewell()}) {
        const auto r = ParseRequest(bytes);
        EXPECT_EQ(r.status, ParseStatus::Complete) << r.problem;
        EXPECT_EQ(r.consumed, bytes.size());
    }
}

TEST(SimResponse, WritesSegmentsDataAndEndByte)
{
    EXPECT_EQ(sim::WriteResponse("", "", "accept"), "\x00\x00"s
                                                    "accept\x04"s);
    EXPECT_EQ(sim::WriteUnreadable(), "\x00\x04U411\x04"s);
    EXPECT_EQ(sim::WriteReply(sim::Reply{{"a", "", "b"}, {}, {}}), "\x00\x00"s
                                                                   "a\r\n\r\nb\x04"s);
    EXPECT_EQ(sim::WriteReply(sim::Reply{{"x\x04"s, "\x00y"s}, {}, {}}), "\x00\x00"s
                                                                         "x \r\n y\x04"s);
    EXPECT_EQ(sim::WriteReply(sim::Reply{{""}, {}, {}}), "\x00\x00\r\n\x04"s);
    EXPECT_EQ(sim::WriteReply(sim::Reply{}), "\x00\x00\x04"s);
    EXPECT_EQ(sim::WriteReply(sim::Reply::refuse("No.")), "\x03No.\x00\x04"s);
    EXPECT_EQ(sim::WriteReply(sim::Reply::error("oops")), "\x00\x00\x18oops\x04"s);
    // Bytes that would end the text early on the client are blanked.
    EXPECT_EQ(sim::WriteResponse("", "",
                                 "a\x04"s
                                 "b\x00"s
                                 "c"),
              "\x00\x00"s
              "a b c\x04"s);
    EXPECT_EQ(sim::WriteResponse(std::string(300, 's'), "", "").size(), 1u + 255u + 1u + 1u);
}

TEST(SimResponse, TheClientReadsWhatTheServerWrites)
{
    const sim::Reply reply{{"101^ANDERSON,MARGARET ROSE", "second line"}, {}, {}};
    const Response r = ReadResponse(sim::WriteReply(reply));
    ASSERT_EQ(r.status, ResponseStatus::Complete);
    EXPECT_EQ(r.security, "");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.data, "101^ANDERSON,MARGARET ROSE\r\nsecond line");
    const Response refused =
        ReadResponse(sim::WriteReply(sim::Reply::refuse("Remote procedure 'X' doesn't exist on the server.")));
    EXPECT_EQ(refused.security, "Remote procedure 'X' doesn't exist on the server.");
}
