// Progress notes against the demonstration server: an interim note submitted with the signature code and signed by
// the close-time "Yes", read back from the store with its text and state; the code in no call-log entry, no server
// log line and nowhere in the store's file; a wrong code refused before anything is created; "No" deletes the note.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>

#include "broker/CallLog.h"
#include "startup_sim.h"

namespace {

constexpr char kSignature[] = "PHARMSIGN1";

class NoteSigningTest : public StartupTest {
protected:
    // The window after start-up with a visit type chosen and the interim note's editor open.
    TfrmZavuruzoredaz &openInterimNote()
    {
        TfrmZavuruzoredaz &w = startFor(demo::Established);
        EXPECT_EQ(w.loadStage(), 99);
        child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsExit"));
        child<QRadioButton>("rbSoffice")->setChecked(true);
        child<QPushButton>("btnInterimNote")->click();
        EXPECT_EQ(child<QPushButton>("btnDCsign")->text(), "&Submit Note");
        return w;
    }
    void submitWith(const char *code)
    {
        child<QLineEdit>("edtSigDC")->setText(QString::fromLatin1(code));
        child<QPushButton>("btnDCsign")->click();
    }
    std::int64_t notes() { return sqlInt("SELECT count(*) FROM notes").value_or(-1); }
    // Every text the client's call log holds.
    std::string callLogText()
    {
        std::string all;
        for (int i = 0; i < CallLogCount(); ++i) {
            std::vector<std::string> lines;
            GetCallLogEntry(lines, i);
            for (const auto &line : lines)
                all += line + "\n";
        }
        return all;
    }
};

TEST_F(NoteSigningTest, SubmittedThenSignedOnCloseWithTheCodeNowhereInTheClear)
{
    TfrmZavuruzoredaz &w = openInterimNote();
    const QString memo = child<QPlainTextEdit>("memDCnote")->toPlainText();
    ASSERT_TRUE(memo.startsWith("Patient continues to be followed in the ANTICOAGULATION CLINIC\n"))
        << memo.toStdString();
    submitWith(kSignature);

    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    EXPECT_TRUE(child<QWidget>("gbxDC")->isHidden());
    for (const char *b : {"btnIntakeNote", "btnInterimNote", "btnDCstart"})
        EXPECT_FALSE(child<QPushButton>(b)->isEnabled()) << b;
    EXPECT_EQ(sqlText("SELECT status FROM notes WHERE ien = " + ien), "unsigned");
    EXPECT_EQ(sqlText("SELECT title || '|' || visit FROM notes WHERE ien = " + ien).substr(0, 9), "1102|101;");
    // Every memo line stored in order.
    const QStringList lines = memo.split('\n');
    EXPECT_EQ(sqlInt("SELECT count(*) FROM note_lines WHERE ien = " + ien).value_or(-1), lines.size());
    EXPECT_EQ(sqlText("SELECT text FROM note_lines WHERE ien = " + ien + " AND seq = 1"), lines[0].toStdString());

    boxes.answer(IDYES);
    w.close();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "File Progress Note?");
    EXPECT_EQ(sqlText("SELECT status || '|' || location FROM notes WHERE ien = " + ien), "signed|101");
    const auto all = calls();
    const std::vector<std::string> tail(all.end() - 3, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"BLIX1 UNLOCK", "HOB UPDATE RECORD", "HOB SIGN RECORD"}));
    EXPECT_EQ(callCount("BLIXX CONSULT"), 0);
    EXPECT_EQ(callCount("BLIX SIGCHECK"), 1);

    // The code in the clear: not in the call log (neither secret call is there), not in the server's log, not
    // in the store's file, not left in the field.
    const std::string log = callLogText();
    EXPECT_EQ(log.find(kSignature), std::string::npos);
    EXPECT_EQ(log.find("BLIX SIGCHECK"), std::string::npos);
    EXPECT_EQ(log.find("HOB SIGN RECORD"), std::string::npos);
    EXPECT_NE(log.find("HOB CREATE RECORD"), std::string::npos);
    for (const std::string &line : this->log())
        EXPECT_EQ(line.find(kSignature), std::string::npos) << line;
    QFile db(QString::fromStdString(dbPath()));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_FALSE(db.readAll().toUpper().contains(kSignature));
    EXPECT_TRUE(child<QLineEdit>("edtSigDC")->text().isEmpty());
}

TEST_F(NoteSigningTest, AWrongCodeIsRefusedBeforeAnythingIsCreated)
{
    TfrmZavuruzoredaz &w = openInterimNote();
    const std::int64_t before = notes();
    boxes.answer(IDOK);
    submitWith("NOTMYCODE");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Please retype your signature code");
    EXPECT_EQ(boxes.shown()[0].caption, "Invalid Signature Code");
    EXPECT_EQ(notes(), before);
    EXPECT_EQ(callCount("HOB CREATE RECORD"), 0);
    EXPECT_TRUE(w.state().PendingNoteIEN.isEmpty());
    EXPECT_TRUE(child<QLineEdit>("edtSigDC")->text().isEmpty());
    EXPECT_FALSE(child<QWidget>("gbxDC")->isHidden());
}

TEST_F(NoteSigningTest, SavedWithoutSigningStaysUnsignedAndNoOnCloseDeletesIt)
{
    TfrmZavuruzoredaz &w = openInterimNote();
    boxes.answer(IDYES); // save without signing
    submitWith("");
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    boxes.answer(IDNO);
    w.close();
    EXPECT_EQ(sqlText("SELECT status FROM notes WHERE ien = " + ien), "deleted");
    EXPECT_EQ(callCount("HOB SIGN RECORD"), 0);
    EXPECT_EQ(callCount("BLIX SIGCHECK"), 0);
}

} // namespace

namespace {

TEST_F(NoteSigningTest, DischargeNoteReasonsOtherNeedsTextAndSubmissionTicksDischarged)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsExit"));
    child<QPushButton>("btnDCstart")->click(); // no visit type is needed
    EXPECT_FALSE(child<QWidget>("gbxDC")->isHidden());
    EXPECT_EQ(child<QGroupBox>("gbxDC")->title(), "D/C from ANTICOAGULATION CLINIC Anticoagulation Clinic note");
    EXPECT_FALSE(child<QPushButton>("btnDCsign")->isEnabled());

    // "D/C'd by" hides "other"; unticking restores it.
    child<QCheckBox>("ckbPtDC")->click();
    EXPECT_TRUE(child<QCheckBox>("ckbOther")->isHidden());
    EXPECT_TRUE(child<QLineEdit>("edtPDC")->isEnabled());
    child<QCheckBox>("ckbPtDC")->click();
    EXPECT_FALSE(child<QCheckBox>("ckbOther")->isHidden());
    EXPECT_FALSE(child<QLineEdit>("edtPDC")->isEnabled());

    child<QCheckBox>("ckbOther")->click();
    boxes.answer(IDOK);
    child<QPushButton>("btnDC")->click(); // "&View/Edit"
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Discharge Reason Needed");
    auto *memo = child<QPlainTextEdit>("memDCnote");
    EXPECT_EQ(memo->toPlainText(), "Patient discharged from Anticoagulation Clinic for the following reason(s): \n");
    EXPECT_FALSE(child<QPushButton>("btnDCsign")->isEnabled()); // unchanged sentence
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(QStringLiteral("Moved to hospice care."));
    ASSERT_TRUE(child<QPushButton>("btnDCsign")->isEnabled());
    EXPECT_EQ(child<QPushButton>("btnDC")->text(), "&Cancel");

    child<QPushButton>("btnDCsign")->click(); // "&Sign Note" shows the field
    EXPECT_EQ(child<QPushButton>("btnDCsign")->text(), "&Submit Note");
    boxes.answer(IDYES); // "Confirm Discharge"
    submitWith(kSignature);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].caption, "Confirm Discharge");
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    EXPECT_TRUE(child<QCheckBox>("ckbDC")->isChecked());
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    EXPECT_EQ(sqlText("SELECT title FROM notes WHERE ien = " + ien), "1103");
    EXPECT_EQ(sqlText("SELECT text FROM note_lines WHERE ien = " + ien + " AND seq = 2"), "Moved to hospice care.");

    // Completion's step: the signing itself.
    w.SignPendingNote();
    EXPECT_EQ(sqlText("SELECT status FROM notes WHERE ien = " + ien), "signed");
}

} // namespace
