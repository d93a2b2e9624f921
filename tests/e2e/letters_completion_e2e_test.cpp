// A letter printed during a visit of the demo patient against tandeo-sim, then the visit completed: what the entry
// list carried and what the store kept. A missed-appointment letter files the visit as a missed appointment with
// its instruction lines; a completed-visit letter files its own text, line breaks and all; a preview closed without
// printing files no letter lines.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "startup_sim.h"
#include "support/ReportScripts.h"

namespace {

class LettersCompletionE2ETest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        SetLongDateFormat(QStringLiteral("dddd, MMMM d, yyyy"));
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        SetLongDateFormat(QString());
    }

    // Opens the demo patient with a visit ready to complete: the next draw
    // four weeks on, an office visit, one comment line.
    TfrmZavuruzoredaz &openVisit()
    {
        TfrmZavuruzoredaz &w = startFor(demo::Established);
        EXPECT_EQ(w.loadStage(), 99);
        child<QDateEdit>("dtpNextApp")->setDate(next());
        child<QRadioButton>("rbSoffice")->setChecked(true);
        CopyLines({"Letter sent"}, child<QPlainTextEdit>("memNCom"));
        return w;
    }
    // Presses the button whose handler opens the report preview and saves
    // the letter as PDF from it.
    void printLetter(const char *button)
    {
        ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf(pdf()));
        child<QPushButton>(button)->click();
        EXPECT_EQ(script.runs(), 1);
    }
    void complete(TfrmZavuruzoredaz &w)
    {
        child<QPushButton>("btnComp")->click();
        for (const auto &box : boxes.shown())
            ADD_FAILURE() << "unexpected box: " << box.caption.toStdString() << ": " << box.text.toStdString();
        EXPECT_TRUE(w.ProgramEnded());
    }

    // The elements of the last entry list after its comments: the number of
    // letter lines and the lines, as the client sent them.
    std::vector<std::string> sentLetterElements()
    {
        std::vector<std::string> values;
        for (const std::string &line : lastParams("BLIX1 COMPTEST")) {
            if (line.rfind("\t(", 0) != 0)
                continue;
            const std::size_t close = line.find(")=");
            const auto i = static_cast<std::size_t>(std::stoul(line.substr(2, close - 2)));
            values.resize(std::max(values.size(), i + 1));
            values[i] = line.substr(close + 2);
        }
        // dfn, entry line, mode, extras, complication, comment count, comments...
        if (values.size() < 6)
            return {"<no entry list of " + std::to_string(values.size()) + " elements>"};
        const std::size_t letters = 6 + static_cast<std::size_t>(std::stoi(values[5]));
        return {values.begin() + static_cast<std::ptrdiff_t>(std::min(letters, values.size())), values.end()};
    }
    // What the store holds of the patient's newest entry.
    std::string newest(const std::string &column)
    {
        return sqlText("SELECT " + column +
                       " FROM entries WHERE dfn = 101 AND entry_number = (SELECT max(entry_number) FROM entries "
                       "WHERE dfn = 101)");
    }
    std::string storedComments()
    {
        return sqlText("SELECT group_concat(text, '|') FROM (SELECT c.text FROM entry_comments c JOIN entries e ON "
                       "e.id = c.entry_id WHERE e.dfn = 101 AND e.entry_number = (SELECT max(entry_number) FROM "
                       "entries WHERE dfn = 101) ORDER BY c.seq)");
    }
    // The stored letter lines of the newest entry, as "seq=text" joined by "|".
    std::string storedLetterLines()
    {
        return sqlText("SELECT coalesce(group_concat(line, '|'), '') FROM (SELECT l.seq || '=' || l.text AS line "
                       "FROM entry_letter_lines l JOIN entries e ON e.id = l.entry_id WHERE e.dfn = 101 AND "
                       "e.entry_number = (SELECT max(entry_number) FROM entries WHERE dfn = 101) ORDER BY l.seq)");
    }

    static QDate next() { return Today().addDays(28); }
    std::string nextShort() const { return FormatShortDate(next()).toStdString(); }
    QString pdf() const { return m_pdfDir.filePath(QStringLiteral("letter.pdf")); }

    QTemporaryDir m_pdfDir;
};

TEST_F(LettersCompletionE2ETest, APrintedMissedAppointmentLetterFilesAMissedAppointmentWithItsLines)
{
    TfrmZavuruzoredaz &w = openVisit();
    child<QPushButton>("btnMA")->click();
    child<QPlainTextEdit>("memMA")->setPlainText("Your INR was not drawn.\nPlease call us this week.");
    printLetter("btnMAPreview");
    const QString page = PdfText(pdf());
    EXPECT_TRUE(page.contains("Your INR was not drawn.\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("Please call us this week.\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("1423 MAPLE AVENUE")) << page.toStdString();
    const std::string initials = w.state().UserInitials.toStdString();
    ASSERT_FALSE(initials.empty());

    complete(w);
    EXPECT_EQ(sentLetterElements(),
              (std::vector<std::string>{"1", "Your INR was not drawn.\r\nPlease call us this week."}));
    EXPECT_EQ(storedComments(), "Letter sent|Missed Appt; return: " + nextShort() + " -" + initials);
    EXPECT_EQ(newest("attendance"), "3");
    EXPECT_EQ(newest("status"), "SAVE");
    EXPECT_EQ(storedLetterLines(), "1=Your INR was not drawn.\r\nPlease call us this week.");
}

// The completed-visit letter as the panel builds it: with no change of the
// medicine, and a hold of three days (a text with empty lines and a closing
// line break).
struct CompletedVisitCase {
    const char *name;
    bool medsChanged;
};

class CompletedVisitLetterE2ETest : public LettersCompletionE2ETest,
                                    public ::testing::WithParamInterface<CompletedVisitCase> {
protected:
    std::string expectedLetter() const
    {
        if (!GetParam().medsChanged)
            return "Please do not make any changes in your weekly dosages.  Continue weekly schedule as below.";
        return "Please HOLD (do not take any Warfarin (Coumadin)) as you were directed on " +
               QLocale::c().toString(Today(), QStringLiteral("dddd, MMMM d, yyyy")).toStdString() +
               " and for the next 2 days.  \r\n\r\nThen continue with the schedule below.\r\n";
    }
};

TEST_P(CompletedVisitLetterE2ETest, APrintedLetterFilesItsTextAsTheLetterLines)
{
    TfrmZavuruzoredaz &w = openVisit();
    child<QPushButton>("btnCV")->click();
    if (GetParam().medsChanged) {
        child<QRadioButton>("rbMC")->setChecked(true);
        child<QCheckBox>("ckbHold")->setChecked(true);
        child<QLineEdit>("edtHDays")->setText("3");
        child<QPushButton>("btnCVL")->click(); // builds the letter text
    } else {
        child<QRadioButton>("rbNoMC")->setChecked(true);
    }
    printLetter("btnCVL");
    const std::string letter = expectedLetter();
    const QString page = PdfText(pdf());
    EXPECT_TRUE(page.simplified().contains(QString::fromStdString(letter).simplified())) << page.toStdString();

    complete(w);
    EXPECT_EQ(sentLetterElements(), (std::vector<std::string>{"1", letter}));
    EXPECT_EQ(storedComments(), "Letter sent|Next draw: " + nextShort() + " -" + w.state().UserInitials.toStdString());
    EXPECT_NE(newest("attendance"), "3");
    EXPECT_EQ(storedLetterLines(), "1=" + letter);
}

INSTANTIATE_TEST_SUITE_P(Letters, CompletedVisitLetterE2ETest,
                         ::testing::Values(CompletedVisitCase{"NoChange", false},
                                           CompletedVisitCase{"HoldThreeDays", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LettersCompletionE2ETest, APreviewClosedWithoutPrintingFilesNoLetterLines)
{
    TfrmZavuruzoredaz &w = openVisit();
    child<QPushButton>("btnMA")->click();
    child<QPlainTextEdit>("memMA")->setPlainText("Please call us.");
    {
        ScriptedReportPreview script(ScriptedReportPreview::closeUnprinted());
        child<QPushButton>("btnMAPreview")->click();
        EXPECT_EQ(script.runs(), 1);
    }
    complete(w);
    EXPECT_EQ(sentLetterElements(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(storedComments(), "Letter sent|Next draw: " + nextShort() + " -" + w.state().UserInitials.toStdString());
    EXPECT_NE(newest("attendance"), "3");
    EXPECT_EQ(storedLetterLines(), "");
}

} // namespace
