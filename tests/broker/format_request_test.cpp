// Remote procedure call requests of both protocols: exact bytes and the
// changes the builders make to their parameters.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "broker/EBrokerError.h"
#include "broker/MessageFormat.h"
#include "broker/TParams.h"

using namespace std::string_literals;

namespace {

void literal(TParams &p, int i, const std::string &value, ParamKind kind = ParamKind::Literal)
{
    p[i].Value = value;
    p[i].Kind = kind;
}

struct RequestCase {
    const char *label;
    std::function<void(TParams &)> fill;
    std::string section; // everything after the SPacked name, end byte included
};

} // namespace

TEST(BuildRequestTest, ParameterSectionVectors)
{
    const std::string text999(999, 'q');
    const RequestCase cases[] = {
        {"no parameters", [](TParams &) {}, "54f\x04"},
        {"only parameter undefined", [](TParams &p) { p[0]; }, "54f\x04"},
        {"empty literal", [](TParams &p) { literal(p, 0, ""); }, "50000f\x04"},
        {"literal", [](TParams &p) { literal(p, 0, "123"); }, "50003123f\x04"},
        {"literal of 999 bytes", [&](TParams &p) { literal(p, 0, text999); }, "50999" + text999 + "f\x04"},
        {"reference", [](TParams &p) { literal(p, 0, "DUZ", ParamKind::Reference); }, "51003DUZf\x04"},
        {"stream", [](TParams &p) { literal(p, 0, "abc", ParamKind::Stream); }, "55003abcf\x04"},
        {"empty kind", [](TParams &p) { p[0].Kind = ParamKind::Empty; }, "54f\x04"},
        {"list 1=a 2=empty",
         [](TParams &p) {
             p[0].Kind = ParamKind::List;
             p[0].Mult["1"] = "a";
             p[0].Mult["2"] = "";
         },
         "520011001at0012001\x01"
         "f\x04"s},
        {"list without entries", [](TParams &p) { p[0].Kind = ParamKind::List; }, "52000f\x04"},
        {"global",
         [](TParams &p) {
             p[0].Kind = ParamKind::Global;
             p[0].Mult["X"] = "yz";
         },
         "53001X002yzf\x04"},
        {"only index 3 defined", [](TParams &p) { literal(p, 3, "7"); }, "500017f\x04"},
        {"literal, list, reference in index order",
         [](TParams &p) {
             literal(p, 0, "A");
             p[1].Kind = ParamKind::List;
             p[1].Mult["s"] = "v";
             literal(p, 2, "R", ParamKind::Reference);
         },
         "50001Af2001s001vf1001Rf\x04"},
    };
    for (const RequestCase &c : cases) {
        TParams params;
        c.fill(params);
        EXPECT_EQ(BuildRequest("BLIX HCT", "0", params, Compatibility::NotBackwardCompatible), "[ZPQ]11302\x01"
                                                                                               "0\x08"
                                                                                               "BLIX HCT"s +
                                                                                                   c.section)
            << c.label;
    }
}

TEST(BuildRequestTest, VersionAndNameAreSPacked)
{
    TParams params;
    EXPECT_EQ(BuildRequest("ZPQ IM HERE", "1.106", params, Compatibility::BackwardCompatible), "[ZPQ]11302\x05"
                                                                                               "1.106\x0B"
                                                                                               "ZPQ IM HERE54f\x04"s);
}

TEST(BuildRequestTest, EmptyEntryValueIsStoredBackAsByteOne)
{
    TParams params;
    params[0].Kind = ParamKind::List;
    params[0].Mult["1"] = "a";
    params[0].Mult["2"] = "";
    BuildRequest("X", "0", params, Compatibility::NotBackwardCompatible);
    EXPECT_EQ(params[0].Mult.Value("1"), "a");
    EXPECT_EQ(params[0].Mult.Value("2"), "\x01");
}

TEST(BuildRequestTest, WalkingTheParametersFillsEmptySlots)
{
    TParams params;
    literal(params, 3, "7");
    ASSERT_EQ(params.At(1), nullptr);
    BuildRequest("X", "0", params, Compatibility::NotBackwardCompatible);
    ASSERT_EQ(params.Count(), 4);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(params.At(i), nullptr) << i;
        EXPECT_EQ(params.At(i)->Kind, ParamKind::Undefined);
    }
}

TEST(BuildRequestTest, LiteralOver999BytesRaisesLPackMessage)
{
    TParams params;
    literal(params, 0, std::string(1000, 'x'));
    try {
        BuildRequest("X", "0", params, Compatibility::NotBackwardCompatible);
        FAIL() << "no exception";
    } catch (const std::length_error &e) {
        EXPECT_STREQ(e.what(), "In generation of message to server, call to LPack where Length of "
                               "string of 4 chars exceeds number of chars for output length (3)");
    }
}

TEST(BuildRequestTest, BackwardCompatibleConnectionRefusesGlobalEmptyAndStream)
{
    const struct {
        ParamKind kind;
        const char *name;
    } kinds[] = {{ParamKind::Global, "global"}, {ParamKind::Empty, "empty"}, {ParamKind::Stream, "stream"}};
    for (const auto &k : kinds) {
        TParams params;
        literal(params, 0, "ok");
        params[1].Kind = k.kind;
        params[1].Value = "v";
        try {
            BuildRequest("X", "0", params, Compatibility::BackwardCompatible);
            ADD_FAILURE() << k.name << ": no exception";
        } catch (const EBrokerError &e) {
            EXPECT_EQ(e.what(), std::string("Use of ") + k.name +
                                    " parameter type requires setting the TRelvane "
                                    "IsBackwardsCompatible property to FALSE");
        }
    }
}

TEST(BuildRequestTest, BackwardCompatibleConnectionCarriesLiteralsAndLists)
{
    TParams params;
    literal(params, 0, "a");
    params[1].Kind = ParamKind::List;
    params[1].Mult["1"] = "b";
    EXPECT_EQ(BuildRequest("X", "0", params, Compatibility::BackwardCompatible), "[ZPQ]11302\x01"
                                                                                 "0\x01"
                                                                                 "X50001af2001100"
                                                                                 "1bf\x04"s);
}

TEST(BuildCallbackRequestTest, TwoLiteralsAndAListWithTotalCount)
{
    TParams params;
    literal(params, 0, "123");
    literal(params, 1, "AB");
    params[2].Kind = ParamKind::List;
    params[2].Mult["1"] = "x";
    params[2].Mult["2"] = "";

    const std::string expected = "{ZPQ}00078"
                                 "|\x01"
                                 "0"
                                 "00051"
                                 "007ZPQ;;;;"
                                 "00036"
                                 "1BLIX ORDER^"
                                 "00019"
                                 "0040123"
                                 "0030AB"
                                 "0032.x"
                                 "0011"
                                 "001x"
                                 "0012"
                                 "001\x01"
                                 "000"s;
    EXPECT_EQ(BuildCallbackRequest("BLIX ORDER", "0", params), expected);
    EXPECT_EQ(params[2].Value, ".x");
    EXPECT_EQ(params[2].Mult.Value("2"), "\x01");
}

TEST(BuildCallbackRequestTest, NoListClearsTheListFlag)
{
    TParams params;
    literal(params, 0, "A");
    literal(params, 1, "V", ParamKind::Reference);
    EXPECT_EQ(BuildCallbackRequest("P", "1.1", params), "{ZPQ}00043|\x03"
                                                        "1.1"
                                                        "00033007ZPQ;;;;00018"
                                                        "0P^00010"
                                                        "0020A"
                                                        "0021V"s);
}

TEST(BuildCallbackRequestTest, GlobalEmptyStreamAndUndefinedDisappearWithoutError)
{
    TParams onlyLiteral;
    literal(onlyLiteral, 0, "A");
    const std::string expected = BuildCallbackRequest("P", "0", onlyLiteral);

    TParams params;
    params[0].Kind = ParamKind::Global;
    params[0].Mult["1"] = "g";
    params[1].Kind = ParamKind::Empty;
    literal(params, 2, "s", ParamKind::Stream);
    params[3];
    literal(params, 4, "A");
    EXPECT_EQ(BuildCallbackRequest("P", "0", params), expected);
    EXPECT_EQ(params[0].Value, "");
}

TEST(BuildCallbackRequestTest, TextOverItsFixedWidthRaisesPlainException)
{
    TParams params;
    literal(params, 0, std::string(998, 'x')); // "0" + 998 bytes = 999: fits
    EXPECT_NO_THROW(BuildCallbackRequest("P", "0", params));
    literal(params, 0, std::string(999, 'x'));
    EXPECT_THROW(BuildCallbackRequest("P", "0", params), std::length_error);
}
