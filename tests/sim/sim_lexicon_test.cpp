// The stand-in server's lexicon procedures: frequency counts around the client's limit, the ICD-10-CM search with
// its categories and their members by date, the concept search with broader concepts placed by position, the
// ICD-9-CM search and the code of an entry on a date.
#include "SimTestSupport.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

class SimLexicon : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(client.connectSingle(), "accept");
        SignOnWithContext(client, "PHARM1234", "PHARM.5678");
    }
    std::vector<std::string> icd10(const std::string &text, const std::string &date = "3240501.143")
    {
        return client.lines("WQWLEX GETI10DX", {TestParam::lit(text), TestParam::lit(date)});
    }
    std::vector<std::string> lex(const std::string &text, const char *extended, const std::string &date = "3240501")
    {
        return client.lines("RODAREVU4 LEX", {TestParam::lit(text), TestParam::lit("ICD"), TestParam::lit(date),
                                              TestParam::lit(extended), TestParam::lit("1")});
    }
    std::string code(const std::string &ien, const std::string &date = "3240501")
    {
        return client.lines("RODAREVU LEXCODE", {TestParam::lit(ien), TestParam::lit("ICD"), TestParam::lit(date)})
            .at(0);
    }
    std::vector<std::string> pieces(const std::vector<std::string> &lines, int n)
    {
        std::vector<std::string> out;
        for (const auto &line : lines)
            out.push_back(P(line, n));
        return out;
    }

    ServerFixture server;
    RawClient client{server.port()};
};

} // namespace

TEST_F(SimLexicon, FrequencyReachesTheLimitForBroadWordsAndCountsTermsOtherwise)
{
    const auto frequency = [this](const char *text) {
        return client.lines("WQWLEX GETFREQ", {TestParam::lit(text)}).at(0);
    };
    EXPECT_EQ(frequency("DISEASE"), "5000");
    EXPECT_EQ(frequency("DISORDER"), "5001");
    // The paroxysmal atrial fibrillation of ICD-10-CM and of the concepts.
    EXPECT_EQ(frequency("PAROXYSMAL ATRIAL"), "2");
    EXPECT_EQ(frequency("QQQ"), "0");
}

TEST_F(SimLexicon, Icd10SearchShowsAMatchingCategoryInsteadOfItsMembers)
{
    EXPECT_EQ(
        icd10("ATRIAL FIBRILLATION"),
        (std::vector<std::string>{"4001^AF - Atrial fibrillation *^ICD-10-CM^^^I48.91^^^504001",
                                  "+^Atrial fibrillation and flutter^ICD-10-CM^I48^^^^^501001",
                                  "4002^Atrial fibrillation with rapid ventricular response *^ICD-10-CM^^^I48.91^^^"
                                  "504002"}));
    // Without the category's own words its members stand alone.
    EXPECT_EQ(icd10("PAROXYSMAL ATRIAL FIB"),
              std::vector<std::string>{"1002^Paroxysmal atrial fibrillation^ICD-10-CM^I48.0^^^^^501002"});
    EXPECT_EQ(icd10("QQQ"), std::vector<std::string>{"-1^No matches found."});
}

TEST_F(SimLexicon, CategoryCodeGivesItsMembersAsValidOnTheVisitDate)
{
    EXPECT_EQ(pieces(icd10("I48"), 4),
              (std::vector<std::string>{"I48.4", "I48.2", "I48.0", "I48.1", "I48.3", "I48.9"}));
    EXPECT_EQ(pieces(icd10("I48"), 1), (std::vector<std::string>{"1012", "+", "1002", "+", "1011", "+"}));
    // Before the 2019 revision persistent and chronic atrial fibrillation were codes of their own.
    EXPECT_EQ(pieces(icd10("I48", "3180101"), 1),
              (std::vector<std::string>{"1012", "1007", "1002", "1003", "1011", "+"}));
    EXPECT_EQ(pieces(icd10("I48.1"), 2), (std::vector<std::string>{"Longstanding persistent atrial fibrillation",
                                                                   "Other persistent atrial fibrillation"}));
    EXPECT_EQ(icd10("I48.1", "3180101"),
              std::vector<std::string>{"1003^Persistent atrial fibrillation^ICD-10-CM^I48.1^^^^^501003"});
}

TEST_F(SimLexicon, ConceptSearchPlacesNarrowerConceptsUnderTheirBroaderOneByPosition)
{
    const auto lines = lex("PERSISTENT ATRIAL", "0");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "3003^Persistent atrial fibrillation^SNOMED CT^913003004^^427.31^^^913003004",
                         "3004^Longstanding persistent atrial fibrillation^SNOMED CT^913004004^^427.31^^1^913004004"}));
    const auto all = lex("ATRIAL FIBRILLATION", "0");
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(P(all[0], 2), "Atrial fibrillation");
    EXPECT_EQ(P(all[0], 8), "");
    for (std::size_t i = 1; i < all.size(); ++i)
        if (P(all[i], 2) != "Atrial fibrillation and flutter" &&
            P(all[i], 2) != "Longstanding persistent atrial fibrillation")
            EXPECT_EQ(P(all[i], 8), "1") << all[i];
}

TEST_F(SimLexicon, Icd9SearchFindsTermsCategoriesAndCodes)
{
    const auto lines = lex("ATRIAL", "1");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "4101^AF - Atrial fibrillation *^ICD-9-CM^^^427.31^^^504101");
    EXPECT_EQ(P(lines[1], 1), "+");
    EXPECT_EQ(P(lines[1], 4), "427.3");
    EXPECT_EQ(lex("427.3", "1").size(), 2u);
    EXPECT_EQ(lex("427.31", "1"), std::vector<std::string>{"2002^Atrial fibrillation^ICD-9-CM^427.31^^^^^502002"});
    // A code is no concept: the concept search finds nothing.
    EXPECT_EQ(lex("427.31", "0"), std::vector<std::string>{"-1^No matches found."});
}

TEST_F(SimLexicon, CodeOfAnEntryIsItsIcdCodeOnThatDate)
{
    EXPECT_EQ(code("4001"), "I48.91");
    EXPECT_EQ(code("4101"), "427.31");
    EXPECT_EQ(code("3002"), "427.31");
    EXPECT_EQ(code("1002"), "I48.0");
    EXPECT_EQ(code("1003"), "-1^Not in force on that date.");
    EXPECT_EQ(code("1003", "3180101"), "I48.1");
    EXPECT_EQ(code("999999"), "-1^No such entry.");
    EXPECT_EQ(code("12x"), "-1^No such entry.");
}
