// Every start-up and closing procedure of the flow sheet, for each demo
// patient, with the record layouts checked field by field; the record lock
// between two users.
#include "SimTestSupport.h"

#include "sim/SimDates.h"
#include "sim/SimDb.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

using namespace simtest;

namespace {

std::string shortDate(int offsetFromToday)
{
    return TestToday.addDays(offsetFromToday).toString(QStringLiteral("MM/dd/yy")).toStdString();
}

int pieceCount(const std::string &line)
{
    return static_cast<int>(std::count(line.begin(), line.end(), '^')) + 1;
}

QDate readDate(const std::string &text)
{
    // "yy" reads 19yy; the demo's dates reach back thirty years, into the 1990s.
    QDate d = QDate::fromString(QString::fromStdString(text), QStringLiteral("MM/dd/yy"));
    return d.year() >= 1950 ? d : d.addYears(100);
}

struct Entry {
    std::string line;
    std::vector<std::string> comments;
    std::vector<std::string> complications;
};

// Splits the flow-sheet lines into groups by the counts of piece 1, failing
// when the counts do not add up to the lines.
std::vector<Entry> groups(const std::vector<std::string> &lines)
{
    std::vector<Entry> out;
    std::size_t k = 0;
    while (k < lines.size()) {
        Entry e;
        e.line = lines[k++];
        const std::string counts = P(P(e.line, 1), 1, '|');
        const int c = std::stoi(P(counts, 1, ','));
        const int n = std::stoi(P(counts, 2, ','));
        EXPECT_LE(k + static_cast<std::size_t>(c + n), lines.size()) << e.line;
        for (int i = 0; i < c && k < lines.size(); ++i)
            e.comments.push_back(lines[k++]);
        for (int i = 0; i < n && k < lines.size(); ++i)
            e.complications.push_back(lines[k++]);
        out.push_back(std::move(e));
    }
    return out;
}

class SimStartup : public ::testing::Test {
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

    ServerFixture server;
    RawClient pharmacist{server.port()};
};

} // namespace

TEST_F(SimStartup, PatientLinesOfEveryDemoPatient)
{
    struct Case {
        const char *dfn, *name, *sex, *ssn, *visit;
    };
    // Patients with an appointment today have its time as the visit.
    const std::vector<Case> cases = {
        {"101", "ANDERSON,MARGARET ROSE", "F", "666123456", "3240501.093"},
        {"102", "BAKER,THOMAS EDWARD", "M", "666234567", "3240501.13"},
        {"103", "CHEN,LINDA MAY", "F", "666345678", "3240501.1"},
        {"104", "DIAZ,CARLOS MANUEL", "M", "666456789", "3240501.103"},
        {"105", "FISHER,HAROLD JAMES", "M", "666567890", ""},
        {"106", "GARCIA,ROSA ELENA", "F", "666678901", ""},
        {"107", "HARRIS,WALTER LEE", "M", "666789012", ""},
        {"108", "JACKSON,DOROTHY ANN", "F", "666890123", "3240501.11"},
        {"109", "KING,ROBERT WILLIAM", "M", "666901234", ""},
        {"110", "LAMBERT,EDITH JOAN", "F", "666012345", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dfn);
        const std::string line = first("BLIX PATIENT", {TestParam::lit(k.dfn)});
        EXPECT_EQ(pieceCount(line), 10) << line;
        EXPECT_EQ(P(line, 1), k.dfn);
        EXPECT_EQ(P(line, 2), k.name);
        EXPECT_EQ(P(line, 3), k.sex);
        EXPECT_EQ(P(line, 4), "");
        EXPECT_EQ(P(line, 5), "");
        EXPECT_EQ(P(line, 6), k.ssn);
        EXPECT_EQ(P(line, 7).substr(0, 9), "05/01/24@");
        EXPECT_EQ(P(line, 8), "1;101");
        EXPECT_EQ(P(line, 9), "900");
        if (*k.visit) {
            EXPECT_EQ(P(line, 10), k.visit);
        } else {
            EXPECT_EQ(P(line, 10).substr(0, 8), "3240501.");
        }
    }
    // No number: the patient selected in the user's name; unknown numbers: "0".
    EXPECT_EQ(P(first("BLIX PATIENT", {TestParam::lit("")}), 1), "101");
    EXPECT_EQ(first("BLIX PATIENT", {TestParam::lit("999")}), "0");
    EXPECT_EQ(first("BLIX PATIENT", {TestParam::lit("abc")}), "0");
    RawClient nurse(server.port());
    nurse.connectSingle();
    SignOnWithContext(nurse, "NURSE1234", "NURSE.5678");
    EXPECT_EQ(nurse.lines("BLIX PATIENT", {TestParam::lit("")}), std::vector<std::string>{"0"});
    EXPECT_EQ(P(nurse.lines("BLIX PATIENT", {TestParam::lit("101")}).at(0), 9), "600");
}

TEST_F(SimStartup, PatientCheckUserAndClinicLines)
{
    for (const char *dfn : {"101", "103", "104", "105", "106", "107", "108", "109", "110"})
        EXPECT_EQ(first("BLIX1 PTCHECK", {TestParam::lit(dfn)}), "0") << dfn;
    EXPECT_EQ(first("BLIX1 PTCHECK", {TestParam::lit("102")}), "1");
    EXPECT_EQ(first("WQWU HASKEY", {TestParam::lit("ZEPROGMODE")}), "1");
    EXPECT_EQ(first("BLIX PROVIDER", {}), "201^CARTER,JANE E^JEC");
    EXPECT_EQ(pharmacist.lines("BLIXSET GETCLINS"),
              (std::vector<std::string>{"4", "ANTICOAG TELEHEALTH CLINIC^3;105", "ANTICOAGULATION CLINIC^1;101",
                                        "WARFARIN NURSE CLINIC^2;102", "WARFARIN TELEHEALTH CLINIC^19;119"}));
}

TEST_F(SimStartup, ClinicSettingsOfASetUpClinicAndOfOneWithout)
{
    const auto set = pharmacist.lines("BLIXSET GET", {TestParam::lit("1;101"), TestParam::lit("3240501.093")});
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[0], "ANTICOAGULATION CLINIC^^^1101^1102^1103^99441^99212^99442^99078^99203^1^1^98966^^"
                      "1 HOSPITAL DRIVE^BUILDING 2, ROOM 210^SPRINGFIELD, IL 62701");
    EXPECT_EQ(set[1], "JANE E CARTER, PharmD^Clinical Pharmacist Practitioner^Anticoagulation Clinic^"
                      "217-555-0100|217-555-0101^SPRINGFIELD MEDICAL CENTER^5^0^1-800-555-0199");
    EXPECT_EQ(set[2], "101|103|104^3001|3002^^^A^ANTICOAGULATION CONSULT^^^^^1");
    EXPECT_EQ(set[3], "^");
    // Found by its ";"-piece 1 as well.
    EXPECT_EQ(pharmacist.lines("BLIXSET GET", {TestParam::lit("1"), TestParam::lit("")}), set);
    const std::vector<std::string> missing{"^^^^^^^^^^^^^^^^^", "^^^^^^^", "^^^^^^^^^^", "^"};
    EXPECT_EQ(pharmacist.lines("BLIXSET GET", {TestParam::lit("2;102"), TestParam::lit("3240501.093")}), missing);
    EXPECT_EQ(pharmacist.lines("BLIXSET GET", {TestParam::lit("9;999"), TestParam::lit("")}), missing);
}

TEST_F(SimStartup, IndicationsFollowTheCodeSystemOfTheVisitDate)
{
    const auto now = pharmacist.lines("BLIXSET INDICS", {TestParam::lit("3240501.093")});
    ASSERT_EQ(now.size(), 8u);
    EXPECT_EQ(now[0], "ATRIAL FIBRILLATION^I48.91");
    EXPECT_EQ(now[2], "DEEP VEIN THROMBOSIS^I82.409");
    const auto old = pharmacist.lines("BLIXSET INDICS", {TestParam::lit("3140501")});
    EXPECT_EQ(old[0], "ATRIAL FIBRILLATION^427.31");
}

TEST_F(SimStartup, LaboratoryContactAndRecordLines)
{
    EXPECT_EQ(first("BLIX HCT", {TestParam::lit("101")}), "12.9^" + shortDate(-14) + "^HEMOGLOBIN");
    EXPECT_EQ(first("BLIX HCT", {TestParam::lit("103")}), "41.0^" + shortDate(-28) + "^HEMATOCRIT");
    EXPECT_EQ(pharmacist.lines("BLIX HCT", {TestParam::lit("102")}), std::vector<std::string>{});

    struct Address {
        const char *dfn, *line;
    };
    for (const Address &a : std::vector<Address>{{"101", "1423 MAPLE AVENUE^APT 2B^^SPRINGFIELD^IL^62704^0^"},
                                                 {"105", "PO BOX 12^^^PAWNEE^IL^62558^1^"},
                                                 {"106", "C/O MARIA LOPEZ^^^PEORIA^IL^61602^0^.121"},
                                                 {"102", "88 CEDAR LANE^^^CHATHAM^IL^62629^0^"}})
        EXPECT_EQ(first("BLIX3 PTADR", {TestParam::lit(a.dfn)}), a.line) << a.dfn;
    EXPECT_EQ(first("BLIX3 PTFONE", {TestParam::lit("101")}), "217-555-0142^217-555-0190");
    EXPECT_EQ(first("BLIX3 PTFONE", {TestParam::lit("102")}), "217-555-0211^");

    const auto record = pharmacist.lines("BLIX1 ACDATA", {TestParam::lit("101"), TestParam::lit("3240501.093")});
    ASSERT_EQ(record.size(), 6u);
    EXPECT_EQ(record[0], "SPECIAL^Prefers phone calls after 3 PM^Daughter fills the pill box");
    EXPECT_EQ(record[1], "RISKS^History of GI bleed^Falls risk");
    EXPECT_EQ(record[2], "PEOPLE^Susan Anderson (daughter)^Mark Anderson (son)");
    EXPECT_EQ(record[4], "REMINDER");
    EXPECT_EQ(record[5], "1^Hold warfarin 5 days before procedures^Enoxaparin 1 mg/kg twice daily");
    const std::string &h = record[3];
    EXPECT_EQ(pieceCount(h), 21) << h;
    const std::vector<std::string> expected = {"101",
                                               "2.0-3.0",
                                               "ATRIAL FIBRILLATION=I48.91",
                                               shortDate(0),
                                               shortDate(-730),
                                               "Indefinite",
                                               "indefinite",
                                               "Y",
                                               shortDate(-723),
                                               "0",
                                               "2",
                                               "0",
                                               "",
                                               "0",
                                               "",
                                               "",
                                               shortDate(180),
                                               "",
                                               "0",
                                               "0",
                                               "5"};
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(P(h, i), expected[static_cast<std::size_t>(i - 1)]) << "header piece " << i;
}

TEST_F(SimStartup, RecordsOfTheSpecialPatients)
{
    auto header = [&](const char *dfn) {
        return pharmacist.lines("BLIX1 ACDATA", {TestParam::lit(dfn), TestParam::lit("3240501.1")}).at(3);
    };
    EXPECT_EQ(P(header("103"), 19), "1|DAVIS,ROBERT L");
    EXPECT_EQ(P(header("103"), 2), "2.5-3.5");
    EXPECT_EQ(P(header("104"), 13), "TEMPSAVE");
    EXPECT_EQ(P(header("104"), 4), shortDate(-1));
    EXPECT_EQ(P(header("104"), 6), shortDate(90));
    EXPECT_EQ(P(header("107"), 6), "Inactive");
    EXPECT_EQ(P(header("107"), 10), "2");
    EXPECT_EQ(P(header("107"), 4), "");
    EXPECT_EQ(P(header("108"), 18), shortDate(0));
    EXPECT_EQ(P(header("108"), 12), "1");
    EXPECT_EQ(P(header("109"), 10), "1");
    const auto reminder = pharmacist.lines("BLIX1 ACDATA", {TestParam::lit("108"), TestParam::lit("")});
    EXPECT_EQ(reminder[4], "REMINDER^Check CBC results from hematology^Ask about upcoming dental work");
    EXPECT_EQ(reminder[5], "0");
    EXPECT_EQ(pharmacist.lines("BLIX1 ACDATA", {TestParam::lit("102"), TestParam::lit("")}),
              std::vector<std::string>{});
}

TEST_F(SimStartup, FlowSheetGroupsAddUp)
{
    struct Case {
        const char *dfn;
        std::size_t entries;
    };
    for (const Case &k :
         std::vector<Case>{{"101", 34}, {"103", 8}, {"104", 10}, {"107", 13}, {"109", 520}, {"110", 1560}}) {
        SCOPED_TRACE(k.dfn);
        const auto es = groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit(k.dfn)}));
        ASSERT_EQ(es.size(), k.entries);
        for (std::size_t i = 0; i < es.size(); ++i) {
            const std::string &e = es[i].line;
            ASSERT_EQ(pieceCount(e), 13) << e;
            EXPECT_EQ(P(e, 2), std::to_string(i + 1)); // in the order made
            EXPECT_TRUE(readDate(P(P(e, 1), 2, '|')).isValid()) << e;
            EXPECT_EQ(P(e, 9).substr(0, 7), sim::ServerDate(readDate(P(P(e, 1), 2, '|')))) << e;
            EXPECT_FALSE(P(e, 10).empty());
            EXPECT_FALSE(es[i].comments.empty());
            if (i > 0) {
                EXPECT_LE(readDate(P(P(es[i - 1].line, 1), 2, '|')), readDate(P(P(e, 1), 2, '|')));
            }
        }
    }
    const auto established = groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit("101")}));
    int withComplications = 0;
    for (const Entry &e : established) {
        if (e.complications.empty())
            continue;
        ++withComplications;
        EXPECT_EQ(e.complications[0].rfind("Date of complication: ", 0), 0u);
    }
    EXPECT_EQ(withComplications, 2);
    EXPECT_EQ(established[8].complications,
              (std::vector<std::string>{"Date of complication: " + shortDate(-14 - 25 * 21 - 3),
                                        "MB:Resulting in hospitalization",
                                        "MB:Requiring transfusion of 2 or more units", "C:Upper GI bleed"}));
    const std::string &last = established.back().line;
    EXPECT_EQ(P(last, 1), "2,0|" + shortDate(-14));
    EXPECT_EQ(P(last, 2), "34");
    EXPECT_EQ(P(last, 4), "DUZE");
    EXPECT_EQ(P(last, 5), "5");
    EXPECT_EQ(P(last, 10), "CARTER,JANE E");
    EXPECT_EQ(P(last, 12), "2.0-3.0");
    const std::string doses = P(last, 7); // Sunday to Saturday joined by "|"
    EXPECT_EQ(std::count(doses.begin(), doses.end(), '|'), 6) << doses;
    EXPECT_EQ(established.back().comments.back(), "Next draw: " + shortDate(7) + " -JEC");

    const auto temp = groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit("104")})).back();
    EXPECT_EQ(P(temp.line, 1), "2,0|" + shortDate(-1));
    EXPECT_EQ(P(temp.line, 3), "2.8");
    EXPECT_EQ(P(temp.line, 4), "HARROW LAB SERVICES|217-555-0400|217-555-0401");
    EXPECT_EQ(P(temp.line, 8), "Phone");
    EXPECT_EQ(P(temp.line, 10), "DAVIS,ROBERT L");
    EXPECT_EQ(P(temp.line, 13), "1");
    EXPECT_EQ(temp.comments.back(), "ENTRY IN PROGRESS - rld");
    EXPECT_EQ(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit("102")}), std::vector<std::string>{});
}

TEST_F(SimStartup, LaboratoryAndFlowSheetInrsShareOneScale)
{
    const auto lab = pharmacist.lines("BLIX INR", {TestParam::lit("101")});
    ASSERT_GT(lab.size(), 10u);
    std::map<std::string, std::string> labByX;
    long previous = 1L << 30;
    for (const std::string &l : lab) {
        ASSERT_EQ(pieceCount(l), 4) << l;
        EXPECT_EQ(P(l, 2), "INR");
        const QDate d = readDate(P(l, 3));
        const long x = std::stol(P(l, 4));
        EXPECT_EQ(x, sim::DayNumber(d)) << l;
        EXPECT_LE(x, previous); // newest first
        previous = x;
        labByX[P(l, 4)] = P(l, 1);
    }
    EXPECT_EQ(labByX[std::to_string(sim::DayNumber(TestToday.addDays(-100)))], "4.8");

    // The client's query: every entry with an INR of the last six months.
    std::string query = "^";
    const auto entries = groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit("101")}));
    int asked = 0;
    for (const Entry &e : entries) {
        const std::string date = P(P(e.line, 1), 2, '|');
        if (!P(e.line, 3).empty() && readDate(date) > TestToday.addMonths(-6)) {
            query += "^" + P(e.line, 3) + "^" + date;
            ++asked;
        }
    }
    ASSERT_GT(asked, 3);
    const auto outside = pharmacist.lines("BLIX1 OUTINR", {TestParam::lit(query)});
    ASSERT_EQ(outside.size(), static_cast<std::size_t>(asked));
    int merged = 0;
    for (const std::string &o : outside) {
        const QDate d = readDate(P(o, 3));
        EXPECT_EQ(P(o, 2), std::to_string(sim::DayNumber(d))) << o;
        if (labByX.count(P(o, 2))) {
            EXPECT_EQ(labByX[P(o, 2)], P(o, 1)) << o; // the same text for the same result
            ++merged;
        }
    }
    EXPECT_GT(merged, 0);
    EXPECT_LT(merged, asked); // the outside laboratory's results are not in the lab
    EXPECT_EQ(pharmacist.lines("BLIX1 OUTINR", {TestParam::lit("")}), std::vector<std::string>{});
    EXPECT_EQ(
        pharmacist.lines("BLIX1 OUTINR", {TestParam::lit("^^2.5^nodate^^" + shortDate(-4) + "^3.0^" + shortDate(-3))}),
        (std::vector<std::string>{"3.0^" + std::to_string(sim::DayNumber(TestToday.addDays(-3))) + "^" +
                                  shortDate(-3)}));
}

// Every laboratory INR of the patient, however old and however many: one per
// visit drawn in the house laboratory, back to the first visit.
TEST_F(SimStartup, LaboratoryInrsReachBackOverTheWholeHistory)
{
    for (const char *dfn : {"109", "110"}) {
        SCOPED_TRACE(dfn);
        std::vector<std::string> expected;
        for (const Entry &e : groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit(dfn)})))
            if (!P(e.line, 3).empty() && P(e.line, 4) == "DUZE")
                expected.insert(expected.begin(), P(e.line, 3) + "^INR^" + P(P(e.line, 1), 2, '|'));
        ASSERT_GT(expected.size(), 100u);
        std::vector<std::string> got;
        for (const std::string &l : pharmacist.lines("BLIX INR", {TestParam::lit(dfn)}))
            got.push_back(l.substr(0, l.rfind('^')));
        EXPECT_EQ(got, expected);
    }
    EXPECT_LT(readDate(P(pharmacist.lines("BLIX INR", {TestParam::lit("109")}).back(), 3)), TestToday.addYears(-9));
}

// The outside results are matched with the laboratory's over the days the
// query spans, both ends included: a draw late on the last day still counts.
TEST_F(SimStartup, OutsideInrsMatchLaboratoryResultsAtBothEndsOfTheirDays)
{
    {
        sim::Db db(server.dbPath(), sim::Db::OpenMode::ExistingOnly);
        for (const auto &[value, when] : std::vector<std::pair<std::string, std::string>>{
                 {"2.50", "2024-03-10T00:00:00"}, {"3.10", "2024-03-30T23:59:59"}, {"1.70", "2024-03-31T00:00:00"}})
            db.exec("INSERT INTO lab_results (dfn, test, value, collected) VALUES (107, 'INR', ?, ?)", {value, when});
    }
    pharmacist.lines("BLIX INR", {TestParam::lit("107")}); // the record read last on this connection
    const auto day = [](int m, int d) { return QDate(2024, m, d); };
    const auto line = [&](const std::string &text, QDate d) {
        return text + "^" + std::to_string(sim::DayNumber(d)) + "^" + d.toString("MM/dd/yy").toStdString();
    };
    EXPECT_EQ(pharmacist.lines("BLIX1 OUTINR", {TestParam::lit("^^2.5^03/10/24^1.7^03/20/24^3.1^03/30/24")}),
              (std::vector<std::string>{line("2.50", day(3, 10)), line("1.7", day(3, 20)), line("3.10", day(3, 30))}));
    EXPECT_EQ(pharmacist.lines("BLIX1 OUTINR", {TestParam::lit("^^3.1^03/31/24^<1.7^03/31/24")}),
              (std::vector<std::string>{line("3.1", day(3, 31)), line("<1.7", day(3, 31))}));
}

TEST_F(SimStartup, PercentInGoalAndShowRateFollowTheStoredVisits)
{
    for (const char *dfn : {"101", "109"}) {
        SCOPED_TRACE(dfn);
        const auto entries = groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit(dfn)}));
        int withInr = 0, inGoal = 0, visits = 0, missed = 0;
        for (const Entry &e : entries) {
            if (readDate(P(P(e.line, 1), 2, '|')) < TestToday.addDays(-365))
                continue;
            ++visits;
            missed += P(e.line, 13) == "3";
            if (P(e.line, 3).empty())
                continue;
            ++withInr;
            const double v = std::stod(P(e.line, 3));
            const std::string goal = P(e.line, 12);
            inGoal += v >= std::stod(P(goal, 1, '-')) && v <= std::stod(P(goal, 2, '-'));
        }
        const std::string all = first("BLIX1 PCGOAL", {TestParam::lit(dfn), TestParam::lit("")});
        EXPECT_EQ(all, std::to_string(std::lround(100.0 * inGoal / withInr)) + "^" + std::to_string(withInr));
        const std::string stable = first("BLIX1 PCGOAL", {TestParam::lit(dfn), TestParam::lit("1")});
        EXPECT_LT(std::stoi(P(stable, 2)), withInr); // complex visits left out
        EXPECT_GT(std::stoi(P(stable, 2)), 0);
        EXPECT_EQ(first("BLIX2 SHOWRATE", {TestParam::lit(dfn)}),
                  std::to_string(std::lround(100.0 * (visits - missed) / visits)) + "^" + std::to_string(visits));
        EXPECT_GT(missed, 0);
    }
    EXPECT_EQ(first("BLIX1 PCGOAL", {TestParam::lit("102"), TestParam::lit("1")}), "0^0");
    EXPECT_EQ(first("BLIX2 SHOWRATE", {TestParam::lit("102")}), "^0");
    // The discharged patient's visits every four weeks until 90 days ago: ten in the year.
    EXPECT_EQ(P(first("BLIX2 SHOWRATE", {TestParam::lit("107")}), 2), "10");
}

TEST_F(SimStartup, TwoUsersAndTheLock)
{
    RawClient nurse(server.port());
    nurse.connectSingle();
    SignOnWithContext(nurse, "NURSE1234", "NURSE.5678");
    auto lockPiece = [](RawClient &c, const char *dfn) {
        return P(c.lines("BLIX1 ACDATA", {TestParam::lit(dfn), TestParam::lit("")}).at(3), 19);
    };
    // A number naming someone else is refused and takes nothing.
    EXPECT_EQ(first("BLIX1 LOCK", {TestParam::lit("101^202")}),
              "0^A record can be locked only for the signed-on user.");
    EXPECT_EQ(lockPiece(nurse, "101"), "0");
    EXPECT_EQ(first("BLIX1 LOCK", {TestParam::lit("101^201")}), "1");
    EXPECT_EQ(lockPiece(nurse, "101"), "1|CARTER,JANE E");
    EXPECT_EQ(nurse.lines("BLIX1 LOCK", {TestParam::lit("101^202")}),
              std::vector<std::string>{"0^in use by CARTER,JANE E"});
    // The same user reopening (another connection) is not locked out.
    {
        RawClient again(server.port());
        again.connectSingle();
        SignOnWithContext(again, "PHARM1234", "PHARM.5678");
        EXPECT_EQ(lockPiece(again, "101"), "0");
        EXPECT_EQ(again.lines("BLIX1 LOCK", {TestParam::lit("101^201")}), std::vector<std::string>{"1"});
    }
    EXPECT_EQ(first("BLIX1 UNLOCK", {TestParam::lit("101")}), "1");
    EXPECT_EQ(lockPiece(nurse, "101"), "0");
    EXPECT_EQ(nurse.lines("BLIX1 LOCK", {TestParam::lit("101^202")}), std::vector<std::string>{"1"});
    EXPECT_EQ(lockPiece(pharmacist, "101"), "1|DAVIS,ROBERT L");
    // The demo's record in use: the holder may reopen it.
    EXPECT_EQ(lockPiece(nurse, "103"), "0");
    EXPECT_EQ(lockPiece(pharmacist, "103"), "1|DAVIS,ROBERT L");
    EXPECT_EQ(first("BLIX1 LOCK", {TestParam::lit("102^201")}), "0^No anticoagulation record for this patient.");
}

TEST_F(SimStartup, ClosingCalls)
{
    EXPECT_EQ(first("BLIX1 UNLOCK", {TestParam::lit("103")}), "1");
    EXPECT_EQ(P(pharmacist.lines("BLIX1 ACDATA", {TestParam::lit("103"), TestParam::lit("")}).at(3), 19), "0");
    EXPECT_EQ(first("HOB DELETE RECORD", {TestParam::lit("999")}), "1^No such note.");
}

// The variants that carry one database-wide condition each.
TEST(SimVariants, DatabaseWideConditions)
{
    {
        ServerFixture server("no-clinics");
        RawClient c(server.port());
        c.connectSingle();
        SignOnWithContext(c, "PHARM1234", "PHARM.5678");
        EXPECT_EQ(c.lines("BLIXSET GETCLINS"), std::vector<std::string>{"0"});
    }
    {
        ServerFixture server("no-indications");
        RawClient c(server.port());
        c.connectSingle();
        SignOnWithContext(c, "PHARM1234", "PHARM.5678");
        EXPECT_EQ(c.lines("BLIXSET INDICS", {TestParam::lit("3240501.093")}), std::vector<std::string>{"0"});
    }
    {
        ServerFixture server("no-new-patients");
        RawClient c(server.port());
        c.connectSingle();
        SignOnWithContext(c, "PHARM1234", "PHARM.5678");
        EXPECT_EQ(c.lines("BLIX1 PTCHECK", {TestParam::lit("102")}), std::vector<std::string>{"99"});
        EXPECT_EQ(c.lines("BLIX1 PTCHECK", {TestParam::lit("101")}), std::vector<std::string>{"0"});
    }
}

// The start-up calls in the client's order, for every demo patient, with the
// shape of every answer.
TEST_F(SimStartup, TheWholeStartUpSequenceForEachPatient)
{
    for (const char *dfn : {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110"}) {
        SCOPED_TRACE(dfn);
        const std::string patient = first("BLIX PATIENT", {TestParam::lit(dfn)});
        ASSERT_EQ(pieceCount(patient), 10);
        const std::string visit = P(patient, 10);
        const std::string check = first("BLIX1 PTCHECK", {TestParam::lit(dfn)});
        const bool isNew = check == "1";
        EXPECT_EQ(isNew, std::string(dfn) == "102");
        EXPECT_EQ(first("WQWU HASKEY", {TestParam::lit("ZEPROGMODE")}), "1");
        EXPECT_EQ(pieceCount(first("BLIX PROVIDER", {})), 3);
        EXPECT_EQ(pharmacist.lines("BLIXSET GETCLINS").size(), 5u);
        const auto settings = pharmacist.lines("BLIXSET GET", {TestParam::lit(P(patient, 8)), TestParam::lit(visit)});
        ASSERT_EQ(settings.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(pieceCount(settings[i]), (std::array<int, 4>{18, 8, 11, 2}[i]));
        EXPECT_FALSE(P(settings[1], 5).empty()); // the letter heading: the clinic is set up
        for (const std::string &l : pharmacist.lines("BLIXSET INDICS", {TestParam::lit(visit)}))
            EXPECT_EQ(pieceCount(l), 2) << l;
        const auto hct = pharmacist.lines("BLIX HCT", {TestParam::lit(dfn)});
        if (!hct.empty()) {
            EXPECT_EQ(pieceCount(hct[0]), 3);
        }
        for (const std::string &l : pharmacist.lines("BLIX INR", {TestParam::lit(dfn)}))
            EXPECT_EQ(pieceCount(l), 4) << l;
        EXPECT_EQ(pieceCount(first("BLIX3 PTADR", {TestParam::lit(dfn)})), 8);
        EXPECT_EQ(pieceCount(first("BLIX3 PTFONE", {TestParam::lit(dfn)})), 2);
        std::string query;
        if (!isNew) {
            const auto record = pharmacist.lines("BLIX1 ACDATA", {TestParam::lit(dfn), TestParam::lit(visit)});
            ASSERT_EQ(record.size(), 6u);
            EXPECT_EQ(pieceCount(record[3]), 21);
            EXPECT_EQ(P(record[3], 1), dfn);
            const bool inUse = P(P(record[3], 19), 1, '|') == "1";
            EXPECT_EQ(inUse, std::string(dfn) == "103");
            if (inUse)
                continue; // the client ends here, without the lock
            EXPECT_EQ(first("BLIX1 LOCK", {TestParam::lit(std::string(dfn) + "^201")}), "1");
            query = "^";
            for (const Entry &e : groups(pharmacist.lines("BLIX1 FLOWTT", {TestParam::lit(dfn)}))) {
                const std::string date = P(P(e.line, 1), 2, '|');
                if (!P(e.line, 3).empty() && readDate(date) > TestToday.addMonths(-6))
                    query += "^" + P(e.line, 3) + "^" + date;
            }
        }
        for (const std::string &l : pharmacist.lines("BLIX1 OUTINR", {TestParam::lit(query)}))
            EXPECT_EQ(pieceCount(l), 3) << l;
        EXPECT_EQ(pieceCount(first("BLIX1 PCGOAL", {TestParam::lit(dfn), TestParam::lit("1")})), 2);
        EXPECT_EQ(pieceCount(first("BLIX2 SHOWRATE", {TestParam::lit(dfn)})), 2);
        if (!isNew) {
            EXPECT_EQ(first("BLIX1 UNLOCK", {TestParam::lit(dfn)}), "1");
        }
    }
}

TEST_F(SimStartup, DeletingANoteOnClosing)
{
    {
        sim::Db db(server.dbPath(), sim::Db::OpenMode::ExistingOnly);
        db.exec("INSERT INTO notes (ien, dfn, title, author, status, created_at) VALUES "
                "(501, 101, '1102', 201, 'unsigned', '2024-05-01'), (502, 101, '1102', 202, 'unsigned', '2024-05-01'), "
                "(503, 101, '1102', 201, 'signed', '2024-05-01')");
    }
    EXPECT_EQ(first("HOB DELETE RECORD", {TestParam::lit("501")}), "0");
    EXPECT_EQ(first("HOB DELETE RECORD", {TestParam::lit("501")}), "1^No such note.");
    EXPECT_EQ(first("HOB DELETE RECORD", {TestParam::lit("502")}), "1^Only the author may delete an unsigned note.");
    EXPECT_EQ(first("HOB DELETE RECORD", {TestParam::lit("503")}), "1^The note has been signed and cannot be deleted.");
}

TEST(SimDateFormat, DatesFollowTheShortDateFormatSetting)
{
    ServerFixture server("standard",
                         [](sim::ServerConfig &c) { c.dates.shortDateFormat = QStringLiteral("dd/MM/yyyy"); });
    RawClient c(server.port());
    c.connectSingle();
    SignOnWithContext(c, "PHARM1234", "PHARM.5678");
    EXPECT_EQ(P(c.lines("BLIX PATIENT", {TestParam::lit("101")}).at(0), 7).substr(0, 11), "01/05/2024@");
    EXPECT_EQ(P(c.lines("BLIX1 ACDATA", {TestParam::lit("101"), TestParam::lit("")}).at(3), 4), "01/05/2024");
    EXPECT_EQ(c.lines("BLIX1 OUTINR", {TestParam::lit("^^2.4^28/04/2024")}),
              (std::vector<std::string>{"2.4^45410^28/04/2024"}));
}
