// The response reader: segments of every length, data up to the chunk that
// ends in code 4, every split point, truncated input, the data limit, and
// bytes of code 0 in the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "broker/ResponseReader.h"

using namespace std::string_literals;

namespace {

// Security "SEC", error "U411", data of two lines.
const std::string kSecurity = "SEC";
const std::string kError = "U411";
const std::string kData = "line 1\r\nline 2";
const std::string kResponse = "\x03"
                              "SEC"
                              "\x04"
                              "U411"
                              "line 1\r\nline 2"
                              "\x04"s;

void expectParts(const Response &r, const std::string &security, const std::string &error, const std::string &data,
                 std::size_t consumed)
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
    expectParts(ReadResponse("\x01\x04\x00"
                             "accept\x04"s),
                "\x04", "", "accept", 10);
    expectParts(ReadResponse("\x00\x00\x04"s), "", "", "", 3);
    const std::string longSegment(255, 's');
    expectParts(ReadResponse("\xFF"s + longSegment +
                             "\x00"
                             "d\x04"s),
                longSegment, "", "d", 259);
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

TEST(ResponseReaderTest, SegmentLengthsAbove127AreUnsigned)
{
    // Lengths 128 to 255 read as a signed byte would be negative.
    for (const std::size_t length : {127u, 128u, 129u, 200u, 254u, 255u}) {
        SCOPED_TRACE("segment of " + std::to_string(length) + " bytes");
        std::string security(length, 's');
        std::string error(length, 'e');
        security.back() = '\x04'; // a code 4 inside a segment is text
        const std::string both = static_cast<char>(length) + security + static_cast<char>(length) + error + "data\x04";
        expectParts(ReadResponse(both), security, error, "data", both.size());

        // The same response fed one byte at a time.
        ResponseParser parser;
        for (char c : both)
            parser.feed(&c, 1);
        expectParts(parser.take(), security, error, "data", both.size());
    }
}

TEST(ResponseReaderTest, CodeFourInsideAChunkIsDataAndTheChunkEndEndsIt)
{
    // Only a chunk that ends in code 4 ends the data; a code 4 before the
    // chunk's end, and everything after it, is data.
    const std::string twoFrames = "\x00\x00"
                                  "first\x04"
                                  "\x00\x00"
                                  "second\x04"s;
    expectParts(ReadResponse(twoFrames), "", "",
                "first\x04\x00\x00"
                "second"s,
                twoFrames.size());

    ResponseParser parser;
    EXPECT_EQ(parser.feed("\x00\x00"
                          "ab\x04"
                          "cd"s),
              7u);
    EXPECT_FALSE(parser.complete());
    EXPECT_EQ(parser.data(), "ab\x04"
                             "cd"s);
    EXPECT_EQ(parser.feed("ef\x04"), 3u);
    ASSERT_TRUE(parser.complete());
    EXPECT_EQ(parser.feed("more"), 0u); // a complete reader takes nothing
    expectParts(parser.take(), "", "",
                "ab\x04"
                "cdef"s,
                10);

    // Taken apart after the code 4, the first chunk ends the data there.
    EXPECT_EQ(parser.feed("\x00\x00"
                          "ab\x04"s),
              5u);
    EXPECT_TRUE(parser.complete());
    EXPECT_EQ(parser.data(), "ab");
    parser.take(); // and the reader is ready for the next response
    EXPECT_EQ(parser.feed("\x00\x00"
                          "next\x04"s),
              7u);
    expectParts(parser.take(), "", "", "next", 7);

    // A chunk that ends with the segments leaves the data to the next one.
    EXPECT_EQ(parser.feed("\x01\x04\x00"s), 3u);
    EXPECT_TRUE(parser.segmentsRead());
    EXPECT_FALSE(parser.complete());
    parser.feed("\x04");
    expectParts(parser.take(), "\x04", "", "", 4);
}

TEST(ResponseReaderTest, DataPastTheLimitEndsAsTooLarge)
{
    EXPECT_EQ(ResponseParser().dataLimit(), ResponseParser::NoLimit);

    struct Case {
        const char *what;
        std::vector<std::string> chunks;
        ResponseStatus status;
    };
    const Case cases[] = {
        {"exactly the limit",
         {"\x00\x00"
          "0123456789\x04"s},
         ResponseStatus::Complete},
        {"limit reached over chunks",
         {"\x00\x00"
          "01234"s,
          "56789", "\x04"},
         ResponseStatus::Complete},
        {"one byte more, end byte and all",
         {"\x00\x00"
          "0123456789a\x04"s},
         ResponseStatus::TooLarge},
        {"no end in sight",
         {"\x00\x00"
          "0123456"s,
          "789ab"},
         ResponseStatus::TooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResponseParser parser;
        parser.setDataLimit(10);
        for (const std::string &chunk : c.chunks)
            parser.feed(chunk);
        EXPECT_EQ(parser.tooLarge(), c.status == ResponseStatus::TooLarge);
        EXPECT_TRUE(parser.done());
        if (parser.tooLarge()) {
            EXPECT_EQ(parser.data(), "");       // nothing more is held
            EXPECT_EQ(parser.feed("\x04"), 0u); // nor taken
        }
        const Response r = parser.take();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(parser.dataLimit(), 10u); // the limit outlives the response
    }
}

TEST(ResponseReaderTest, ByteOfCodeZeroInDataIsKept)
{
    // Code 0 neither ends the data nor cuts it short; only code 4 ends it.
    const Response r = ReadResponse("\x00\x00"
                                    "ab\x00"
                                    "cd\x04"s);
    expectParts(r, "", "",
                "ab\x00"
                "cd"s,
                8);
    EXPECT_EQ(r.data.size(), 5u);
}

TEST(ResponseReaderTest, MError)
{
    expectParts(ReadResponse("\x00\x00\x18"
                             "M ERROR=UNDEF\x04"s),
                "", "", "\x18M ERROR=UNDEF", 17);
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

TEST(ResponseReaderTest, DataRoomDoublesWhileSmallThenTakesTheReservesAtOnce)
{
    constexpr std::size_t k64 = DataRoomDoublingEnd;
    struct Case {
        std::size_t capacity, need, limit, room;
    };
    const Case cases[] = {
        {15, 100, ResponseParser::NoLimit, 200},
        {15, 32767, ResponseParser::NoLimit, 65534},
        {20000, 32767, ResponseParser::NoLimit, 65534},
        {k64 - 2, k64 - 1, ResponseParser::NoLimit, 2 * k64 - 2},
        {65534, 98301, ResponseParser::NoLimit, DataRoomFirstReserve},
        {65534, DataRoomFirstReserve, ResponseParser::NoLimit, DataRoomFirstReserve},
        {DataRoomFirstReserve, DataRoomFirstReserve + 1, ResponseParser::NoLimit, DataRoomReserve},
        {65534, DataRoomReserve, ResponseParser::NoLimit, DataRoomReserve},
        {DataRoomReserve, DataRoomReserve + 1, ResponseParser::NoLimit, 2 * DataRoomReserve + 2},
        // A limit caps the room while the data is within it ...
        {65534, 98301, 1 << 20, 1 << 20},
        {15, 100, 150, 150},
        // ... and never cuts it below what is needed.
        {15, 100, 50, 100},
        {65534, 98301, 80000, 98301},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " " + std::to_string(c.need) + " " + std::to_string(c.limit));
        EXPECT_EQ(GrownDataRoom(c.capacity, c.need, c.limit), c.room);
    }
}

TEST(ResponseReaderTest, LargeResultIsCopiedAlongOnlyWhileSmall)
{
    // Data read in transport-sized chunks: every move of the data's room
    // copies what was read so far. Only the small start and the first
    // reserve may move.
    const std::string data(20'000'000, 'y');
    const std::string response = "\x00\x00"s + data + "\x04";
    ResponseParser parser;
    constexpr std::size_t chunk = 32767;
    const char *room = parser.data().data();
    std::size_t moves = 0, copied = 0;
    for (std::size_t pos = 0; pos < response.size(); pos += chunk) {
        const std::size_t before = parser.data().size();
        parser.feed(std::string_view(response).substr(pos, chunk));
        if (parser.data().data() != room) {
            ++moves;
            copied += before;
            room = parser.data().data();
        }
    }
    ASSERT_TRUE(parser.complete());
    EXPECT_EQ(parser.data().size(), data.size());
    // Doubling rooms below 2 x DataRoomDoublingEnd, then the two reserves:
    // what moved along is the first reserve and under 4 x DataRoomDoublingEnd
    // more (doubling all the way would copy about 20 MB here).
    EXPECT_LE(moves, 5u);
    EXPECT_GE(copied, DataRoomFirstReserve);
    EXPECT_LT(copied, DataRoomFirstReserve + 4 * DataRoomDoublingEnd);
    EXPECT_EQ(parser.data().capacity(), DataRoomReserve);
}

TEST(ResponseReaderTest, DataLimitBoundsTheRoom)
{
    ResponseParser parser;
    parser.setDataLimit(300'000);
    parser.feed("\x00\x00"s + std::string(200'000, 'z'));
    EXPECT_EQ(parser.data().size(), 200'000u);
    EXPECT_LE(parser.data().capacity(), 300'000u);
}
