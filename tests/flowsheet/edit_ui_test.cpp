// Edit mode of the Flowsheet tab, the reminder panel and the Utilities tab in the real window, against a scripted
// server: the exact questions and messages, what is sent, and what the controls show afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/Speech.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "startup_areas_probe.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

// Drives the real window through edit mode, reminders and the Utilities reports, while a local
// listener plays the server and scripted answers stand in for the user at message boxes. The
// fixture signs on, fills in the patient state and loads two flowsheet entries. A test then queues
// its server replies and box answers, clicks, and compares the boxes shown, the requests received
// and the controls. Replies and answers must be queued before the click that needs them. The tests
// count on 03/15/26 being the program's current date.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Two entries in the form the server sends. The numbers before the bar say how many comment lines
// and complication lines follow: "2,1" takes the next three lines, "0,0" takes none. Changing an
// entry's lines means changing its counts too. The second caret piece is the entry number, 7 and 9
// here.
const QStringList kEntries = {
    "2,1|01/05/26^7^2.5^DUZE^5^35^5|5|5|5|5|5|5^letter^^JONES",
    "Bruise on arm",
    "Callback: 01/07/26",
    "Date of complication: 01/05/26",
    "0,0|02/20/26^9^3.1^DUZE^5^37.5^5|5|7.5|5|5|5|5^phone^^SMITH",
};

// Collects the spoken texts in order so that a test can compare them. Tests keep it as a local
// variable, which is why TearDown clears the speaker pointer.
struct Recorder : TextSpeaker {
    QStringList texts;
    void speak(const QString &text) override { texts << text; }
};

// Holds the listener and the scripted boxes as members, so both still exist while TearDown closes
// the connection and the window.
class EditUiTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    // Order matters here. The base class must have built the window first, and the sign-on replies
    // and program arguments must be in place before ConnectAndSignOn uses them. The entries are
    // loaded last, once the patient and clinic are set.
    void SetUp() override
    {
        WindowTest::SetUp();
        window->resize(1280, 900);
        chooseClinic();
        showActiveAfterStartup();
        // Drops any broker left from startup, so that the sign-on below makes a new connection to
        // this test's listener.
        FreeAppBroker();
        server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
        server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
        ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
        // The state is written directly instead of by choosing a patient. Later expectations
        // depend on these values: "107" in reminder and unlock requests, "PA" in stamps, and the
        // "1" of "1;101" in clinic queries.
        TPatientState &s = probe.state();
        s.PatientDFN = "107";
        s.UserDUZ = "201";
        s.UserInitials = "PA";
        s.ClinicKey = "1;101";
        s.ClinicSettings.ClinicName = "ANTICOAG CLINIC";
        probe.LoadFlowsheet(kEntries);
    }
    // Undoes the process-wide settings (broker, arguments, screen reader flag and speaker) so that
    // the next test does not inherit them. The window goes last.
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetScreenReaderActiveForTesting(std::nullopt);
        SetTextSpeaker(nullptr);
        WindowTest::TearDown();
        window.reset();
    }
    // Returns the names of the requests in order of arrival, without sign-on, context, connection
    // and goodbye traffic. An empty result therefore means that the user's action sent nothing.
    std::vector<std::string> calls()
    {
        std::vector<std::string> names;
        for (const auto &r : server.requests())
            if (r.name.rfind("ZES ", 0) != 0 && r.name.rfind("ZPQ ", 0) != 0 && r.name.rfind("TCP", 0) != 0 &&
                r.name != "#BYE#")
                names.push_back(r.name);
        return names;
    }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString text(const char *name) { return find<QLineEdit>(name)->text(); }
    // The index counts boxes from the start of the test, beginning at 0. The ASSERT leaves just
    // this helper when a box is missing, which prevents reading past the end, but the calling test
    // goes on.
    void expectBox(size_t i, const QString &text, const QString &caption, int flags)
    {
        ASSERT_LT(i, boxes.shown().size());
        EXPECT_EQ(boxes.shown()[i].text, text);
        EXPECT_EQ(boxes.shown()[i].caption, caption);
        EXPECT_EQ(boxes.shown()[i].flags, flags);
    }
    // Edit mode on and the first entry chosen.
    void chooseFirstEntry()
    {
        // After this helper, box 0 is the "Select Row" notice, so boxes raised by a test's own
        // steps start at index 1.
        find<QTabWidget>("pcMain")->setCurrentWidget(find("tsFlow"));
        boxes.answer(IDOK);
        click("btnEdit");
        // Rows are counted from 1 in this call, with the heading as row 0, whereas item() on the
        // table counts the first entry as row 0.
        probe.stgACSelectCell(TfrmZavuruzoredaz::ColDate, 1);
    }
    // Gives the first log request as raw bytes, because the entry's list does not appear in the
    // request's values. With no request it returns an empty string, so a search fails cleanly
    // instead of reading a missing element.
    std::string logBytes()
    {
        const auto logs = server.requestsNamed("BLIX1 LOG");
        return logs.empty() ? std::string() : logs[0].bytes;
    }
    ScriptedListener server;
    ScriptedMessageBoxes boxes;
};

TEST_F(EditUiTest, EditButtonTurnsEditModeOnInYellowAndOffAgain)
{
    find<QTabWidget>("pcMain")->setCurrentWidget(find("tsFlow"));
    boxes.answer(IDOK);
    click("btnEdit");
    expectBox(0, "Select row to edit any or all contents (including COMMENTS).", "Select Row", MB_ICONWARNING);
    EXPECT_EQ(find<QPushButton>("btnEdit")->text(), "Edit &Complete");
    EXPECT_EQ(find<QPushButton>("btnEdit")->minimumWidth(), 95);
    EXPECT_EQ(find<QLabel>("lblACAct")->text(), "EDIT MODE");
    EXPECT_EQ(find<QLabel>("lblACAct")->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_EQ(find<QTableWidget>("stgAC")->palette().color(QPalette::Base), QColor(Qt::yellow));
    click("btnEdit");
    EXPECT_EQ(find<QPushButton>("btnEdit")->text(), "&Edit");
    EXPECT_EQ(find<QLabel>("lblACAct")->text(), "Anticoagulation Activity (in order of INR entry)");
    EXPECT_NE(find<QTableWidget>("stgAC")->palette().color(QPalette::Base), QColor(Qt::yellow));
    // Still one box: switching edit mode off asks nothing.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(EditUiTest, AChosenRowFillsTheGroupAndTheCallbackLineIsSetApart)
{
    // Expected values come from the first entry of kEntries. The grid is disabled while the group
    // is open, so another row cannot be chosen halfway through an edit.
    chooseFirstEntry();
    EXPECT_FALSE(find("gbxEdit")->isHidden());
    EXPECT_FALSE(find("stgAC")->isEnabled());
    EXPECT_EQ(find<QGroupBox>("gbxEdit")->title(), "EDIT MODE - 01/05/26");
    EXPECT_EQ(find<QDateEdit>("dtpEdit")->date(), QDate(2026, 1, 5));
    EXPECT_EQ(text("edtEditINR"), "2.5");
    EXPECT_EQ(text("edtPN"), "letter");
    EXPECT_EQ(text("edtTWD"), "35");
    // The entry has two comment lines, but the callback line is its status and is held back from
    // the memo. It returns when the edit is filed.
    EXPECT_EQ(find<QPlainTextEdit>("memEDIT")->toPlainText(), "Bruise on arm");
    EXPECT_EQ(find<QLabel>("lblEditDuz")->text(), "Entered by: JONES");
    EXPECT_FALSE(find("ckbEditCompR")->isHidden());
    EXPECT_EQ(probe.state().LatestEntryNumber, "7");
    // The second entry has no complications.
    find<QPushButton>("btnEditCan")->click();
    // Cancelling raises no box and also ends edit mode, so the button has to be clicked again,
    // with a new answer for its notice, before the second row can be chosen.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(find<QPushButton>("btnEdit")->text(), "&Edit");
    boxes.answer(IDOK);
    click("btnEdit");
    probe.stgACSelectCell(TfrmZavuruzoredaz::ColDate, 2);
    EXPECT_TRUE(find("ckbEditCompR")->isHidden());
    EXPECT_EQ(find<QPlainTextEdit>("memEDIT")->toPlainText(), "");
}

TEST_F(EditUiTest, ApplyingAsksThenFilesTheEntryAndUpdatesTheRowAndItsComments)
{
    chooseFirstEntry();
    find<QLineEdit>("edtEditINR")->setText("2.7");
    server.answer("BLIX1 LOG", ScriptedListener::Result("1"));
    boxes.answer(IDYES);
    click("btnEditOK");
    expectBox(1, "This will change the file NOW.  OK?", "Apply Changes", MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(calls(), std::vector<std::string>{"BLIX1 LOG"});
    // The one plain value is empty for an ordinary edit; removing complications sends "0" in its
    // place.
    EXPECT_EQ(server.requestsNamed("BLIX1 LOG")[0].values, std::vector<std::string>{""});
    const std::string bytes = logBytes();
    // The stored line was "Callback: 01/07/26"; it is filed with the "Next draw: " prefix that
    // splitting gave it.
    EXPECT_NE(bytes.find("Next draw: Callback: 01/07/26"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Edited by: PA - 03/15/26"), std::string::npos) << bytes;
    EXPECT_EQ(find<QTableWidget>("stgAC")->item(0, TfrmZavuruzoredaz::ColINR)->text(), "2.7");
    // The copy held in memory must match what was filed, since a later edit of the same row starts
    // from it: remaining comment, status line, then stamp.
    const QStringList comments = probe.state().EntryComments[0];
    ASSERT_EQ(comments.size(), 3);
    EXPECT_EQ(comments[0], "Bruise on arm");
    EXPECT_EQ(comments[1], "Next draw: Callback: 01/07/26");
    EXPECT_TRUE(comments[2].startsWith("Edited by: PA - 03/15/26 ")) << comments[2].toStdString();
    EXPECT_TRUE(find("gbxEdit")->isHidden());
    EXPECT_TRUE(find("stgAC")->isEnabled());
    EXPECT_EQ(find<QPushButton>("btnEdit")->text(), "&Edit");
    EXPECT_EQ(find<QGroupBox>("gbxEdit")->title(), "EDIT MODE");
}

// Ticking the box just marks the choice; the request goes out with the OK button, after the usual
// question. On success the grid cell and the stored complications are both emptied.
TEST_F(EditUiTest, RemovingComplicationsSendsZeroAndClearsTheCompCell)
{
    chooseFirstEntry();
    server.answer("BLIX1 LOG", ScriptedListener::Result("1"));
    boxes.answer(IDYES);
    find<QCheckBox>("ckbEditCompR")->setChecked(true);
    EXPECT_EQ(boxes.shown().size(), 1u); // ticking it asks nothing
    click("btnEditOK");
    EXPECT_EQ(server.requestsNamed("BLIX1 LOG")[0].values, std::vector<std::string>{"0"});
    EXPECT_NE(logBytes().find("Complication entry deleted by: PA on 03/15/26"), std::string::npos);
    EXPECT_EQ(find<QTableWidget>("stgAC")->item(0, TfrmZavuruzoredaz::ColComp)->text(), "");
    EXPECT_TRUE(probe.state().EntryComplications[0].isEmpty());
}

TEST_F(EditUiTest, DeletingAsksTwiceAndSendsEmptyValuesWithTheStoredDate)
{
    chooseFirstEntry();
    // The date is changed first to show that deletion ignores the picker: the request must carry
    // 01/05/26, the stored date, and not 01/09/26.
    find<QDateEdit>("dtpEdit")->setDate(QDate(2026, 1, 9));
    server.answer("BLIX1 LOG", ScriptedListener::Result("1"));
    // Two answers are queued because ticking the box runs the whole deletion at once, with both
    // questions and the request, without a click on OK.
    boxes.answer(IDYES);
    boxes.answer(IDYES);
    find<QCheckBox>("ckbEditDel")->setChecked(true);
    expectBox(1, "This will delete the flow sheet entry associated with this specific date.  OK?",
              "Delete Flowsheet Entry", MB_ICONQUESTION | MB_YESNO);
    expectBox(2, "This will change the file NOW.  OK?", "Apply Changes", MB_ICONQUESTION | MB_YESNO);
    const std::string bytes = logBytes();
    EXPECT_NE(bytes.find("01/05/26"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("01/09/26"), std::string::npos) << bytes;
    // The old INR must not go out, as a deletion sends the entry's values empty.
    EXPECT_EQ(bytes.find("2.5"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Entry deleted by: PA on 03/15/26"), std::string::npos) << bytes;
    EXPECT_EQ(find<QTableWidget>("stgAC")->item(0, TfrmZavuruzoredaz::ColINR)->text(), "");
    EXPECT_FALSE(find<QCheckBox>("ckbEditDel")->isChecked());
    EXPECT_TRUE(find("gbxEdit")->isHidden());
}

TEST_F(EditUiTest, DecliningEitherDeletionQuestionKeepsWhatWasShown)
{
    chooseFirstEntry();
    find<QDateEdit>("dtpEdit")->setDate(QDate(2026, 1, 9));
    // The first round stops at the first question. The second round says Yes and then No, which
    // makes four boxes together with the "Select Row" notice.
    boxes.answer(IDNO);
    find<QCheckBox>("ckbEditDel")->setChecked(true);
    boxes.answer(IDYES);
    boxes.answer(IDNO);
    // This tick has an effect just because declining cleared the box; had it stayed ticked,
    // setting it again would signal no change and ask nothing.
    find<QCheckBox>("ckbEditDel")->setChecked(true);
    EXPECT_EQ(boxes.shown().size(), 4u);
    EXPECT_TRUE(calls().empty());
    // The date the user picked stays, and the other fields still hold the entry's values, so
    // editing can go on after a No.
    EXPECT_EQ(find<QDateEdit>("dtpEdit")->date(), QDate(2026, 1, 9));
    EXPECT_EQ(text("edtEditINR"), "2.5");
    EXPECT_EQ(text("edtPN"), "letter");
    EXPECT_EQ(text("edtTWD"), "35");
    EXPECT_EQ(find<QPlainTextEdit>("memEDIT")->toPlainText(), "Bruise on arm");
    EXPECT_FALSE(find<QCheckBox>("ckbEditDel")->isChecked());
    EXPECT_FALSE(find("gbxEdit")->isHidden());
}

TEST_F(EditUiTest, CancellingSendsNothingAndLeavesTheNewEntryNotice)
{
    // This field belongs to the new entry and edtPN to the edit group. Cancelling must empty the
    // second without touching the first.
    QLineEdit *notice = find<QLineEdit>("edtPtNote");
    notice->setText("Phone");
    chooseFirstEntry();
    click("btnEditCan");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(notice->text(), "Phone");
    EXPECT_EQ(text("edtPN"), "");
    EXPECT_TRUE(find("gbxEdit")->isHidden());
    EXPECT_TRUE(find("stgAC")->isEnabled());
    EXPECT_EQ(find<QPushButton>("btnEdit")->text(), "&Edit");
}

// ---- reminder --------------------------------------------------------------------

TEST_F(EditUiTest, AReminderForTodayIsRefusedAndTomorrowAccepted)
{
    // The speaker and the screen reader flag are set before the click because the prompt is spoken
    // as the panel opens.
    Recorder spoken;
    SetTextSpeaker(&spoken);
    SetScreenReaderActiveForTesting(true);
    click("btnRemind");
    EXPECT_FALSE(find("pnlRemind")->isHidden());
    EXPECT_EQ(find<QDateEdit>("dtpRemind")->date(), QDate(2026, 3, 15));
    EXPECT_EQ(spoken.texts, QStringList{"Enter the date of the Reminder."});
    // At this point the text is empty and the date is today, so both checks would fail. The text
    // is checked first, and the date message appears once there is text.
    boxes.answer(IDOK);
    click("btnRemOK");
    expectBox(0, "Please enter the reminder text", "Reminder Text Needed", MB_ICONWARNING);
    find<QPlainTextEdit>("memRemind")->setPlainText("Check^diet\nCall Dr. Lee");
    boxes.answer(IDOK);
    click("btnRemOK");
    expectBox(1, "Reminder date must be in the future", "Future Dates Only", MB_ICONWARNING);
    // A refused reminder leaves the state at 0. Setting one makes it 1, and clearing a set one
    // makes it 2.
    EXPECT_EQ(probe.state().ReminderState, 0);

    find<QDateEdit>("dtpRemind")->setDate(QDate(2026, 3, 16));
    // Setting a reminder raises two boxes, the notice and then the exit question. No keeps the
    // program open, so the reminder waits and nothing is sent yet.
    boxes.answer(IDOK);
    boxes.answer(IDNO);
    click("btnRemOK");
    expectBox(2, "Reminder Set", "Reminder Complete", MB_ICONINFORMATION);
    expectBox(3, "Do you want to EXIT the program at this time?", "Exit Now?", MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(probe.state().ReminderState, 1);
    EXPECT_EQ(find<QPushButton>("btnRemind")->text(), "View &Reminder");
    EXPECT_TRUE(find("pnlRemind")->isHidden());
    EXPECT_TRUE(calls().empty()); // filed with the header at completion

    // Viewing keeps the date.
    click("btnRemind");
    EXPECT_EQ(find<QDateEdit>("dtpRemind")->date(), QDate(2026, 3, 16));
}

TEST_F(EditUiTest, ExitingRightAfterSettingFilesTheReminderAtOnce)
{
    click("btnRemind");
    find<QPlainTextEdit>("memRemind")->setPlainText("Check^diet\nCall Dr. Lee");
    find<QDateEdit>("dtpRemind")->setDate(QDate(2026, 3, 16));
    server.answer("BLIX2 REMIND", ScriptedListener::Result("1"));
    server.always("BLIX1 UNLOCK", ScriptedListener::Result("1"));
    // OK answers the "Reminder Set" notice and Yes the exit question. Boxes that come up while
    // closing are answered No by the fallback.
    boxes.answer(IDOK);
    boxes.answer(IDYES);
    boxes.answerOthersWith([](const ShownMessageBox &) { return IDNO; });
    click("btnRemOK");
    const auto remind = server.requestsNamed("BLIX2 REMIND");
    ASSERT_EQ(remind.size(), 1u);
    // The caret separates lines in what is sent, so one typed by the user is removed and the line
    // break becomes a caret: "Check^diet" and "Call Dr. Lee" arrive as "Checkdiet^Call Dr. Lee".
    EXPECT_EQ(remind[0].values, (std::vector<std::string>{"107", "03/16/26", "Checkdiet^Call Dr. Lee"}));
}

TEST_F(EditUiTest, ClearingTheReminderSaysItGoesAtCompletion)
{
    // Sets up an existing reminder by hand: state, message, button text and memo, as the window
    // would hold them.
    probe.state().ReminderState = 1;
    probe.state().ReminderMessage = "Anticoagulation Reminder message for X: \r\n old";
    find<QPushButton>("btnRemind")->setText("View &Reminder");
    find<QPlainTextEdit>("memRemind")->setPlainText("old");
    click("btnRemind");
    boxes.answer(IDOK);
    click("btnRemClear");
    expectBox(0, "Reminder will be eliminated upon completion.", "Reminder Cleared", MB_ICONWARNING);
    // State 2 is kept apart from 0 because the stored reminder still has to be removed at
    // completion, while 0 means there is nothing to do.
    EXPECT_EQ(probe.state().ReminderState, 2);
    EXPECT_TRUE(probe.state().ReminderMessage.isEmpty());
    EXPECT_EQ(find<QPlainTextEdit>("memRemind")->toPlainText(), "");
    EXPECT_EQ(find<QPushButton>("btnRemind")->text(), "Set &Reminder");
    EXPECT_TRUE(find("pnlRemind")->isHidden());
}

// ---- utilities ---------------------------------------------------------------------

TEST_F(EditUiTest, PercentInGoalWithoutActivityAndWithFigures)
{
    find<QTabWidget>("pcMain")->setCurrentWidget(find("tsSTAT"));
    server.answer("BLIX2 ALLGOAL", ScriptedListener::Result(""));
    click("btnXPC");
    // An empty answer is no line at all: the texts stay.
    server.answer("BLIX2 ALLGOAL", ScriptedListener::Result("\r\nKING,ROBERT   INR 3.8 (goal 2.0-3.0)"));
    click("btnXPC");
    EXPECT_EQ(find<QLabel>("lblXPC")->text(), "ANTICOAG CLINIC: No Activity Last 30 days.");
    EXPECT_EQ(find<QPlainTextEdit>("memXPC")->toPlainText(), "KING,ROBERT   INR 3.8 (goal 2.0-3.0)");
    server.answer("BLIX2 ALLGOAL", ScriptedListener::Result("67\r\nA\r\nB"));
    click("btnXPC");
    EXPECT_EQ(find<QLabel>("lblXPC")->text(), "ANTICOAG CLINIC: 67% Last 30 days.");
    EXPECT_EQ(find<QPlainTextEdit>("memXPC")->toPlainText(), "A\nB");
    // The values are the day count and the clinic. The 30 is what the field holds without the test
    // typing anything, and the 1 comes from the key "1;101".
    EXPECT_EQ(server.requestsNamed("BLIX2 ALLGOAL")[0].values, (std::vector<std::string>{"30", "1"}));
    EXPECT_FALSE(find("sbxXPC")->isHidden());
    EXPECT_TRUE(find("pnlTWeek")->isHidden());
    EXPECT_TRUE(find("lblXPC")->hasFocus());
}

TEST_F(EditUiTest, DayCountsAreCheckedBeforeAnythingIsSent)
{
    find<QTabWidget>("pcMain")->setCurrentWidget(find("tsSTAT"));
    // One field is empty and the other holds a letter, so each button shows a different message
    // and neither request leaves the program.
    find<QLineEdit>("edtXDays")->setText("");
    find<QLineEdit>("edtLTF")->setText("3x");
    boxes.answer(IDOK);
    boxes.answer(IDOK);
    click("btnXPC");
    click("btnLost");
    expectBox(0, "Please enter the number of days.", "Number of Days", MB_ICONWARNING);
    expectBox(1, "Please enter a number of days from 1 to 999.", "Number of Days", MB_ICONWARNING);
    EXPECT_TRUE(calls().empty());
}

TEST_F(EditUiTest, ClinicLoadAndLostToFollowUp)
{
    find<QTabWidget>("pcMain")->setCurrentWidget(find("tsSTAT"));
    server.answer("BLIX2 PTAPPT", ScriptedListener::Result("03/16/26   2\r\n03/18/26   1"));
    click("btnTWeek");
    EXPECT_EQ(find<QLabel>("lblBOX")->text(), "ANTICOAG CLINIC: Forty-five Day Clinic Load");
    EXPECT_EQ(find<QPlainTextEdit>("memTWeek")->toPlainText(), "03/16/26   2\n03/18/26   1");
    EXPECT_TRUE(find("pnlPC")->isHidden());
    EXPECT_TRUE(find("lblBOX")->hasFocus());
    server.answer("BLIX2 NOACT", ScriptedListener::Result(""));
    // Both reports share lblBOX and memTWeek, so this one must replace the clinic load's heading
    // and text. An empty answer becomes a sentence here, unlike in the percentage report.
    click("btnLost");
    EXPECT_EQ(find<QLabel>("lblBOX")->text(), "ANTICOAG CLINIC: Patients Lost to Follow-Up");
    EXPECT_EQ(find<QPlainTextEdit>("memTWeek")->toPlainText(), "No patient lost to follow-up noted");
    EXPECT_EQ(find<QLabel>("lblXPC")->text(), "");
    EXPECT_FALSE(find("pnlPC")->isHidden());
    // The clinic load is asked for by clinic alone, while lost to follow-up sends the day count
    // first and then the clinic.
    EXPECT_EQ(server.requestsNamed("BLIX2 PTAPPT")[0].values, std::vector<std::string>{"1"});
    EXPECT_EQ(server.requestsNamed("BLIX2 NOACT")[0].values, (std::vector<std::string>{"30", "1"}));
}

TEST_F(EditUiTest, TheOpenPatientsOwnRecordCanBeUnlocked)
{
    Recorder spoken;
    SetTextSpeaker(&spoken);
    SetScreenReaderActiveForTesting(true);
    find<QTabWidget>("pcMain")->setCurrentWidget(find("tsSTAT"));
    // Patient 107, who is open in this window, is listed as well. The list starts on its first
    // row, so the unlock click below acts on 107 without a selection being made.
    server.answer("BLIX1 GETPT", ScriptedListener::Result("107^HARRIS,WALTER LEE^4321\r\n103^CHEN,LINDA MAY^4455"));
    server.answer("BLIX1 UNLOCK", ScriptedListener::Result("1"));
    click("btnUnlock");
    EXPECT_FALSE(find("pnlPtLookUp")->isHidden());
    auto *combo = find<TWQComboBox>("orbxPTlU");
    EXPECT_EQ(combo->Items.Count(), 2);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(spoken.texts, QStringList{"Type patient name, last initial/last 4, or use the up or down cursor keys to "
                                        "find the patient whose record you wish to unlock."});
    click("btnUnlockRec");
    // What is sent is the first caret piece of the chosen line, not the name.
    EXPECT_EQ(server.requestsNamed("BLIX1 UNLOCK")[0].values, std::vector<std::string>{"107"});
    EXPECT_TRUE(find("pnlPtLookUp")->isHidden());
}

TEST_F(EditUiTest, HoveringALabelShowsItsExplanation)
{
    find<QTabWidget>("pcMain")->setCurrentWidget(find("tsSTAT"));
    // The events are sent straight to the labels, so the test does not depend on where the mouse
    // pointer is.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(find("lblPctGoal"), &enter);
    EXPECT_FALSE(find("pnlXPC")->isHidden());
    QApplication::sendEvent(find("lblLoad"), &enter);
    EXPECT_FALSE(find("pnlCount")->isHidden());
    // No leave event was sent to the first label, so entering the next one must itself hide the
    // earlier panel.
    EXPECT_TRUE(find("pnlXPC")->isHidden());
    QApplication::sendEvent(find("lblLost"), &enter);
    EXPECT_FALSE(find("pnlLTF")->isHidden());
    EXPECT_TRUE(find("pnlCount")->isHidden());
    QApplication::sendEvent(find("lblLost"), &leave);
    EXPECT_TRUE(find("pnlLTF")->isHidden());
}

} // namespace
