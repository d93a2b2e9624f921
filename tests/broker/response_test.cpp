// The response reader: segments, data up to the end byte, every split point,
// truncated input, bytes after the end, and bytes of code 0 in the data.
#include <gtest/gtest.h>

#include <string>

#include "broker/ResponseReader.h"

using namespace std::string_literals;

namespace {

// Security "SEC", error "U411", data of two lines.
const std::string kSecurity = "SEC";
const std::string kError = "U411";
const std::string kData = "line 1\r\nline 2";
const std::string kResponse = "\x03" "SEC" "\x04" "U411" "line 1\r\nline 2" "\x04"s;

void expectParts(const Response &r, const std::string &security, const std::string &error,
                 const std::string &data, std::size_t consumed)
{
    EXPECT_EQ(r.status, ResponseStatus::Complete);
    EXPECT_EQ(r.security, security);
    EXPECT_EQ(r.error, error);
    EXPECT_EQ(r.data, data);
    EXPECT_EQ(r.consumed, consumed);
}

} // namespace

TEST(ResponseReaderTest, WholeResponseAtOnce)
{
    expectParts(ReadResponse(kResponse), kSecurity, kError, kData, kResponse.size());
    // A byte 4 inside a counted segment belongs to the segment.
    expectParts(ReadResponse("\x01\x04\x00" "accept\x04"s), "\x04", "", "accept", 10);
    expectParts(ReadResponse("\x00\x00\x04"s), "", "", "", 3);
    const std::string longSegment(255, 's');
    expectParts(ReadResponse("\xFF"s + longSegment + "\x00" "d\x04"s), longSegment, "", "d", 259);
}

TEST(ResponseReaderTest, EverySplitPointGivesTheSameResponse)
{
    for (std::size_t k = 0; k <= kResponse.size(); ++k) {
        ResponseParser parser;
        const std::size_t first = parser.feed(std::string_view(kResponse).substr(0, k));
        EXPECT_EQ(first, k);
        EXPECT_EQ(parser.complete(), k == kResponse.size()) << "split at " << k;
        parser.feed(std::string_view(kResponse).substr(k));
        ASSERT_TRUE(parser.complete()) << "split at " << k;
        expectParts(parser.take(), kSecurity, kError, kData, kResponse.size());
    }
}

TEST(ResponseReaderTest, OneByteAtATime)
{
    ResponseParser parser;
    for (char c : kResponse) {
        ASSERT_FALSE(parser.complete());
        EXPECT_EQ(parser.feed(&c, 1), 1u);
    }
    expectParts(parser.take(), kSecurity, kError, kData, kResponse.size());
}

TEST(ResponseReaderTest, TruncatedInputNeedsMore)
{
    for (std::size_t k = 0; k < kResponse.size(); ++k) {
        const Response r = ReadResponse(std::string_view(kResponse).substr(0, k));
        EXPECT_EQ(r.status, ResponseStatus::NeedMore) << "prefix of " << k;
        EXPECT_EQ(r.consumed, k);
    }
    // What arrived so far is kept: both segments and part of the data.
    const Response partial = ReadResponse(std::string_view(kResponse).substr(0, 12));
    EXPECT_EQ(partial.security, kSecurity);
    EXPECT_EQ(partial.error, kError);
    EXPECT_EQ(partial.data, "lin");
}

TEST(ResponseReaderTest, BytesAfterTheEndAreNotConsumed)
{
    const std::string twoResponses = "\x00\x00" "first\x04" "\x00\x00" "second\x04"s;
    const Response first = ReadResponse(twoResponses);
    expectParts(first, "", "", "first", 8);

    ResponseParser parser;
    EXPECT_EQ(parser.feed(twoResponses), 8u);
    EXPECT_EQ(parser.feed("more"), 0u); // a complete reader takes nothing
    parser.take();                     // and is ready for the next response
    EXPECT_EQ(parser.feed(std::string_view(twoResponses).substr(8)), 9u);
    expectParts(parser.take(), "", "", "second", 9);
}

TEST(ResponseReaderTest, ByteOfCodeZeroInDataIsKept)
{
    // Code 0 neither ends the data nor cuts it short; only code 4 ends it.
    const Response r = ReadResponse("\x00\x00" "ab\x00" "cd\x04"s);
    expectParts(r, "", "", "ab\x00" "cd"s, 8);
    EXPECT_EQ(r.data.size(), 5u);
}

TEST(ResponseReaderTest, MError)
{
    expectParts(ReadResponse("\x00\x00\x18" "M ERROR=UNDEF\x04"s), "", "", "\x18M ERROR=UNDEF", 17);
}

TEST(ResponseReaderTest, LargeResultInTransportSizedChunks)
{
    std::string data(5'000'000, 'x');
    for (std::size_t i = 0; i < data.size(); i += 80)
        data[i] = '\n';
    const std::string response = "\x00\x00"s + data + "\x04";
    ResponseParser parser;
    constexpr std::size_t chunk = 32767;
    std::size_t total = 0;
    for (std::size_t pos = 0; pos < response.size() && !parser.complete(); pos += chunk)
        total += parser.feed(std::string_view(response).substr(pos, chunk));
    EXPECT_EQ(total, response.size());
    const Response r = parser.take();
    EXPECT_EQ(r.status, ResponseStatus::Complete);
    EXPECT_EQ(r.data, data);
}
