// "BLIX3 COMPENT": a complication filed alone is stored field by field, only in the signed-on user's name and never
// dated after today; the flow sheet then shows it in the entry of its date, or as a group of its own.
#include "SimTestSupport.h"

#include "sim/SimComplications.h"
#include "sim/SimDb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simtest;

namespace {

std::string shortDate(int offsetFromToday)
{
    return TestToday.addDays(offsetFromToday).toString(QStringLiteral("MM/dd/yy")).toStdString();
}
std::string isoDate(int offsetFromToday)
{
    return TestToday.addDays(offsetFromToday).toString(Qt::ISODate).toStdString();
}

// Patient 101's entries are three weeks apart; the last one is 14 days old.
constexpr int LastEntry = -14;
constexpr int EntryBefore = -35;

class SimComplications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pharmacist.connectSingle(), "accept");
        SignOnWithContext(pharmacist, "PHARM1234", "PHARM.5678");
        std::int64_t count = 0;
        query("SELECT count(*) FROM complications", [&](sim::DbStatement &st) { count = st.integer(0); });
        before = count;
    }

    RawResponse file(const std::string &duz, const std::string &code, const std::string &report,
                     const std::string &date, const std::string &dfn = "101")
    {
        return pharmacist.call("BLIX3 COMPENT", {TestParam::lit(dfn), TestParam::lit(duz), TestParam::lit(code),
                                                 TestParam::lit(report), TestParam::lit(date)});
    }
    template <typename Row> void query(const std::string &sql, Row row)
    {
        sim::Db db(server.dbPath(), sim::Db::OpenMode::ExistingOnly);
        sim::DbStatement st(db.handle(), sql);
        while (st.step())
            row(st);
    }
    std::int64_t added()
    {
        std::int64_t count = 0;
        query("SELECT count(*) FROM complications", [&](sim::DbStatement &st) { count = st.integer(0); });
        return count - before;
    }
    // The flow sheet's groups, each its lines.
    std::vector<std::vector<std::string>> flowsheetGroups()
    {
        const auto lines = pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit("101")});
        std::vector<std::vector<std::string>> groups;
        for (std::size_t k = 0; k < lines.size();) {
            const std::string counts = P(P(lines[k], 1), 1, '|');
            const std::size_t n = 1 + std::stoul(P(counts, 1, ',')) + std::stoul(P(counts, 2, ','));
            groups.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(k),
                                lines.begin() + static_cast<std::ptrdiff_t>(std::min(k + n, lines.size())));
            k += n;
        }
        return groups;
    }

    ServerFixture server;
    RawClient pharmacist{server.port()};
    std::int64_t before = 0;
};

TEST_F(SimComplications, AComplicationFiledAloneIsStoredFieldByField)
{
    const std::string report = "Minor Bleed^Thrombotic event^C:DVT left leg^^         entered: 05/01/24 -JEC";
    const RawResponse r = file("201", "110", report, shortDate(-1));
    EXPECT_EQ(r.security, "");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.lines(), std::vector<std::string>{"1"});
    ASSERT_EQ(added(), 1);
    int rows = 0;
    query("SELECT dfn, entry_id IS NULL, code, comp_date, items, report, entered_by, entered_on, removed "
          "FROM complications ORDER BY id DESC LIMIT 1",
          [&](sim::DbStatement &st) {
              ++rows;
              EXPECT_EQ(st.integer(0), 101);
              EXPECT_EQ(st.integer(1), 1); // no entry on that day
              EXPECT_EQ(st.integer(2), 110);
              EXPECT_EQ(st.text(3), isoDate(-1));
              EXPECT_EQ(st.text(4), "Minor Bleed^Thrombotic event^C:DVT left leg^");
              EXPECT_EQ(st.text(5), report);
              EXPECT_EQ(st.integer(6), 201);
              EXPECT_EQ(st.text(7), isoDate(0));
              EXPECT_EQ(st.integer(8), 0);
          });
    EXPECT_EQ(rows, 1);
}

TEST_F(SimComplications, OnADayWithAnEntryItJoinsThatEntry)
{
    ASSERT_EQ(file("201", "1", "MB:Death^^         entered: 05/01/24 -JEC", shortDate(LastEntry)).lines(),
              std::vector<std::string>{"1"});
    std::int64_t joined = 0, last = -1;
    query("SELECT entry_id FROM complications ORDER BY id DESC LIMIT 1",
          [&](sim::DbStatement &st) { joined = st.integer(0); });
    query("SELECT id FROM entries WHERE dfn = 101 ORDER BY entry_number DESC LIMIT 1",
          [&](sim::DbStatement &st) { last = st.integer(0); });
    EXPECT_EQ(joined, last);

    const auto groups = flowsheetGroups();
    ASSERT_FALSE(groups.empty());
    const auto &entry = groups.back();
    EXPECT_EQ(P(P(entry[0], 1), 2, '|'), shortDate(LastEntry));
    ASSERT_EQ(P(P(P(entry[0], 1), 1, '|'), 2, ','), "2");
    EXPECT_EQ(entry[entry.size() - 2], "Date of complication: " + shortDate(LastEntry));
    EXPECT_EQ(entry.back(), "MB:Death");
}

TEST_F(SimComplications, WithoutAnEntryOfItsDateItIsAGroupOfItsOwnBeforeTheLastEntry)
{
    ASSERT_EQ(file("201", "100", "Thrombotic event^C:PE^^         entered: 05/01/24 -JEC", shortDate(-1)).lines(),
              std::vector<std::string>{"1"});
    ASSERT_EQ(file("201", "10", "Minor Bleed^^         entered: 05/01/24 -JEC", shortDate(-20)).lines(),
              std::vector<std::string>{"1"});
    const auto groups = flowsheetGroups();
    ASSERT_GE(groups.size(), 4u);
    const std::size_t n = groups.size();
    // Dated after the last entry: just before it, so that the last group is still the last visit.
    const std::vector<std::string> lateGroup = {"0,3|" + shortDate(-1) + "^^^^^^^^^CARTER,JANE E^^^",
                                                "Date of complication: " + shortDate(-1), "Thrombotic event", "C:PE"};
    const std::vector<std::string> earlyGroup = {"0,2|" + shortDate(-20) + "^^^^^^^^^CARTER,JANE E^^^",
                                                 "Date of complication: " + shortDate(-20), "Minor Bleed"};
    EXPECT_EQ(groups[n - 2], lateGroup);
    EXPECT_EQ(P(P(groups[n - 1][0], 1), 2, '|'), shortDate(LastEntry));
    EXPECT_NE(P(groups[n - 1][0], 2), "");
    // Between two entries: after the earlier one.
    EXPECT_EQ(groups[n - 3], earlyGroup);
    EXPECT_EQ(P(P(groups[n - 4][0], 1), 2, '|'), shortDate(EntryBefore));
}

TEST_F(SimComplications, OnlyTheSignedOnUserMayFileAndOnlyWhatTheStoreCanHold)
{
    const std::string report = "MB:Death^^         entered: 05/01/24 -JEC";
    const RawResponse other = file("202", "1", report, shortDate(0));
    EXPECT_EQ(other.security, "A complication can be filed only in the name of the signed-on user.");
    const struct {
        const char *name;
        RawResponse response;
        std::string error;
    } refused[] = {
        {"dated tomorrow", file("201", "1", report, shortDate(1)),
         "The date of the complication cannot be in the future."},
        {"tally 0", file("201", "0", report, shortDate(0)),
         "The complication code '0' is not a tally of complications."},
        {"tally not a number", file("201", "1x", report, shortDate(0)),
         "The complication code '1x' is not a tally of complications."},
        {"no date", file("201", "1", report, ""), "The date of the complication '' is not a date."},
        {"no items", file("201", "1", "^         entered: 05/01/24 -JEC", shortDate(0)),
         "The complication report holds no complication."},
        {"no such patient", file("201", "1", report, shortDate(0), "999"),
         "No anticoagulation record for patient 999."},
    };
    // A server-side error: the byte 24 and its description.
    for (const auto &r : refused)
        EXPECT_EQ(r.response.data, "\x18" + r.error) << r.name;
    EXPECT_EQ(added(), 0);
}

TEST(SimLoneComplications, EachGoesBeforeTheFirstEntryDatedAfterItButNeverLast)
{
    const std::vector<std::vector<std::string>> entries = {{"e1"}, {"e2", "c2"}, {"e3"}};
    const std::vector<std::string> dates = {"2024-01-10", "2024-02-10", "2024-03-10"};
    const std::vector<sim::LoneComplicationGroup> lone = {
        {"2024-01-01", {"before all"}},
        {"2024-02-10", {"same day as e2"}},
        {"2024-03-20", {"after all"}},
    };
    EXPECT_EQ(sim::MergeLoneComplications(entries, dates, lone),
              (std::vector<std::string>{"before all", "e1", "e2", "c2", "same day as e2", "after all", "e3"}));
    EXPECT_EQ(sim::MergeLoneComplications({}, {}, lone),
              (std::vector<std::string>{"before all", "same day as e2", "after all"}));
    EXPECT_EQ(sim::MergeLoneComplications(entries, dates, {}), (std::vector<std::string>{"e1", "e2", "c2", "e3"}));
}

} // namespace
