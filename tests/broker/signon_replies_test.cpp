// The sign-on's access-code answer read line by line.
#include "broker/SignonReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Each row pairs an answer, line by line as the server gives it, with the values the parsed reply
// must hold. The what text is printed on a failure to tell which row it was.
struct AccessCodeCase {
    const char *what;
    Lines answer;
    std::string duz;
    bool hasUser;
    bool refused;
    bool expired;
    std::string message;
    bool hasPostSignonMessage;
    Lines postSignonMessage;
};

} // namespace

TEST(AccessCodeReply, ReadsEachLineOfTheAnswer)
{
    // Counted from 1, the lines are user number, refusal flag, expiry flag, message text, a fifth
    // line no check looks at, the count of post sign-on lines, and then those lines. In the first
    // row the count is 2, so "Line one" and "Line two" are kept and "extra" is dropped.
    const AccessCodeCase cases[] = {
        {"signed on with a two-line message",
         {"201", "0", "0", "Good morning", "", "2", "Line one", "Line two", "extra"},
         "201",
         true,
         false,
         false,
         "Good morning",
         true,
         {"Line one", "Line two"}},
        {"refused outright",
         {"0", "1", "0", "Your access is suspended"},
         "0",
         false,
         true,
         false,
         "Your access is suspended",
         false,
         {}},
        {"verify code expired", {"201", "0", "1", "Change it"}, "201", true, false, true, "Change it", false, {}},
        {"wrong codes",
         {"0", "0", "0", "Not a valid ACCESS CODE/VERIFY CODE pair."},
         "0",
         false,
         false,
         false,
         "Not a valid ACCESS CODE/VERIFY CODE pair.",
         false,
         {}},
        {"an empty user number is no user", {"", "0", "0", ""}, "", false, false, false, "", false, {}},
        {"no lines at all", {}, "", false, false, false, "", false, {}},
        {"message count 0", {"201", "0", "0", "", "", "0", "not shown"}, "201", true, false, false, "", false, {}},
        {"message count no number",
         {"201", "0", "0", "", "", "x", "not shown"},
         "201",
         true,
         false,
         false,
         "",
         false,
         {}},
        {"counted lines beyond the answer",
         {"201", "0", "0", "", "", " 3", "only one"},
         "201",
         true,
         false,
         false,
         "",
         true,
         {"only one"}},
        {"count given but no message lines", {"201", "0", "0", "", "", "2"}, "201", true, false, false, "", true, {}},
    };
    for (const AccessCodeCase &c : cases) {
        const TAccessCodeReply reply = ReadAccessCodeReply(c.answer);
        EXPECT_EQ(reply.DUZ, c.duz) << c.what;
        // "201" counts as a user, while "0", an empty number and a missing line do not.
        EXPECT_EQ(reply.HasUser(), c.hasUser) << c.what;
        EXPECT_EQ(reply.Refused, c.refused) << c.what;
        EXPECT_EQ(reply.VerifyCodeExpired, c.expired) << c.what;
        EXPECT_EQ(reply.MessageText, c.message) << c.what;
        // The flag follows the count and not the lines found: a count of 2 with nothing after it
        // gives true and an empty list, while 0 or "x" gives false. " 3" is still read as a number
        // despite its space, and yields the one line that came.
        EXPECT_EQ(reply.HasPostSignonMessage, c.hasPostSignonMessage) << c.what;
        EXPECT_EQ(reply.PostSignonMessage, c.postSignonMessage) << c.what;
    }
}

TEST(SignonSetupReply, ReadsServerLinesIdentityAndSetupText)
{
    // The sixth line, "1", marks the user as identified; the fifth, "x", shows up in no checked
    // field.
    const TSignonSetupReply full =
        ReadSignonSetupReply({"records.example.org", "ROU", "VAH", "9200", "x", "1", "setup text", "1"});
    EXPECT_EQ(full.Server, "records.example.org");
    EXPECT_EQ(full.Volume, "ROU");
    EXPECT_EQ(full.UCI, "VAH");
    EXPECT_EQ(full.Port, "9200");
    EXPECT_TRUE(full.UserIdentified);
    EXPECT_EQ(full.SetupText, "setup text");
    EXPECT_TRUE(full.SetupFlag);

    // Lines 6 and 7 count only when more than 7 lines came.
    const TSignonSetupReply seven = ReadSignonSetupReply({"s", "v", "u", "p", "", "0", "ignored"});
    EXPECT_FALSE(seven.UserIdentified);
    EXPECT_EQ(seven.SetupText, "");
    EXPECT_FALSE(seven.SetupFlag);
    // Eight lines this time, so the last one is read, and its "0" leaves the flag off.
    EXPECT_FALSE(ReadSignonSetupReply({"s", "v", "u", "p", "", "1", "t", "0"}).SetupFlag);

    // An empty answer must give empty fields rather than a read past the end of the list.
    const TSignonSetupReply none = ReadSignonSetupReply({});
    EXPECT_EQ(none.Server, "");
    EXPECT_FALSE(none.UserIdentified);
}

TEST(VerifyCodeChangeReply, ChangedOnlyOnZeroWithTheReasonOtherwise)
{
    struct Case {
        Lines answer;
        bool changed;
        std::string reason;
    } cases[] = {
        {{"0"}, true, ""},
        {{"1", "The new code must contain a digit."}, false, "The new code must contain a digit."},
        {{"1"}, false, ""},
        {{}, false, ""},
    };
    // A missing first line must count as not changed, so that an empty answer is not taken for
    // success.
    for (const Case &c : cases) {
        const TVerifyCodeChangeReply reply = ReadVerifyCodeChangeReply(c.answer);
        EXPECT_EQ(reply.Changed, c.changed) << c.reason;
        EXPECT_EQ(reply.Reason, c.reason);
    }
}
