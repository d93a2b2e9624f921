// The stand-in server's preference procedures: the visit at another clinic, the team list with and without the
// clinic's parameter, and the record-header save read back through the record and the store.
#include "SimTestSupport.h"

#include "sim/SimDb.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

std::string shortDate(int offsetFromToday)
{
    return TestToday.addDays(offsetFromToday).toString(QStringLiteral("MM/dd/yy")).toStdString();
}

class SimHeader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pharmacist.connectSingle(), "accept");
        SignOnWithContext(pharmacist, "PHARM1234", "PHARM.5678");
    }
    std::string first(const std::string &name, const std::vector<TestParam> &params)
    {
        const auto lines = pharmacist.lines(name, params);
        return lines.empty() ? std::string() : lines[0];
    }
    std::vector<std::string> record(const std::string &dfn)
    {
        return pharmacist.lines("BLIX1 ACDATA", {TestParam::lit(dfn), TestParam::lit("3240501.09")});
    }
    std::optional<std::string> text(const std::string &query, const std::vector<sim::DbValue> &values = {})
    {
        sim::Db db(server.dbPath(), sim::Db::OpenMode::ExistingOnly);
        return db.queryText(query, values);
    }
    // The header list with subscripts "0" to "8".
    static TestParam headerList(const std::vector<std::string> &elements)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (std::size_t i = 0; i < elements.size(); ++i)
            entries.emplace_back(std::to_string(i), elements[i]);
        return TestParam::list(entries);
    }

    ServerFixture server;
    RawClient pharmacist{server.port()};
};

TEST_F(SimHeader, TheVisitIsTheAppointmentAtThatClinicTodayElseNow)
{
    // Patient 101 has an appointment at 09:30 today at the main clinic.
    EXPECT_EQ(first("BLIX APPTMTCH", {TestParam::lit("101"), TestParam::lit("1;101")}), "3240501.093");
    EXPECT_EQ(first("BLIX APPTMTCH", {TestParam::lit("101"), TestParam::lit("1")}), "3240501.093");
    const std::string elsewhere = first("BLIX APPTMTCH", {TestParam::lit("101"), TestParam::lit("3;105")});
    EXPECT_EQ(elsewhere.substr(0, 7), "3240501");
    EXPECT_NE(elsewhere, "3240501.093");
}

TEST_F(SimHeader, TheTeamListTakesThePatientOffOrSaysTheParameterIsMissing)
{
    const auto onList = [&] {
        return text("SELECT count(*) FROM team_list WHERE clinic_id = '1' AND dfn = 107").value_or("?");
    };
    ASSERT_EQ(onList(), "1");
    EXPECT_EQ(first("BLIX1 TERASE", {TestParam::lit("107"), TestParam::lit("ANTICOAGULATION CLINIC")}),
              "1^Removed from team list ANTICOAG TEAM A.");
    EXPECT_EQ(onList(), "0");
    EXPECT_EQ(first("BLIX1 TERASE", {TestParam::lit("107"), TestParam::lit("ANTICOAG TELEHEALTH CLINIC")}),
              "0^The team list parameter is not defined for clinic ANTICOAG TELEHEALTH CLINIC.");
    EXPECT_EQ(first("BLIX1 TERASE", {TestParam::lit("107"), TestParam::lit("NO SUCH CLINIC")}),
              "0^The team list parameter is not defined for clinic NO SUCH CLINIC.");
}

TEST_F(SimHeader, TheHeaderSaveStoresEveryPieceAndTheRecordShowsThemAgain)
{
    ASSERT_EQ(first("BLIX1 LOCK", {TestParam::lit("101^201")}), "1");
    const std::string header = "101^2.5-3.5^CARDIOMYOPATHY=I42.9^" + shortDate(14) + "@10:30 AM^" + shortDate(-30) +
                               "^Indefinite^180 days^N^" + shortDate(-23) + "^1^2^1^^2^^201^^" + shortDate(20) + "^0^1";
    EXPECT_EQ(first("BLIX1 ADDTOP", {headerList({"101", header, "Call first^Large print", " ", "", "See cardiology",
                                                 "1", "Hold 3 days^Resume day 1", "3"})}),
              "1");

    const auto lines = record("101");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "SPECIAL^Call first^Large print");
    EXPECT_EQ(lines[1], "RISKS");                                                // emptied by a blank
    EXPECT_EQ(lines[2], "PEOPLE^Susan Anderson (daughter)^Mark Anderson (son)"); // unchanged
    EXPECT_EQ(lines[3], "101^2.5-3.5^CARDIOMYOPATHY=I42.9^" + shortDate(14) + " 10:30^" + shortDate(-30) +
                            "^Indefinite^180 days^N^" + shortDate(-23) + "^1^2^1^^2^^^" + shortDate(180) + "^" +
                            shortDate(20) + "^0^1^5");
    EXPECT_EQ(lines[4], "REMINDER^See cardiology");
    EXPECT_EQ(lines[5], "1^Hold 3 days^Resume day 1");

    // The lock is released, the clinic follows element 9, the user is recorded.
    EXPECT_EQ(text("SELECT coalesce(lock_duz, 'none') FROM ac_patients WHERE dfn = 101"), "none");
    EXPECT_EQ(text("SELECT clinic_key FROM ac_patients WHERE dfn = 101"), "3;105");
    EXPECT_EQ(text("SELECT updated_by FROM ac_patients WHERE dfn = 101"), "201");
    EXPECT_EQ(text("SELECT next_draw_time FROM ac_patients WHERE dfn = 101"), "10:30");
}

TEST_F(SimHeader, ARecordInUseByAnotherUserOrNotEnrolledIsNotWritten)
{
    const std::string header = "103^1.5-2.5^X=Y^^^^^Y^^0^1^0^^0^^201^^^0^0";
    EXPECT_EQ(first("BLIX1 ADDTOP", {headerList({"103", header, "", "", "", "", "0", "", "1"})}),
              "0^The record is in use by another user.");
    EXPECT_EQ(text("SELECT goal || '|' || lock_duz FROM ac_patients WHERE dfn = 103"), "2.5-3.5|202");
    EXPECT_EQ(first("BLIX1 ADDTOP", {headerList({"102", header, "", "", "", "", "0", "", "1"})}),
              "0^No anticoagulation record for this patient.");
}

} // namespace
