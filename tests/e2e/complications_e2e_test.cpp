// A complication filed alone against the demonstration server: the call and the stored row field by field, the record
// unlocked and the program ended with nothing else filed, and the next start-up's flow sheet showing it.
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "broker/IdleClock.h"
#include "broker/WQNet.h"
#include "common/ShortDate.h"
#include "startup_sim.h"

namespace {

class ComplicationFilingTest : public StartupTest {
protected:
    // Reads the newest complication row of the store.
    struct Row {
        std::int64_t dfn = 0;
        bool withoutEntry = false;
        std::int64_t code = 0;
        std::string compDate, items, report;
        std::int64_t enteredBy = 0;
        std::string enteredOn;
        std::int64_t removed = -1;
    };
    std::optional<Row> newestComplication(std::int64_t above)
    {
        sim::Db db(dbPath(), sim::Db::OpenMode::ExistingOnly);
        sim::DbStatement st(db.handle(), "SELECT dfn, entry_id IS NULL, code, comp_date, items, report, entered_by, "
                                         "entered_on, removed FROM complications WHERE id > ? ORDER BY id");
        st.bind(1, above);
        std::optional<Row> row;
        while (st.step()) {
            EXPECT_FALSE(row.has_value()) << "more than one complication filed";
            row = Row{st.integer(0), st.integer(1) != 0, st.integer(2), st.text(3),   st.text(4),
                      st.text(5),    st.integer(6),      st.text(7),    st.integer(8)};
        }
        return row;
    }
    // The window of the next run of the program, as a fresh process would start.
    TfrmZavuruzoredaz &nextStartFor(int dfn)
    {
        StopIdleWatch();
        FreeAppBroker();
        return startFor(dfn);
    }
};

TEST_F(ComplicationFilingTest, FiledAloneItIsStoredEndsTheProgramAndShowsInTheNextFlowSheet)
{
    const std::int64_t lastId = sqlInt("SELECT coalesce(max(id), 0) FROM complications").value_or(0);
    const int entries = static_cast<int>(sqlInt("SELECT count(*) FROM entries WHERE dfn = 101").value_or(0));
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    const int rowsBefore = child<QTableWidget>("stgAC")->rowCount();
    const std::size_t callsBefore = calls().size();

    child<QCheckBox>("ckbMinorC")->setChecked(true);
    child<QCheckBox>("ckbTT")->setChecked(true); // ticks "Complication Comment:"
    ASSERT_TRUE(child<QCheckBox>("ckbCC")->isChecked());
    child<QPlainTextEdit>("memMCother")->setPlainText(QStringLiteral("DVT left leg^\nSeen in ER"));
    const QDate yesterday = Today().addDays(-1);
    child<QDateEdit>("dtpComp")->setDate(yesterday);
    ASSERT_EQ(w.state().ComplicationCode, 110);

    boxes.answer(IDOK);
    child<QPushButton>("btnFileC")->click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "File Complications Only");
    EXPECT_TRUE(w.ProgramEnded());
    const std::vector<std::string> all = calls();
    const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end());
    EXPECT_EQ(after, (std::vector<std::string>{"BLIX3 COMPENT", "BLIX1 UNLOCK"}));
    const std::string today = FormatShortDate(Today()).toStdString();
    const std::string report =
        "Minor Bleed^Thrombotic event^C:DVT left leg^C:Seen in ER^^         entered: " + today + " -JEC";
    EXPECT_EQ(lastParams("BLIX3 COMPENT"),
              (std::vector<std::string>{"literal\t101", "literal\t201", "literal\t110", "literal\t" + report,
                                        "literal\t" + FormatShortDate(yesterday).toStdString()}));
    EXPECT_EQ(lockHolder(demo::Established), 0);

    const auto row = newestComplication(lastId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->dfn, 101);
    EXPECT_TRUE(row->withoutEntry); // the patient has no entry of yesterday
    EXPECT_EQ(row->code, 110);
    EXPECT_EQ(row->compDate, yesterday.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(row->items, "Minor Bleed^Thrombotic event^C:DVT left leg^C:Seen in ER^");
    EXPECT_EQ(row->report, report);
    EXPECT_EQ(row->enteredBy, 201);
    EXPECT_EQ(row->enteredOn, Today().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(row->removed, 0);
    // Nothing else of the visit was filed.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM entries WHERE dfn = 101").value_or(-1), entries);

    // The next start-up: a group of its own, just before the last visit.
    boxes.clear();
    TfrmZavuruzoredaz &next = nextStartFor(demo::Established);
    ASSERT_EQ(next.loadStage(), 99);
    auto *grid = child<QTableWidget>("stgAC");
    ASSERT_EQ(grid->rowCount(), rowsBefore + 1);
    const int shown = grid->rowCount() - 2;
    EXPECT_EQ(grid->item(shown, TfrmZavuruzoredaz::ColDate)->text(), FormatShortDate(yesterday));
    EXPECT_EQ(grid->item(shown, TfrmZavuruzoredaz::ColComp)->text(), " *");
    EXPECT_EQ(next.state().EntryComplications[static_cast<std::size_t>(shown)],
              (QStringList{"Date of complication: " + FormatShortDate(yesterday), "Minor Bleed", "Thrombotic event",
                           "C:DVT left leg", "C:Seen in ER"}));
    // The last visit is still the last row: its dosing is the one loaded.
    EXPECT_EQ(next.state().LatestEntryRow, grid->rowCount() - 1);
    EXPECT_EQ(next.state().FlowsheetLines.size(), grid->rowCount());
}

// A refused filing is shown and ends nothing: the record stays locked and the visit open.
TEST_F(ComplicationFilingTest, ARefusedFilingIsShownAndTheProgramGoesOn)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    child<QCheckBox>("ckbMCDeath")->setChecked(true);
    w.state().UserDUZ = QStringLiteral("202"); // not the signed-on user
    boxes.answer(IDOK).answer(IDOK);
    child<QPushButton>("btnFileC")->click();

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "A complication can be filed only in the name of the signed-on user.");
    EXPECT_EQ(boxes.shown()[1].flags, MB_ICONERROR);
    EXPECT_FALSE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX3 COMPENT"), 1);
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);
    EXPECT_EQ(lockHolder(demo::Established), 201);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM complications WHERE code = 1").value_or(-1), 0);
}

} // namespace
