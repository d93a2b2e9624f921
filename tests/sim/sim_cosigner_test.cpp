// The stand-in server's cosigner questions: whose notes need a cosigner, the signed-on user's default cosigner, and
// the clinicians who may cosign in name order either way from a start text.
#include "SimTestSupport.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

class SimCosigner : public ::testing::Test {
protected:
    void signOn(const char *access, const char *verify)
    {
        ASSERT_EQ(client.connectSingle(), "accept");
        SignOnWithContext(client, access, verify);
    }
    std::vector<std::string> cosigners(const std::string &from, const char *direction = "1")
    {
        return client.lines("WQWTPP GETCOS", {TestParam::lit(from), TestParam::lit(direction), TestParam::lit("")});
    }
    std::vector<std::string> names(const std::vector<std::string> &lines)
    {
        std::vector<std::string> out;
        for (const auto &line : lines)
            out.push_back(P(line, 2));
        return out;
    }

    ServerFixture server;
    RawClient client{server.port()};
};

} // namespace

TEST_F(SimCosigner, ANoteNeedsACosignerWhenTheNamedUserRequiresOne)
{
    signOn("PHARM1234", "PHARM.5678");
    const auto needs = [this](const char *title, const char *duz) {
        return client.lines("HOB REQUIRES COSIGNATURE",
                            {TestParam::lit(title), TestParam::lit("0"), TestParam::lit(duz)});
    };
    EXPECT_EQ(needs("ANTICOAGULATION NOTE", "202"), std::vector<std::string>{"1"});
    EXPECT_EQ(needs("ANTICOAGULATION NOTE", "201"), std::vector<std::string>{"0"});
    EXPECT_EQ(needs("", "202"), std::vector<std::string>{"0"});
    const RawResponse unknown = client.call("HOB REQUIRES COSIGNATURE", {TestParam::lit("ANTICOAGULATION NOTE"),
                                                                         TestParam::lit("0"), TestParam::lit("9999")});
    EXPECT_EQ(unknown.data, "\x18No user 9999.");
}

TEST_F(SimCosigner, TheDefaultCosignerIsTheSignedOnUsersOwn)
{
    signOn("NURSE1234", "NURSE.5678");
    EXPECT_EQ(client.lines("WQWTPP GETDCOS"), std::vector<std::string>{"203^EVANS,MARIA K"});
}

TEST_F(SimCosigner, AUserWithoutADefaultCosignerGetsNoLine)
{
    signOn("PHARM1234", "PHARM.5678");
    EXPECT_EQ(client.call("WQWTPP GETDCOS").data, "");
}

TEST_F(SimCosigner, CliniciansWhoMayCosignFollowTheStartTextInNameOrder)
{
    signOn("NURSE1234", "NURSE.5678");
    const auto all = cosigners("");
    EXPECT_EQ(names(all), (std::vector<std::string>{"ABBOTT,HELEN R", "BRENNAN,OWEN P", "CALLOWAY,NINA J",
                                                    "CARTER,JANE E", "EVANS,MARIA K", "EVERETT,JAMES D",
                                                    "EVERLY,SONIA M", "MORALES,DANIEL A", "WHITFIELD,GRACE L"}));
    EXPECT_EQ(all.at(4), "203^EVANS,MARIA K^STAFF PHYSICIAN");
    // The nurse herself may not cosign; the start text itself is not part of what follows it.
    EXPECT_EQ(names(cosigners("EVANS,MARIA K")).at(0), "EVERETT,JAMES D");
    EXPECT_EQ(names(cosigners("EV")).at(0), "EVANS,MARIA K");
    EXPECT_EQ(names(cosigners("EVERLY,SONIA M", "-1")),
              (std::vector<std::string>{"EVERETT,JAMES D", "EVANS,MARIA K", "CARTER,JANE E", "CALLOWAY,NINA J",
                                        "BRENNAN,OWEN P", "ABBOTT,HELEN R"}));
    EXPECT_EQ(client.call("WQWTPP GETCOS", {TestParam::lit("ZZ"), TestParam::lit("1"), TestParam::lit("")}).data, "");
}
