// The "Service Connection" window against a scripted server: what PrepareVisit asks and shows, the rules between the
// boxes as the user ticks them, the refusals of OK, Cancel, the focus on show, and the asking and filing of a visit's
// encounter with the exact parameters sent.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <string>
#include <vector>

#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/widgets/WQFnWidgets.h"
#include "encounter/fDovra.h"
#include "encounter/mVisitRelated.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

using Q = TDovraQuestion;
using Strings = std::vector<std::string>;

const char kAllApply[] = "1^SC;1^AO;1^IR;1^EC;1^MST;1^HNC;1^CV;1^SHAD";

class DovraWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeAppBroker();
        server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
        server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
        server.always("RODAREVU SCDIS", ScriptedListener::Lines({"Service Connected: 70%", "TINNITUS (10%)"}));
        server.always("BLIXX DOVRASET", ScriptedListener::Result("1"));
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
        ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
        resetAnswers();
        SetScreenReaderActiveForTesting(false);
    }
    void TearDown() override
    {
        resetAnswers();
        SetScreenReaderActiveForTesting(std::nullopt);
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
    }
    static void resetAnswers()
    {
        for (int i = 0; i < DovraQuestionCount; ++i)
            CreateDovraData().SetAnswer(Q(i), TDovraData::Unanswered);
    }

    // Which questions apply, as the server answers for the next visit.
    void applies(const char *line) { server.answer("RODAREVU SCSEL", ScriptedListener::Result(line)); }
    void prepare(const char *line)
    {
        applies(line);
        dialog.PrepareVisit("101", "3260315.093", "101");
    }

    QCheckBox *box(Q q, TVisitBoxSide side) { return dialog.fraVisitRelated()->box({q, side}); }
    QCheckBox *yes(Q q) { return box(q, TVisitBoxSide::Yes); }
    QCheckBox *no(Q q) { return box(q, TVisitBoxSide::No); }
    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(name); }
    QString answers() { return CreateDovraData().SCText(); }

    // A letter visit of patient 101 with a provider chosen.
    TEncounterVisit letterVisit()
    {
        TEncounterVisit v;
        v.PatientDFN = "101";
        v.UserDUZ = "201";
        v.ChosenProviderIEN = "203";
        v.VisitDateTime = "3260315.093";
        v.VisitTypeCode = "98966";
        v.IndicationCode = "I48.91 ";
        v.EncounterIndication = "ATRIAL FIBRILLATION";
        v.Settings.PhoneSimpleVisitCode = "99441";
        v.Settings.PhoneComplexVisitCode = "99442";
        v.Settings.SubsequentOfficeVisitCode = "99212";
        v.Settings.LetterVisitCode = "98966";
        v.Settings.FaceToFaceLocation = "101";
        v.Settings.TelephoneLocation = "103";
        v.Settings.NoCountLocation = "104";
        v.Settings.EncounterFilingCode = "A";
        return v;
    }
    std::vector<ListenerRequest> filed() const { return server.requestsNamed("BLIXX DOVRASET"); }

    ScriptedListener server;
    TfrmDovra dialog;
};

TEST_F(DovraWindowTest, PrepareVisitShowsTheServiceConnectionAndEnablesWhatApplies)
{
    dialog.findChild<QPlainTextEdit *>("memSvcConn")->setPlainText("left over");
    prepare("1^SC;0^AO;1^IR;0^EC;0^MST;0^HNC;1^CV;0^SHAD");

    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>("memSvcConn")->toPlainText(),
              QString("Service Connected: 70%\nTINNITUS (10%)"));
    ASSERT_EQ(server.requestsNamed("RODAREVU SCDIS").size(), 1u);
    EXPECT_EQ(server.requestsNamed("RODAREVU SCDIS")[0].values, Strings({"101"}));
    ASSERT_EQ(server.requestsNamed("RODAREVU SCSEL").size(), 1u);
    EXPECT_EQ(server.requestsNamed("RODAREVU SCSEL")[0].values, Strings({"101", "3260315.093", "101"}));

    const bool enabled[] = {true, false, true, false, false, false, true, false};
    for (int i = 0; i < DovraQuestionCount; ++i) {
        EXPECT_EQ(yes(Q(i))->isEnabled(), enabled[i]) << i;
        EXPECT_EQ(no(Q(i))->isEnabled(), enabled[i]) << i;
        EXPECT_EQ(VisitQuestionFlags().AppliesTo(Q(i)), enabled[i]) << i;
    }
    // Combat Vet was never answered: it opens as Yes.
    EXPECT_TRUE(yes(Q::CV)->isChecked());
    EXPECT_FALSE(no(Q::CV)->isChecked());
    EXPECT_FALSE(yes(Q::SC)->isChecked() || no(Q::SC)->isChecked());
}

TEST_F(DovraWindowTest, TheStoredAnswersAreShownAndAQuestionThatStoppedApplyingIsCleared)
{
    CreateDovraData().SetAnswer(Q::SC, 0);
    CreateDovraData().SetAnswer(Q::MST, 1);
    CreateDovraData().SetAnswer(Q::CV, 0);
    prepare(kAllApply);
    EXPECT_TRUE(no(Q::SC)->isChecked());
    EXPECT_TRUE(yes(Q::MST)->isChecked());
    EXPECT_TRUE(no(Q::CV)->isChecked());
    EXPECT_FALSE(yes(Q::CV)->isChecked());

    // MST no longer applies at the next visit: its box shows nothing and it is filed as -1.
    prepare("1^SC;1^AO;1^IR;1^EC;0^MST;1^HNC;1^CV;1^SHAD");
    EXPECT_FALSE(yes(Q::MST)->isEnabled());
    EXPECT_FALSE(yes(Q::MST)->isChecked());
    dialog.fraVisitRelated()->SaveToData(CreateDovraData());
    EXPECT_EQ(answers(), QString("^SC~0^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~0^SHAD~-1"));
}

TEST_F(DovraWindowTest, SCYesClearsAndDisablesTheExposuresWithoutTheirSignals)
{
    prepare(kAllApply);
    yes(Q::AO)->click();
    // An exposure Yes set SC to No.
    EXPECT_TRUE(no(Q::SC)->isChecked());
    no(Q::IR)->click();

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (Q q : {Q::AO, Q::IR, Q::EC, Q::SHAD})
        for (QCheckBox *b : {yes(q), no(q)})
            spies.push_back(std::make_unique<QSignalSpy>(b, &QCheckBox::toggled));
    QSignalSpy scNo(no(Q::SC), &QCheckBox::toggled);
    yes(Q::SC)->click();

    EXPECT_FALSE(no(Q::SC)->isChecked());
    for (Q q : {Q::AO, Q::IR, Q::EC, Q::SHAD}) {
        EXPECT_FALSE(yes(q)->isChecked() || no(q)->isChecked()) << int(q);
        EXPECT_FALSE(yes(q)->isEnabled() || no(q)->isEnabled()) << int(q);
    }
    for (Q q : {Q::MST, Q::HNC, Q::CV})
        EXPECT_TRUE(yes(q)->isEnabled()) << int(q);
    // The rules set the other boxes quietly: no toggle reached them.
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(scNo.count(), 0);

    // Unticking SC Yes gives the exposures back, empty.
    yes(Q::SC)->click();
    EXPECT_TRUE(yes(Q::AO)->isEnabled());
    EXPECT_FALSE(yes(Q::AO)->isChecked());
}

TEST_F(DovraWindowTest, AMouseClickOnNoUnticksYes)
{
    prepare("0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;1^CV;0^SHAD");
    dialog.show();
    ASSERT_TRUE(yes(Q::CV)->isChecked());
    QTest::mouseClick(no(Q::CV), Qt::LeftButton, {}, QPoint(8, no(Q::CV)->height() / 2));
    EXPECT_TRUE(no(Q::CV)->isChecked());
    EXPECT_FALSE(yes(Q::CV)->isChecked());
}

TEST_F(DovraWindowTest, OKIsRefusedForAnUnansweredSCAndClosesOnceItIsAnswered)
{
    prepare("1^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;0^CV;0^SHAD");
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    dialog.open();
    button("btnOK")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QString("Need to choose Yes or No for Service Connected Condition to receive Dovra credit."));
    EXPECT_EQ(boxes.shown()[0].caption, QString("Service Connection Required"));
    EXPECT_EQ(boxes.shown()[0].flags, 48);
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultRetry);
    EXPECT_FALSE(dialog.isVisible());

    dialog.open();
    no(Q::SC)->click();
    button("btnOK")->click();
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultOK);
    EXPECT_EQ(answers(), QString("^SC~0^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1"));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(DovraWindowTest, WithSCYesTheExposuresAreFiledAsMinusOneAndNotAskedFor)
{
    prepare("1^SC;1^AO;1^IR;1^EC;0^MST;0^HNC;0^CV;1^SHAD");
    yes(Q::AO)->click();
    yes(Q::SC)->click();
    ScriptedMessageBoxes boxes; // none may show
    dialog.open();
    button("btnOK")->click();
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultOK);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(answers(), QString("^SC~1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1"));
}

TEST_F(DovraWindowTest, CombatVetUntickedIsRefusedUnderTheServiceConnectionCaption)
{
    prepare("0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;1^CV;0^SHAD");
    yes(Q::CV)->click();
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    dialog.open();
    button("btnOK")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Need to choose Yes or No for Combat Veteran to receive Dovra credit."));
    EXPECT_EQ(boxes.shown()[0].caption, QString("Service Connection Required"));
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultRetry);
}

TEST_F(DovraWindowTest, EscapeCancelAndClosingEndWithCancelAndKeepTheAnswers)
{
    prepare(kAllApply);
    const QString before = answers();
    no(Q::SC)->click();

    dialog.open();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultCancel);

    dialog.open();
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultCancel);

    dialog.open();
    QTest::mouseClick(button("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TfrmDovra::ResultCancel);
    EXPECT_EQ(answers(), before);
}

TEST_F(DovraWindowTest, OnShowTheFocusGoesToTheMemoForAScreenReaderElseToTheFirstQuestion)
{
    prepare("0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;1^CV;0^SHAD");
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), yes(Q::CV));
    dialog.hide();

    SetScreenReaderActiveForTesting(true);
    auto *memo = dialog.findChild<QPlainTextEdit *>("memSvcConn");
    memo->moveCursor(QTextCursor::End);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.focusWidget(), memo);
    // Entering the memo puts the caret at the start.
    EXPECT_EQ(memo->textCursor().position(), 0);
}

// ---- Asking and filing ------------------------------------------------------

TEST_F(DovraWindowTest, NothingApplyingFilesTheAnswersWithoutShowingTheWindow)
{
    applies("");
    CreateDovraData().SetAnswer(Q::MST, 0); // answered earlier in the run
    TEncounterVisit visit = letterVisit();
    visit.VisitTypeCode = "99212";
    visit.ChosenProviderIEN.clear();
    const TEncounterOutcome outcome = AskAndFileEncounter(dialog, visit);

    EXPECT_TRUE(outcome.Filed);
    EXPECT_FALSE(outcome.Cancelled);
    EXPECT_EQ(outcome.Place, (TEncounterPlace{"101", "A"}));
    EXPECT_EQ(outcome.EncounterIndication, QString("ATRIAL FIBRILLATION"));
    ASSERT_EQ(filed().size(), 1u);
    EXPECT_EQ(filed()[0].values,
              Strings({"101", "201|A|99212|I48.91|^SC~-1^AO~-1^IR~-1^EC~-1^MST~0^HNC~-1^CV~-1^SHAD~-1", "101",
                       "3260315.093", "A", "ATRIAL FIBRILLATION", "^", "^"}));
}

TEST_F(DovraWindowTest, ALetterVisitIsAskedAndFiledAtTheTelephoneLocationAsT)
{
    applies("0^SC;0^AO;0^IR;0^EC;0^MST;0^HNC;1^CV;0^SHAD");
    ModalDriver modals;
    modals.on<TfrmDovra>([](TfrmDovra &w) { w.findChild<QPushButton *>("btnOK")->click(); }, "Service Connection");
    const TEncounterOutcome outcome = AskAndFileEncounter(dialog, letterVisit());

    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_TRUE(outcome.Filed);
    EXPECT_EQ(outcome.Place, (TEncounterPlace{"103", "T"}));
    EXPECT_EQ(server.requestsNamed("RODAREVU SCSEL")[0].values, Strings({"101", "3260315.093", "103"}));
    ASSERT_EQ(filed().size(), 1u);
    EXPECT_EQ(filed()[0].values,
              Strings({"101", "203~201|A|98966|I48.91|^SC~-1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~1^SHAD~-1", "103",
                       "3260315.093", "T", "ATRIAL FIBRILLATION", "^", "^"}));
}

TEST_F(DovraWindowTest, ARefusedOKShowsTheWindowAgainWithTheAnswersKept)
{
    applies("1^SC;1^AO;0^IR;0^EC;0^MST;0^HNC;0^CV;0^SHAD");
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    bool keptAONo = false;
    ModalDriver modals;
    modals.on<TfrmDovra>([this](TfrmDovra &w) {
        no(Q::AO)->click();
        w.findChild<QPushButton *>("btnOK")->click();
    });
    modals.on<TfrmDovra>([this, &keptAONo](TfrmDovra &w) {
        keptAONo = no(Q::AO)->isChecked();
        no(Q::SC)->click();
        w.findChild<QPushButton *>("btnOK")->click();
    });
    const TEncounterOutcome outcome = AskAndFileEncounter(dialog, letterVisit());

    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_TRUE(keptAONo);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, QString("Service Connection Required"));
    EXPECT_TRUE(outcome.Filed);
    ASSERT_EQ(filed().size(), 1u);
    EXPECT_EQ(filed()[0].values[1], "203~201|A|98966|I48.91|^SC~0^AO~0^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1");
}

TEST_F(DovraWindowTest, CancelFilesNothingAndKeepsTheChosenPlace)
{
    applies(kAllApply);
    ModalDriver modals;
    modals.on<TfrmDovra>([](TfrmDovra &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    TEncounterVisit visit = letterVisit();
    visit.VisitTypeCode = "99441";
    const TEncounterOutcome outcome = AskAndFileEncounter(dialog, visit);

    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.Filed);
    EXPECT_EQ(outcome.Place, (TEncounterPlace{"103", "T"}));
    EXPECT_TRUE(filed().empty());
}

TEST_F(DovraWindowTest, AVisitTypeOfZeroAsksAndFilesNothing)
{
    TEncounterVisit visit = letterVisit();
    visit.VisitTypeCode = "0";
    const TEncounterOutcome outcome = AskAndFileEncounter(dialog, visit);
    EXPECT_FALSE(outcome.Filed);
    EXPECT_FALSE(outcome.Cancelled);
    EXPECT_TRUE(server.requestsNamed("RODAREVU SCSEL").empty());
    EXPECT_TRUE(filed().empty());
}

} // namespace
