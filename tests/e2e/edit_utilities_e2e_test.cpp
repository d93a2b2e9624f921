// Entry edit and the Utilities tab against the demonstration server: an edit and a deletion read back by the next
// start-up's grid, and each clinic query's panel filled with what the store holds.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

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

TEST_F(EditUtilitiesTest, EachClinicQueryShowsWhatTheStoreHolds)
{
    startFor(demo::Established);
    const std::string since = sqlText("SELECT date('now', 'localtime', '-29 days')");
    const auto active = sqlInt("SELECT count(DISTINCT dfn) FROM entries WHERE deleted = 0 AND status = 'SAVE' AND "
                               "entry_date >= ? AND dfn IN (SELECT dfn FROM ac_patients WHERE clinic_key = '1;101')",
                               {since});
    child<QPushButton>("btnXPC")->click();
    const QString heading = child<QLabel>("lblXPC")->text();
    if (active.value_or(0) == 0)
        EXPECT_TRUE(heading.endsWith("No Activity Last 30 days.")) << heading.toStdString();
    else
        EXPECT_TRUE(heading.endsWith("% Last 30 days.")) << heading.toStdString();

    child<QPushButton>("btnTWeek")->click();
    EXPECT_TRUE(child<QLabel>("lblBOX")->text().endsWith(": Forty-five Day Clinic Load"));
    EXPECT_FALSE(child<QPlainTextEdit>("memTWeek")->toPlainText().isEmpty());

    child<QPushButton>("btnLost")->click();
    EXPECT_TRUE(child<QLabel>("lblBOX")->text().endsWith(": Patients Lost to Follow-Up"));
    EXPECT_FALSE(child<QPlainTextEdit>("memTWeek")->toPlainText().isEmpty());

    child<QPushButton>("btnUnlock")->click();
    auto *combo = child<TWQComboBox>("orbxPTlU");
    ASSERT_GE(combo->Items.Count(), 1);
    combo->SelectByFirstPiece(QString::number(demo::InUse));
    child<QPushButton>("btnUnlockRec")->click();
    EXPECT_EQ(lockHolder(demo::InUse), 0);
}

} // namespace
