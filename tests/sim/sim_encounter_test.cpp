// The stand-in server's encounter procedures: the service connection text, which visit-related questions apply to
// each demo patient, and an encounter filed, refused or stored field by field.
#include "SimTestSupport.h"

#include "sim/SimDb.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

class SimEncounter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pharmacist.connectSingle(), "accept");
        SignOnWithContext(pharmacist, "PHARM1234", "PHARM.5678");
    }
    std::vector<std::string> questions(const std::string &dfn, const std::string &when = "3240501.093")
    {
        return pharmacist.lines("RODAREVU SCSEL", {TestParam::lit(dfn), TestParam::lit(when), TestParam::lit("101")});
    }
    std::vector<std::string> file(const std::vector<std::string> &params)
    {
        std::vector<TestParam> literals;
        for (const std::string &p : params)
            literals.push_back(TestParam::lit(p));
        return pharmacist.lines("BLIXX DOVRASET", literals);
    }
    std::int64_t encounters()
    {
        sim::Db db(server.dbPath(), sim::Db::OpenMode::ExistingOnly);
        return db.queryInt("SELECT count(*) FROM encounters").value_or(-1);
    }

    ServerFixture server;
    RawClient pharmacist{server.port()};
};

TEST_F(SimEncounter, TheServiceConnectionIsASummaryAndOneLinePerRatedCondition)
{
    EXPECT_EQ(pharmacist.lines("RODAREVU SCDIS", {TestParam::lit("108")}),
              std::vector<std::string>({"Service Connected: 70%", "POST-TRAUMATIC STRESS DISORDER (50%)",
                                        "TINNITUS (10%)", "HYPERTENSION (10%)", "LUMBOSACRAL STRAIN (10%)"}));
    EXPECT_EQ(pharmacist.lines("RODAREVU SCDIS", {TestParam::lit("105")}),
              std::vector<std::string>({"Service Connected: 30%", "TINNITUS (10%)", "KNEE CONDITION, LEFT (20%)"}));
    EXPECT_EQ(pharmacist.lines("RODAREVU SCDIS", {TestParam::lit("101")}),
              std::vector<std::string>({"Service Connected: No"}));
}

TEST_F(SimEncounter, EachDemoPatientHasItsQuestionsInEightGroups)
{
    EXPECT_EQ(questions("108"), std::vector<std::string>({"1^SC;1^AO;1^IR;1^EC;1^MST;1^HNC;1^CV;1^SHAD"}));
    EXPECT_EQ(questions("105"), std::vector<std::string>({"1^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;0^CV;0^SHAD"}));
    EXPECT_EQ(questions("106"), std::vector<std::string>({"0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;1^CV;0^SHAD"}));
    EXPECT_EQ(questions("109"), std::vector<std::string>({"0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;0^CV;0^SHAD"}));
    EXPECT_EQ(questions("101"), std::vector<std::string>({"0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;0^CV;0^SHAD"}));
    // An unknown patient or an unreadable visit gets no line: nothing applies.
    EXPECT_TRUE(questions("999").empty());
    EXPECT_TRUE(questions("108", "today").empty());
}

TEST_F(SimEncounter, AnEncounterIsStoredParameterByParameter)
{
    EXPECT_EQ(file({"108", "203~201|A|98966|I48.91|^SC~0^AO~1^IR~-1^EC~-1^MST~0^HNC~0^CV~1^SHAD~-1", "103",
                    "3240501.093", "T", "ATRIAL FIBRILLATION", "Z79.01^LONG TERM ANTICOAGULANTS", "^"}),
              std::vector<std::string>({"1"}));
    sim::Db db(server.dbPath(), sim::Db::OpenMode::ExistingOnly);
    sim::DbStatement st(db.handle(), "SELECT dfn, encounter_text, location, visit_datetime, service_category, "
                                     "indication, auto_primary, auto_secondary, filed_by FROM encounters");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 108);
    EXPECT_EQ(st.text(1), "203~201|A|98966|I48.91|^SC~0^AO~1^IR~-1^EC~-1^MST~0^HNC~0^CV~1^SHAD~-1");
    EXPECT_EQ(st.text(2), "103");
    EXPECT_EQ(st.text(3), "3240501.093");
    EXPECT_EQ(st.text(4), "T");
    EXPECT_EQ(st.text(5), "ATRIAL FIBRILLATION");
    EXPECT_EQ(st.text(6), "Z79.01^LONG TERM ANTICOAGULANTS");
    EXPECT_EQ(st.text(7), "^");
    EXPECT_EQ(st.integer(8), 201);
    EXPECT_FALSE(st.step());
}

TEST_F(SimEncounter, AnEncounterThatCannotBeRightIsRefusedAndNothingStored)
{
    const std::string answers = "|A|99212|I48.91|^SC~-1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1";
    struct Row {
        std::vector<std::string> params;
        const char *answer;
    };
    const Row rows[] = {
        {{"999", "201" + answers, "101", "3240501.093", "A", "", "^", "^"}, "0^Patient not found."},
        {{"108", "202" + answers, "101", "3240501.093", "A", "", "^", "^"},
         "0^The encounter's provider list must end with the signed-on user."},
        {{"108", "201~203" + answers, "101", "3240501.093", "A", "", "^", "^"},
         "0^The encounter's provider list must end with the signed-on user."},
        {{"108", "201" + answers, "101", "3240501.093", "X", "", "^", "^"}, "0^The service category must be A or T."},
        {{"108", "201" + answers, "101", "3240501.093", "T", "", "^", "^"},
         "0^A telephone encounter cannot be filed at a face-to-face location."},
    };
    for (const Row &r : rows)
        EXPECT_EQ(file(r.params), std::vector<std::string>({r.answer})) << r.answer;
    EXPECT_EQ(encounters(), 0);
}

} // namespace
