// The encounter of a visit against the demonstration server: the Service Connection window asked for a patient to
// whom every question applies, and the encounter the server stored read back field by field; a cancelled window
// files nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/widgets/WQCtrls.h"
#include "encounter/mVisitRelated.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

using Q = TDovraQuestion;

class EncounterE2ETest : public StartupTest {
protected:
    void TearDown() override
    {
        for (int i = 0; i < DovraQuestionCount; ++i)
            CreateDovraData().SetAnswer(Q(i), TDovraData::Unanswered);
        StartupTest::TearDown();
    }
    // The visit type chosen and checked as the completion does before its encounter step.
    void chooseVisit(TfrmZavuruzoredaz &w, const char *radio)
    {
        child<QRadioButton>(radio)->setChecked(true);
        w.state().IndicationCode = child<QLineEdit>("edtICD9")->text();
        w.SetVisitTypeCode();
    }
    struct Stored {
        std::int64_t dfn = 0;
        std::string text, location, visit, category, indication, autoPrimary, autoSecondary;
        std::int64_t filedBy = 0;
    };
    std::vector<Stored> encounters()
    {
        sim::Db db(dbPath(), sim::Db::OpenMode::ExistingOnly);
        sim::DbStatement st(db.handle(), "SELECT dfn, encounter_text, location, visit_datetime, service_category, "
                                         "indication, auto_primary, auto_secondary, filed_by FROM encounters");
        std::vector<Stored> rows;
        while (st.step())
            rows.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6),
                            st.text(7), st.integer(8)});
        return rows;
    }
};

TEST_F(EncounterE2ETest, EveryQuestionAskedAndTheEncounterStoredFieldByField)
{
    TfrmZavuruzoredaz &w = startFor(demo::ReminderDue);
    ASSERT_EQ(w.loadStage(), 99);
    chooseVisit(w, "rbSoffice");
    ASSERT_EQ(w.state().VisitTypeCode, "99212");
    const QString code = w.state().IndicationCode;
    ASSERT_FALSE(code.isEmpty());

    QString memo;
    bool allEnabled = true;
    bool combatVetYes = false;
    ModalDriver modals;
    modals.on<TfrmDovra>(
        [&](TfrmDovra &d) {
            memo = d.findChild<QPlainTextEdit *>("memSvcConn")->toPlainText();
            TfraVisitRelated *f = d.fraVisitRelated();
            for (int i = 0; i < DovraQuestionCount; ++i)
                allEnabled = allEnabled && f->box({Q(i), TVisitBoxSide::Yes})->isEnabled();
            combatVetYes = f->box({Q::CV, TVisitBoxSide::Yes})->isChecked();
            f->box({Q::SC, TVisitBoxSide::Yes})->click();
            f->box({Q::MST, TVisitBoxSide::No})->click();
            f->box({Q::HNC, TVisitBoxSide::No})->click();
            d.findChild<QPushButton *>("btnOK")->click();
        },
        "Service Connection");
    EXPECT_TRUE(w.FileVisitEncounter());
    EXPECT_EQ(modals.pending(), 0u);

    EXPECT_EQ(memo, "Service Connected: 70%\nPOST-TRAUMATIC STRESS DISORDER (50%)\nTINNITUS (10%)\n"
                    "HYPERTENSION (10%)\nLUMBOSACRAL STRAIN (10%)");
    EXPECT_TRUE(allEnabled);
    EXPECT_TRUE(combatVetYes);
    EXPECT_EQ(w.state().EncounterLocation, "101");
    EXPECT_EQ(w.state().ServiceCategory, "A");

    const auto rows = encounters();
    ASSERT_EQ(rows.size(), 1u);
    const Stored &e = rows[0];
    EXPECT_EQ(e.dfn, demo::ReminderDue);
    EXPECT_EQ(e.text, "201|A|99212|" + code.toStdString() + "|^SC~1^AO~-1^IR~-1^EC~-1^MST~0^HNC~0^CV~1^SHAD~-1");
    EXPECT_EQ(e.location, "101");
    EXPECT_EQ(e.visit, w.state().VisitDateTime.toStdString());
    EXPECT_EQ(e.category, "A");
    EXPECT_EQ(e.indication, child<TWQComboBox>("cbxIndic")->Text().toStdString());
    EXPECT_FALSE(e.indication.empty());
    EXPECT_EQ(e.autoPrimary, "^");
    EXPECT_EQ(e.autoSecondary, "^");
    EXPECT_EQ(e.filedBy, 201);
}

TEST_F(EncounterE2ETest, ALetterVisitCancelledFilesNothingAndOnTheNextTryFilesAtTheTelephoneLocation)
{
    boxes.answer(IDOK); // for a box start-up may show about the temporary address
    boxes.allowUnusedAnswers();
    TfrmZavuruzoredaz &w = startFor(demo::TempAddress);
    ASSERT_EQ(w.loadStage(), 99);
    chooseVisit(w, "rbLetter");
    {
        ModalDriver modals;
        modals.on<TfrmDovra>([](TfrmDovra &d) { d.findChild<QPushButton *>("btnCancel")->click(); });
        EXPECT_FALSE(w.FileVisitEncounter());
    }
    EXPECT_TRUE(encounters().empty());
    EXPECT_EQ(w.state().EncounterLocation, "103");
    EXPECT_EQ(w.state().ServiceCategory, "T");
    {
        ModalDriver modals;
        modals.on<TfrmDovra>([](TfrmDovra &d) { d.findChild<QPushButton *>("btnOK")->click(); });
        EXPECT_TRUE(w.FileVisitEncounter());
    }
    const auto rows = encounters();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dfn, demo::TempAddress);
    EXPECT_EQ(rows[0].location, "103");
    EXPECT_EQ(rows[0].category, "T");
    // Combat Vet opened as Yes and was filed so.
    EXPECT_EQ(rows[0].text.substr(rows[0].text.find("|^SC~")), "|^SC~-1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~1^SHAD~-1");
}

} // namespace
