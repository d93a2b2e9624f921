// Packing primitives, Translate, connection requests and farewells: exact bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "broker/MessageFormat.h"

using namespace std::string_literals;

namespace {

// Runs f and returns the message of the std::length_error it must throw.
template <typename F> std::string lengthErrorOf(F f)
{
    try {
        f();
    } catch (const std::length_error &e) {
        return e.what();
    }
    ADD_FAILURE() << "no std::length_error thrown";
    return {};
}

} // namespace

TEST(PackTest, SPackPrefixesOneLengthByte)
{
    EXPECT_EQ(SPack(""), "\x00"s);
    EXPECT_EQ(SPack("TCPConnect"), "\x0ATCPConnect"s);
    const std::string max(255, 'x');
    EXPECT_EQ(SPack(max), "\xFF"s + max);
}

TEST(PackTest, SPackOver255BytesRaisesPlainException)
{
    EXPECT_EQ(lengthErrorOf([] { SPack(std::string(256, 'x')); }),
              "In generation of message to server, call to SPack with Length of string of 256 "
              "chars which exceeds max of 255 chars");
}

TEST(PackTest, LPackZeroPadsTheDecimalLength)
{
    EXPECT_EQ(LPack("", 3), "000");
    EXPECT_EQ(LPack("abc", 3), "003abc");
    EXPECT_EQ(LPack("abc", 5), "00003abc");
    const std::string text999(999, 'q');
    EXPECT_EQ(LPack(text999, 3), "999" + text999);
}

TEST(PackTest, LPackOverItsWidthNamesDigitsAndWidth)
{
    EXPECT_EQ(lengthErrorOf([] { LPack(std::string(1000, 'x'), 3); }),
              "In generation of message to server, call to LPack where Length of string of 4 "
              "chars exceeds number of chars for output length (3)");
}

TEST(PackTest, FixedPackPadsAndRefusesOverWidth)
{
    EXPECT_EQ(FixedPack("ZPQ;;;;", 3), "007ZPQ;;;;");
    EXPECT_EQ(FixedPack("#BYE#", 5), "00005#BYE#");
    const std::string text999(999, 'q');
    EXPECT_EQ(FixedPack(text999, 3), "999" + text999);
    EXPECT_EQ(lengthErrorOf([] { FixedPack(std::string(1000, 'x'), 3); }),
              "In generation of message to server, call to FixedPack where Length of string of 4 "
              "chars exceeds number of chars for output length (3)");
    EXPECT_EQ(lengthErrorOf([] { FixedPack(std::string(100000, 'x'), 5); }),
              "In generation of message to server, call to FixedPack where Length of string of 6 "
              "chars exceeds number of chars for output length (5)");
}

TEST(PackTest, VersionPackSendsEmptyAsZero)
{
    EXPECT_EQ(VersionPack("1.108"), "|\x05"
                                    "1.108"s);
    EXPECT_EQ(VersionPack(""), "|\x01"
                               "0"s);
    EXPECT_EQ(VersionPack("0"), "|\x01"
                                "0"s);
    EXPECT_EQ(lengthErrorOf([] { VersionPack(std::string(256, 'v')); }),
              "In generation of message to server, call to VersionPack with Length of string of "
              "256 chars which exceeds max of 255 chars");
}

TEST(ConnectionMessageTest, SingleConnectionConnectRequestForKnownAddressAndHost)
{
    EXPECT_EQ(SingleConnectionConnectRequest("192.168.1.20", "ws01.clinic.example"),
              "[ZPQ]10304\x0ATCPConnect50012192.168.1.20f00010f0019ws01.clinic.examplef\x04"s);
}

TEST(ConnectionMessageTest, CallbackConnectRequestCountsWhatFollows)
{
    EXPECT_EQ(CallbackConnectRequest("10.0.0.5", 50123, "ws01"), "{ZPQ}00043|\x05"
                                                                 "1.108"
                                                                 "00031TCPconnect^10.0.0.5^50123^ws01^"s);
}

TEST(ConnectionMessageTest, Farewells)
{
    EXPECT_EQ(SingleConnectionFarewell(), "[ZPQ]10304\x05#BYE#\x04"s);
    EXPECT_EQ(CallbackFarewell(), "{ZPQ}0001000005#BYE#");
}

TEST(TranslateTest, MapsByFirstOccurrenceAndCopiesTheRest)
{
    struct Case {
        const char *text, *from, *to, *expected;
    };
    const Case cases[] = {
        {"abc", "abc", "xyz", "xyz"},   {"cab", "abc", "xyz", "zxy"},
        {"a-b^", "abc", "xyz", "x-y^"},                              // characters outside the row stay
        {"ab", "aab", "xyz", "xz"},                                  // 'a' maps by its first position
        {"", "abc", "xyz", ""},         {"abc", "abc", "xy", "xyc"}, // no partner position: unchanged
    };
    for (const Case &c : cases)
        EXPECT_EQ(Translate(c.text, c.from, c.to), c.expected) << c.text << " / " << c.from;
}
