// The start-up of the main window for an existing and a new patient: the calls
// in their order, the lock taken for this user and released on closing, and
// what a new patient's window asks to be filled in.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "common/ShortDate.h"
#include "common/WQFn.h"
#include "common/widgets/WQFnWidgets.h"
#include "startup_sim.h"

namespace {

std::vector<std::string> withoutRecordCalls(std::vector<std::string> calls)
{
    for (const char *name : {"BLIX1 ACDATA", "BLIX1 LOCK", "BLIX1 FLOWTT"})
        calls.erase(std::remove(calls.begin(), calls.end(), std::string(name)), calls.end());
    return calls;
}

} // namespace

TEST_F(StartupTest, ExistingPatientIsReadInOrderLockedForTheUserAndUnlockedOnClosing)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_FALSE(w.ProgramEnded());
    EXPECT_EQ(w.loadStage(), 99);
    EXPECT_EQ(calls(), ExistingPatientStartupCalls);

    EXPECT_EQ(lastParams("BLIX PATIENT"), (std::vector<std::string>{"literal\t101"}));
    EXPECT_EQ(lastParams("BLIX1 LOCK"), (std::vector<std::string>{"literal\t101^201"}));
    EXPECT_EQ(lastParams("BLIX1 PCGOAL"), (std::vector<std::string>{"literal\t101", "literal\t1"}));
    const auto outside = lastParams("BLIX1 OUTINR");
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].rfind("literal\t^^", 0), 0u) << outside[0]; // INRs of the last six months
    EXPECT_EQ(lockHolder(demo::Established), 201);

    const TPatientState &s = w.state();
    EXPECT_EQ(s.PatientName, "ANDERSON,MARGARET ROSE");
    EXPECT_EQ(s.UserDUZ, "201");
    EXPECT_EQ(s.UserInitials, "JEC");
    EXPECT_EQ(s.SaveMode, "SAVE");
    EXPECT_EQ(s.ServiceCategory, "A");
    EXPECT_TRUE(s.EncounterIndication.isEmpty());
    EXPECT_EQ(s.SalutationName, "Ms. MARGARET ROSE ANDERSON");
    EXPECT_FALSE(s.FlowsheetLines.isEmpty());
    EXPECT_TRUE(w.findChild<QAction *>("mnuLastBrokerCall")->isVisible()); // the pharmacist holds ZEPROGMODE

    w.close();
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 1);
    EXPECT_EQ(lastParams("BLIX1 UNLOCK"), (std::vector<std::string>{"literal\t101"}));
    EXPECT_EQ(lockHolder(demo::Established), 0);
}

TEST_F(StartupTest, NewPatientIsNeitherReadNorLockedAndAsksForWhatMustBeFilledIn)
{
    int stageAtQuestion = 0;
    boxes.answerOthersWith([&](const ShownMessageBox &) {
        stageAtQuestion = window().loadStage();
        return IDYES;
    });
    TfrmZavuruzoredaz &w = startFor(demo::NewPatient);
    EXPECT_EQ(stageAtQuestion, 40);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Patient is NOT in Anticoagulation database.\r\nAdd patient to file and continue?");
    EXPECT_EQ(boxes.shown()[0].caption, "New Anticoagulation Patient");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONQUESTION | MB_YESNO);
    ASSERT_FALSE(w.ProgramEnded());
    EXPECT_EQ(w.loadStage(), 99);
    EXPECT_EQ(w.state().IsNewPatient, 1);

    EXPECT_EQ(calls(), withoutRecordCalls(ExistingPatientStartupCalls));
    EXPECT_EQ(lastParams("BLIX1 OUTINR"), (std::vector<std::string>{"literal\t"}));

    EXPECT_FALSE(child<QWidget>("pnlNewPt")->isHidden());
    EXPECT_FALSE(child<QPushButton>("btnSExit")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnFileC")->isEnabled());
    EXPECT_EQ(child<QLabel>("lblINRGoal")->text().left(2), "* ");
    EXPECT_EQ(child<QLabel>("lblIndic")->text().count(u'*'), 1);
    // The special instructions begin with the phones.
    EXPECT_EQ(LinesOf(child<QPlainTextEdit>("memSpInE")).value(0), "Home Phone: 217-555-0211;  Work Phone:");
    EXPECT_EQ(child<QLineEdit>("edtSDate")->text(), w.state().LastINRDateText);

    w.close();
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);
}

TEST_F(StartupTest, DeclinedNewPatientEndsBeforeAnyFurtherCall)
{
    boxes.answer(IDNO);
    TfrmZavuruzoredaz &w = startFor(demo::NewPatient);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(calls(), (std::vector<std::string>{"BLIX PATIENT", "BLIX1 PTCHECK"}));
}

TEST_F(StartupTest, ExistingPatientWithoutEntriesGetsTheSuggestedDosingAndNoOutsideLab)
{
    sql("DELETE FROM entry_comments");
    sql("DELETE FROM complications");
    sql("DELETE FROM entries WHERE dfn = 101");
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(child<QTableWidget>("stgAC")->rowCount(), 0);
    EXPECT_EQ(child<QGroupBox>("gbxDailyDosing")->title(), "Suggested Daily Dosing");
    EXPECT_TRUE(child<QLineEdit>("edtLoc")->text().isEmpty());
    EXPECT_EQ(lastParams("BLIX1 OUTINR"), (std::vector<std::string>{"literal\t^"}));
    EXPECT_EQ(w.state().LatestEntryNumber, "0");
}

// An INR every other day for six months is more than one literal carries:
// the query keeps the newest 76 (1 + 76 x 13 bytes), oldest first, and the
// patient opens without an error.
TEST_F(StartupTest, AnINREveryOtherDayForSixMonthsOpensWithTheNewestThatFitOneLiteral)
{
    sql("DELETE FROM entry_comments");
    sql("DELETE FROM complications");
    sql("DELETE FROM entries WHERE dfn = 101");
    for (int days = 180, number = 1; days >= 0; days -= 2, ++number)
        sql("INSERT INTO entries (dfn, entry_number, entry_date, inr, lab_location) VALUES (101, ?, ?, '2.5', 'DUZE')",
            {std::int64_t{number}, Today().addDays(-days).toString(Qt::ISODate).toStdString()});
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text.toStdString();
    ASSERT_FALSE(w.ProgramEnded());
    EXPECT_EQ(w.loadStage(), 99);
    EXPECT_EQ(w.state().FlowsheetLines.size(), 91);

    std::string expected = "^";
    for (int days = 150; days >= 0; days -= 2)
        expected += "^2.5^" + FormatShortDate(Today().addDays(-days)).toStdString();
    ASSERT_EQ(expected.size(), 989u);
    EXPECT_EQ(lastParams("BLIX1 OUTINR"), (std::vector<std::string>{"literal\t" + expected}));
}

// Closing with a progress note pending asks whether to file it, after the
// record's unlock; only a note the user does not file is deleted.
class PendingNoteOnClosing : public StartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(PendingNoteOnClosing, IsAskedAboutAndDeletedOnlyWhenNotFiled)
{
    const int answer = GetParam();
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    w.state().PendingNoteIEN = QStringLiteral("4711");
    boxes.answer(answer);
    if (answer == IDYES)
        boxes.answer(IDOK); // the store has no note 4711: its locations cannot be set
    w.close();
    ASSERT_EQ(boxes.shown().size(), answer == IDYES ? 2u : 1u);
    EXPECT_EQ(boxes.shown()[0].text, "You have a progress note, do you want to file it?");
    EXPECT_EQ(boxes.shown()[0].caption, "File Progress Note?");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONQUESTION | MB_YESNO);
    if (answer == IDYES) {
        EXPECT_EQ(boxes.shown()[1].caption, "Problem Assigning Cosigner");
        EXPECT_EQ(callCount("HOB DELETE RECORD"), 0);
        EXPECT_EQ(callCount("HOB UPDATE RECORD"), 1);
        EXPECT_EQ(callCount("HOB SIGN RECORD"), 0); // left unsigned
        return;
    }
    EXPECT_EQ(lastParams("HOB DELETE RECORD"), (std::vector<std::string>{"literal\t4711"}));
    // The unlock comes first.
    const auto made = calls();
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ(made[made.size() - 2], "BLIX1 UNLOCK");
    EXPECT_EQ(made.back(), "HOB DELETE RECORD");
}

INSTANTIATE_TEST_SUITE_P(Answers, PendingNoteOnClosing, ::testing::Values(IDNO, IDYES),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == IDYES ? "Filed" : "NotFiled");
                         });
