// Entry edit and the Utilities tab against the demonstration server: an edit and a deletion read back by the next
// start-up's grid, and each clinic query's panel filled with what the store holds.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "broker/IdleClock.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/widgets/WQCtrls.h"
#include "startup_sim.h"

namespace {

class EditUtilitiesTest : public StartupTest {
protected:
    TfrmZavuruzoredaz &nextStartFor(int dfn)
    {
        StopIdleWatch();
        FreeAppBroker();
        return startFor(dfn);
    }
    // The first column of each row a query returns, as text.
    QStringList sqlLines(const std::string &query, const std::vector<sim::DbValue> &values = {})
    {
        sim::Db db(dbPath(), sim::Db::OpenMode::ExistingOnly);
        sim::DbStatement st(db.handle(), query);
        st.bindAll(values);
        QStringList lines;
        while (st.step())
            lines << QString::fromStdString(st.text(0));
        return lines;
    }
    // The first day a query of `days` days looks at, today being the last.
    std::string sinceDate(const char *days)
    {
        return sqlText("SELECT date('now', 'localtime', ?)", {"-" + std::to_string(std::stoi(days) - 1) + " days"});
    }
    std::string windowClinicKey() { return sqlText("SELECT clinic_key FROM ac_patients WHERE dfn = 101"); }
    // The clinic the queries name: the first piece of the window's clinic key.
    std::string clinicId()
    {
        const std::string key = windowClinicKey();
        return key.substr(0, key.find(';'));
    }
    QString clinicName()
    {
        return QString::fromStdString(sqlText("SELECT name FROM clinics WHERE clinic_key = ?", {windowClinicKey()}));
    }
    // A day count typed over what the box held.
    void typeDays(const char *box, const char *days)
    {
        auto *edit = child<QLineEdit>(box);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(days));
        ASSERT_EQ(edit->text(), QString::fromLatin1(days));
    }
    QStringList memoLines(const char *memo)
    {
        const QString text = child<QPlainTextEdit>(memo)->toPlainText();
        return text.isEmpty() ? QStringList{} : text.split(u'\n');
    }
    QStringList gridColumn(int column)
    {
        QStringList texts;
        auto *grid = child<QTableWidget>("stgAC");
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, column)->text();
        return texts;
    }
};

TEST_F(EditUtilitiesTest, AnEditAndADeletionAreReadBackByTheNextStartUp)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    auto *grid = child<QTableWidget>("stgAC");
    const int rows = grid->rowCount();
    ASSERT_GE(rows, 3);
    const QString deletedDate = grid->item(rows - 2, 0)->text();
    const int deletedCount = static_cast<int>(gridColumn(0).count(deletedDate));

    boxes.answer(IDOK);
    child<QPushButton>("btnEdit")->click();
    grid->cellPressed(rows - 1, 1);
    ASSERT_FALSE(child<QWidget>("gbxEdit")->isHidden());
    child<QLineEdit>("edtEditINR")->setText("2.9");
    child<QPlainTextEdit>("memEDIT")->setPlainText("Corrected after the lab's call");
    boxes.answer(IDYES);
    child<QPushButton>("btnEditOK")->click();

    boxes.answer(IDOK);
    child<QPushButton>("btnEdit")->click();
    grid->cellPressed(rows - 2, 1);
    boxes.answer(IDYES);
    boxes.answer(IDYES);
    child<QCheckBox>("ckbEditDel")->setChecked(true);

    EXPECT_EQ(sqlInt("SELECT count(*) FROM entries WHERE dfn = 101 AND deleted = 1").value_or(0), 1);
    boxes.answerOthersWith([](const ShownMessageBox &) { return IDNO; });
    nextStartFor(demo::Established);
    auto *again = child<QTableWidget>("stgAC");
    ASSERT_EQ(again->rowCount(), rows - 1);
    EXPECT_EQ(again->item(rows - 2, 1)->text(), "2.9");
    EXPECT_EQ(static_cast<int>(gridColumn(0).count(deletedDate)), deletedCount - 1);
    const std::string comment =
        sqlText("SELECT text FROM entry_comments c JOIN entries e ON e.id = c.entry_id WHERE e.dfn = 101 AND "
                "e.entry_number = (SELECT max(entry_number) FROM entries WHERE dfn = 101) ORDER BY c.seq LIMIT 1");
    EXPECT_EQ(comment, "Corrected after the lab's call");
}

// The percent in goal of the clinic's patients at their last completed visit of the days typed, and those not in
// goal or without an INR, by name; no visit at all reads "No Activity".
TEST_F(EditUtilitiesTest, PercentInGoalShowsTheClinicsLastVisitsOfTheDaysTyped)
{
    startFor(demo::Established);
    const QString clinic = clinicName();
    const struct {
        const char *days;
        bool visits; // the demo has completed visits in that many days
    } cases[] = {{"30", true}, {"120", true}, {"1", false}};
    for (const auto &[days, visits] : cases) {
        SCOPED_TRACE(days);
        const std::vector<sim::DbValue> since = {clinicId(), sinceDate(days)};
        const std::string lastVisits =
            "SELECT p.name, e.inr, CASE WHEN e.goal = '' THEN a.goal ELSE e.goal END AS goal, "
            "row_number() OVER (PARTITION BY e.dfn ORDER BY e.entry_date DESC, e.entry_number DESC) AS nth "
            "FROM entries e JOIN ac_patients a ON a.dfn = e.dfn JOIN patients p ON p.dfn = e.dfn "
            "JOIN clinics c ON c.clinic_key = a.clinic_key "
            "WHERE c.clinic_id = ? AND e.status = 'SAVE' AND e.deleted = 0 AND e.entry_date >= ?";
        const std::string judged =
            "SELECT name, inr, goal, (inr <> '' AND instr(goal, '-') > 0 AND CAST(inr AS REAL) BETWEEN "
            "CAST(substr(goal, 1, instr(goal, '-') - 1) AS REAL) AND CAST(substr(goal, instr(goal, '-') + 1) AS REAL)) "
            "AS within FROM (" +
            lastVisits + ") WHERE nth = 1";
        const std::int64_t patients = sqlInt("SELECT count(*) FROM (" + judged + ")", since).value_or(-1);
        ASSERT_EQ(patients > 0, visits) << patients;
        const std::string percent =
            sqlText("SELECT CAST(round(100.0 * sum(within) / count(*)) AS INTEGER) FROM (" + judged + ")", since);
        const QStringList notInGoal = sqlLines("SELECT name || CASE WHEN inr = '' THEN '   no INR' ELSE "
                                               "'   INR ' || inr || ' (goal ' || goal || ')' END FROM (" +
                                                   judged + ") WHERE NOT within ORDER BY name",
                                               since);

        typeDays("edtXDays", days);
        child<QPushButton>("btnXPC")->click();
        const QString heading = patients == 0
                                    ? clinic + ": No Activity Last " + days + " days."
                                    : clinic + ": " + QString::fromStdString(percent) + "% Last " + days + " days.";
        EXPECT_EQ(child<QLabel>("lblXPC")->text(), heading);
        EXPECT_EQ(memoLines("memXPC"), notInGoal);
        EXPECT_EQ(lastParams("BLIX2 ALLGOAL"),
                  (std::vector<std::string>{std::string("literal\t") + days, "literal\t" + clinicId()}));
    }
}

// The days from today through the 44th after it that have any, each with the number of the clinic's patients due
// (a next draw) or booked (a scheduled appointment in the clinic) that day, a patient counted once a day.
TEST_F(EditUtilitiesTest, ClinicLoadCountsThePatientsDueEachDayOfTheNext45)
{
    // Around the demo's own: the last day of the window and the first after it, a day with two patients and one
    // booked twice, a cancelled appointment and one in the other clinic.
    const char *const booked[][3] = {{"105", "+44 days", "1;101"}, {"106", "+45 days", "1;101"},
                                     {"101", "+10 days", "1;101"}, {"109", "+10 days", "1;101"},
                                     {"109", "+10 days", "1;101"}, {"103", "+10 days", "2;102"}};
    for (const auto &[dfn, offset, clinicKey] : booked)
        sql("INSERT INTO appointments (dfn, clinic_key, starts) VALUES (?, ?, date('now', 'localtime', ?) || "
            "'T14:00:00')",
            {std::int64_t{std::stoi(dfn)}, std::string(clinicKey), std::string(offset)});
    sql("INSERT INTO appointments (dfn, clinic_key, starts, status) VALUES (108, '1;101', date('now', 'localtime', "
        "'+3 days') || 'T09:00:00', 'cancelled')");
    startFor(demo::Established);
    const QStringList load = sqlLines(
        "WITH due(day, dfn) AS (SELECT a.next_draw, a.dfn FROM ac_patients a JOIN clinics c ON c.clinic_key = "
        "a.clinic_key WHERE c.clinic_id = ?1 AND a.next_draw <> '' UNION ALL SELECT date(ap.starts), ap.dfn FROM "
        "appointments ap JOIN clinics c ON c.clinic_key = ap.clinic_key WHERE c.clinic_id = ?1 AND ap.status = "
        "'scheduled') SELECT strftime('%m/%d/', day) || substr(day, 3, 2) || '   ' || count(DISTINCT dfn) FROM due "
        "WHERE day BETWEEN date('now', 'localtime') AND date('now', 'localtime', '+44 days') GROUP BY day ORDER BY day",
        {clinicId()});
    ASSERT_EQ(load.size(), 3) << load.join(" | ").toStdString(); // today, the 10th day and the 44th

    child<QPushButton>("btnTWeek")->click();
    EXPECT_EQ(child<QLabel>("lblBOX")->text(), clinicName() + ": Forty-five Day Clinic Load");
    EXPECT_EQ(memoLines("memTWeek"), load);
}

// The clinic's patients not discharged whose last flow-sheet entry is older than the days typed, with its date;
// none at all reads as one line saying so.
TEST_F(EditUtilitiesTest, LostToFollowUpNamesTheActivePatientsWithoutAnEntryInTheDaysTyped)
{
    startFor(demo::Established);
    const struct {
        const char *days;
        int lost;
    } cases[] = {{"30", 0}, {"22", 1}, {"21", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        QStringList lost = sqlLines(
            "SELECT name || CASE WHEN last IS NULL THEN '   no entries' ELSE '   last entry ' || "
            "strftime('%m/%d/', last) || substr(last, 3, 2) END FROM (SELECT p.name, (SELECT max(e.entry_date) FROM "
            "entries e WHERE e.dfn = a.dfn AND e.deleted = 0) AS last FROM ac_patients a JOIN patients p ON p.dfn = "
            "a.dfn JOIN clinics c ON c.clinic_key = a.clinic_key WHERE c.clinic_id = ? AND a.stop_date <> "
            "'Inactive') WHERE last IS NULL OR last < ? ORDER BY name",
            {clinicId(), sinceDate(c.days)});
        ASSERT_EQ(lost.size(), c.lost) << lost.join(" | ").toStdString();
        if (lost.isEmpty())
            lost = {"No patient lost to follow-up noted"};

        typeDays("edtLTF", c.days);
        child<QPushButton>("btnLost")->click();
        EXPECT_EQ(child<QLabel>("lblXPC")->text(), "");
        EXPECT_EQ(child<QLabel>("lblBOX")->text(), clinicName() + ": Patients Lost to Follow-Up");
        EXPECT_EQ(memoLines("memTWeek"), lost);
    }
}

// The unlock list holds the records locked now (the open patient's own among them), and a record released is gone
// from it the next time it is opened.
TEST_F(EditUtilitiesTest, UnlockListsTheLockedRecordsAndReleasesTheOneChosen)
{
    startFor(demo::Established);
    const std::string locked = "SELECT a.dfn || '^' || p.name || '^' || substr(p.ssn, -4) FROM ac_patients a JOIN "
                               "patients p ON p.dfn = a.dfn WHERE a.lock_duz IS NOT NULL ORDER BY p.name";
    auto *combo = child<TWQComboBox>("orbxPTlU");
    auto items = [combo] {
        QStringList records;
        for (int i = 0; i < combo->Items.Count(); ++i)
            records << combo->Items.Strings(i);
        return records;
    };
    const QStringList before = sqlLines(locked);
    ASSERT_EQ(before.size(), 2); // the open patient and the one the nurse left open

    child<QPushButton>("btnUnlock")->click();
    EXPECT_EQ(items(), before);
    combo->SelectByFirstPiece(QString::number(demo::InUse));
    child<QPushButton>("btnUnlockRec")->click();
    EXPECT_EQ(lockHolder(demo::InUse), 0);

    child<QPushButton>("btnUnlock")->click();
    EXPECT_EQ(items(), sqlLines(locked));
    EXPECT_EQ(items(), QStringList{before[0]});
}

} // namespace
