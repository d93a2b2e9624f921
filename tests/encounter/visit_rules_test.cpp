// The rules of the visit-related questions without widgets: box tags, the dependency rules run until nothing changes,
// loading and saving the answers, and the refusals of OK in their order with their exact texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encounter/mVisitRules.h"

namespace {

using Q = TDovraQuestion;
constexpr TVisitBoxSide Yes = TVisitBoxSide::Yes;
constexpr TVisitBoxSide No = TVisitBoxSide::No;

// Flags, boxes and answers written as eight characters in question order
// SC AO IR EC MST HNC CV SHAD.
TVisitQuestionFlags flagsOf(const char *applies)
{
    TVisitQuestionFlags flags;
    for (int i = 0; i < DovraQuestionCount; ++i)
        flags.Applies[std::size_t(i)] = applies[i] == '1';
    return flags;
}

// Each question: 'Y' Yes checked, 'N' No checked, 'B' both, '-' neither;
// lower case for a disabled pair.
TVisitBoxes boxesOf(const char *state)
{
    TVisitBoxes b;
    for (std::size_t i = 0; i < DovraQuestionCount; ++i) {
        const char c = state[i];
        b.Enabled[i] = !(c >= 'a' && c <= 'z');
        const char u = char(c & ~0x20);
        b.Yes[i] = u == 'Y' || u == 'B';
        b.No[i] = u == 'N' || u == 'B';
        if (c == '-' || c == '_') {
            b.Enabled[i] = c == '-';
            b.Yes[i] = b.No[i] = false;
        }
    }
    return b;
}

std::string textOf(const TVisitBoxes &b)
{
    std::string s;
    for (std::size_t i = 0; i < DovraQuestionCount; ++i) {
        char c = b.Yes[i] && b.No[i] ? 'B' : b.Yes[i] ? 'Y' : b.No[i] ? 'N' : '-';
        if (!b.Enabled[i])
            c = c == '-' ? '_' : char(c | 0x20);
        s += c;
    }
    return s;
}

TDovraData answersOf(std::vector<int> values)
{
    TDovraData data;
    for (std::size_t i = 0; i < values.size(); ++i)
        data.SetAnswer(Q(i), values[i]);
    return data;
}

TEST(VisitBoxTags, YesBoxesAreOneToEightAndNoBoxesElevenToEighteen)
{
    for (int i = 0; i < DovraQuestionCount; ++i) {
        EXPECT_EQ(VisitBoxOfTag(i + 1), (TVisitBox{Q(i), Yes}));
        EXPECT_EQ(VisitBoxOfTag(i + 11), (TVisitBox{Q(i), No}));
        EXPECT_EQ(VisitBoxTag({Q(i), Yes}), i + 1);
        EXPECT_EQ(VisitBoxTag({Q(i), No}), i + 11);
    }
    for (int tag : {0, 9, 10, 19, -1})
        EXPECT_FALSE(VisitBoxOfTag(tag).has_value()) << tag;
}

// State strings: SC AO IR EC MST HNC CV SHAD; Y/N/- checked Yes/No/neither,
// lower case (and '_' for neither) when the pair is disabled.
struct RuleCase {
    const char *name;
    const char *applies;
    const char *before; // with the clicked box already changed
    TVisitBox clicked;
    const char *after;
};

class DependencyRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DependencyRules, SettleTheBoxesAfterAClick)
{
    const RuleCase &c = GetParam();
    TVisitBoxes boxes = boxesOf(c.before);
    ApplyDependencyRules(boxes, flagsOf(c.applies), {c.clicked});
    EXPECT_EQ(textOf(boxes), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DependencyRules,
    ::testing::Values(RuleCase{"YesUnchecksItsNo", "11111111", "--B-----", {Q::IR, Yes}, "N-Y-----"},
                      RuleCase{"NoUnchecksItsYes", "11111111", "------B-", {Q::CV, No}, "------N-"},
                      RuleCase{"UncheckingNeedsNothingElse", "11111111", "-------N", {Q::SHAD, Yes}, "-------N"},
                      // SC Yes clears and disables the four exposure pairs; MST, HNC and CV stay.
                      RuleCase{"SCYesClearsAndDisablesTheExposures", "11111111", "BYNY-YNY", {Q::SC, Yes}, "Y___-YN_"},
                      // Unticking SC Yes gives the exposures back, each by whether it applies.
                      RuleCase{"SCYesUntickedEnablesWhatApplies", "11011110", "-____YN_", {Q::SC, Yes}, "--_--YN_"},
                      // An exposure Yes while SC applies sets SC to No.
                      RuleCase{"AnExposureYesSetsSCNo", "11111111", "-Y------", {Q::AO, Yes}, "NY------"},
                      RuleCase{"ShipboardYesSetsSCNo", "10000001", "-______Y", {Q::SHAD, Yes}, "N______Y"},
                      RuleCase{"NoSCSwitchWhenSCDoesNotApply", "01000000", "_Y______", {Q::AO, Yes}, "_Y______"},
                      // SC No cannot be unticked while an exposure is Yes.
                      RuleCase{"SCNoComesBackWhileAnExposureIsYes", "11111111", "---Y----", {Q::SC, No}, "N--Y----"},
                      // MST, HNC and CV follow only their own flags.
                      RuleCase{"MSTHNCCVFollowTheirFlags", "10001010", "Yyyyyyyy", {Q::SC, Yes}, "Y___YyY_"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DependencyRulesLoop, RunsUntilNothingChangesWithoutAClickedBox)
{
    // No click at all: rules 2 to 4 still settle the boxes.
    TVisitBoxes boxes = boxesOf("-Y------");
    ApplyDependencyRules(boxes, flagsOf("11111111"), {});
    EXPECT_EQ(textOf(boxes), "NY------");
    // Settled boxes stay as they are.
    const TVisitBoxes settled = boxes;
    ApplyDependencyRules(boxes, flagsOf("11111111"), {{Q::SC, No}});
    EXPECT_EQ(boxes, settled);
}

TEST(VisitApplicable, EnablesWhatAppliesAndClearsWhatDoesNot)
{
    TVisitBoxes boxes = boxesOf("YNYNYNYN");
    ApplyApplicable(boxes, flagsOf("10100110"));
    EXPECT_EQ(textOf(boxes), "Y_Y__NY_");
}

struct LoadCase {
    const char *name;
    const char *applies;
    std::vector<int> answers;
    const char *shown;
};

class VisitLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(VisitLoad, ShowsTheStoredAnswers)
{
    const LoadCase &c = GetParam();
    const TVisitQuestionFlags flags = flagsOf(c.applies);
    TVisitBoxes boxes = boxesOf("BBBBBBBB");
    ApplyApplicable(boxes, flags);
    LoadAnswers(boxes, flags, answersOf(c.answers));
    EXPECT_EQ(textOf(boxes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisitLoad,
    ::testing::Values(LoadCase{"UnansweredShowsNothing", "11111101", {-1, -1, -1, -1, -1, -1, -1, -1}, "------_-"},
                      LoadCase{"AnswersShowAsChecked", "11111101", {0, 1, 0, 0, 1, 0, -1, 0}, "NYNNYN_N"},
                      // Combat Vet that applies and was never answered opens as Yes.
                      LoadCase{"CombatVetOpensAsYes", "00000010", {-1, -1, -1, -1, -1, -1, -1, -1}, "______Y_"},
                      LoadCase{"CombatVetAnsweredNoStaysNo", "00000010", {-1, -1, -1, -1, -1, -1, 0, -1}, "______N_"},
                      // SC Yes loaded first disables the exposures, whose stored Yes is not shown.
                      LoadCase{"SCYesHidesStoredExposures", "11111111", {1, 1, 0, 1, 0, 0, 1, 1}, "Y___NNY_"},
                      // An exposure Yes loaded with SC unanswered sets SC to No.
                      LoadCase{"ExposureYesLoadedSetsSCNo", "11000000", {-1, 1, -1, -1, -1, -1, -1, -1}, "NY______"},
                      // Questions that do not apply show nothing, whatever is stored.
                      LoadCase{"QuestionsThatDoNotApplyStayEmpty", "00000000", {1, 0, 1, 0, 1, 0, 1, 0}, "________"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VisitAnswers, AnEnabledCheckedBoxGivesItsAnswerAndNoWins)
{
    struct Row {
        bool yesEnabled, yesChecked, noEnabled, noChecked;
        int answer;
    };
    const Row rows[] = {
        {true, false, true, false, -1}, {true, true, true, false, 1},    {true, false, true, true, 0},
        {true, true, true, true, 0},    {false, true, false, false, -1}, {false, false, false, true, -1},
        {false, true, true, true, 0},   {true, true, false, true, 1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AnswerOf(r.yesEnabled, r.yesChecked, r.noEnabled, r.noChecked), r.answer)
            << r.yesEnabled << r.yesChecked << r.noEnabled << r.noChecked;
}

TEST(VisitAnswers, SavedAnswersAreFiledInQuestionOrderWithDisabledPairsAsMinusOne)
{
    TDovraData data = answersOf({0, 0, 0, 0, 0, 0, 0, 0});
    SaveAnswers(boxesOf("Yyn_-NYB"), data);
    EXPECT_EQ(data.SCText(), QString("^SC~1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~0^CV~1^SHAD~0"));
}

struct RefusalCase {
    const char *name;
    const char *applies;
    std::vector<int> answers;
    bool scYes;
    const char *message; // nullptr: OK closes
    const char *caption;
};

class OKValidation : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(OKValidation, RefusesForTheFirstUnansweredQuestion)
{
    const RefusalCase &c = GetParam();
    const auto refusal = OKRefusal(flagsOf(c.applies), answersOf(c.answers), c.scYes);
    if (c.message == nullptr) {
        EXPECT_FALSE(refusal.has_value()) << refusal->Message.toStdString();
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->Message, QString(c.message));
    EXPECT_EQ(refusal->Caption, QString(c.caption));
}

const std::vector<int> kNone = {-1, -1, -1, -1, -1, -1, -1, -1};

INSTANTIATE_TEST_SUITE_P(
    Cases, OKValidation,
    ::testing::Values(RefusalCase{"SCFirst", "11111111", kNone, false,
                                  "Need to choose Yes or No for Service Connected Condition to receive Dovra credit.",
                                  "Service Connection Required"},
                      RefusalCase{"AgentOrange",
                                  "11111111",
                                  {0, -1, -1, -1, -1, -1, -1, -1},
                                  false,
                                  "Need to choose Yes or No for Agent Orange Exposure to receive Dovra credit.",
                                  "Agent Orange Exposure Required"},
                      RefusalCase{"IonizingRadiation",
                                  "11111111",
                                  {0, 0, -1, -1, -1, -1, -1, -1},
                                  false,
                                  "Need to choose Yes or No for Ionizing Radiation to receive Dovra credit.",
                                  "Ionizing Radiation Required"},
                      RefusalCase{"SouthwestAsia",
                                  "11111111",
                                  {0, 0, 0, -1, -1, -1, -1, -1},
                                  false,
                                  "Need to choose Yes or No for Southwest Asia Condition to receive Dovra credit.",
                                  "Southwest Asia Condition Required"},
                      RefusalCase{"MST",
                                  "11111111",
                                  {0, 0, 0, 0, -1, -1, -1, -1},
                                  false,
                                  "Need to choose Yes or No for MST to receive Dovra credit.",
                                  "MST Required"},
                      RefusalCase{"HeadAndNeck",
                                  "11111111",
                                  {0, 0, 0, 0, 0, -1, -1, -1},
                                  false,
                                  "Need to choose Yes or No for Head and/or Neck Cancer to receive Dovra credit.",
                                  "Head and/or Neck Cancer Required"},
                      // Combat Veteran's own text under the service connection caption.
                      RefusalCase{"CombatVeteran",
                                  "11111111",
                                  {0, 0, 0, 0, 0, 0, -1, -1},
                                  false,
                                  "Need to choose Yes or No for Combat Veteran to receive Dovra credit.",
                                  "Service Connection Required"},
                      RefusalCase{"Shipboard",
                                  "11111111",
                                  {0, 0, 0, 0, 0, 0, 0, -1},
                                  false,
                                  "Need to choose Yes or No for Shipboard Hazard and Defence to receive Dovra credit.",
                                  "Shipboard Hazard and Defence Required"},
                      RefusalCase{"AllAnswered", "11111111", {0, 1, 0, 1, 0, 1, 0, 1}, false, nullptr, nullptr},
                      // With SC Yes the exposures are not asked for, even though they apply.
                      RefusalCase{
                          "SCYesSkipsTheExposures", "11111111", {1, -1, -1, -1, 0, 0, 1, -1}, true, nullptr, nullptr},
                      RefusalCase{"SCYesStillAsksForMST",
                                  "11111111",
                                  {1, -1, -1, -1, -1, 0, 1, -1},
                                  true,
                                  "Need to choose Yes or No for MST to receive Dovra credit.",
                                  "MST Required"},
                      // Questions that do not apply are never asked for.
                      RefusalCase{"NothingApplies", "00000000", kNone, false, nullptr, nullptr},
                      RefusalCase{"OnlyTheOnesThatApply",
                                  "00000011",
                                  {-1, -1, -1, -1, -1, -1, 1, -1},
                                  false,
                                  "Need to choose Yes or No for Shipboard Hazard and Defence to receive Dovra credit.",
                                  "Shipboard Hazard and Defence Required"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
