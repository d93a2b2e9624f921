// The Exit tab's dosing calendar in the real window: printed through the report preview with every day up to the
// next draw (checked in the PDF's text), the visit left as it was, no calendar without a strength, and the clinic's
// own layout used before the shipped one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "common/MessageBox.h"
#include "support/ReportScripts.h"
#include "visit_ui_probe.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Today is Sunday 03/15/26.
const QDate kNextDraw(2026, 3, 31); // a Tuesday

class CalendarUiTest : public VisitUiTest {
protected:
    void SetUp() override
    {
        VisitUiTest::SetUp();
        SetLongDateFormat("dddd, MMMM d, yyyy");
        TClinicSettings &s = probe.state().ClinicSettings;
        s.LetterHeading = "SPRINGFIELD MEDICAL CENTER";
        s.LetterClinicName = "Anticoagulation Clinic";
        s.ClinicPhone = "217-555-0100";
        s.ReportFolder = dir.path() + "/";
        probe.state().SalutationName = "Ms. O'Neil";
        probe.state().PillStrength = 5;
        const char *tablets[] = {"edtCTSun", "edtCTMon", "edtCTTue", "edtCTWed", "edtCTThu", "edtCTFri", "edtCTSat"};
        const char *mg[] = {"edtCMSun", "edtCMMon", "edtCMTue", "edtCMWed", "edtCMThu", "edtCMFri", "edtCMSat"};
        const char *t[] = {"1", "0.5", "1.5", "2.25", "1.75", "1.50", "0"};
        const char *m[] = {"5", "2.5", "7.5", "11.25", "8.75", "7.5", "0"};
        for (int i = 0; i < 7; ++i) {
            find<QLineEdit>(tablets[i])->setText(t[i]);
            find<QLineEdit>(mg[i])->setText(m[i]);
        }
        showPage("tsExit");
        find<QDateEdit>("dtpNextApp")->setDate(kNextDraw);
    }
    void TearDown() override { SetLongDateFormat(QString()); }
    QString pdf() const { return dir.path() + "/calendar.pdf"; }
    // Prints the calendar to the PDF through the preview's "Save as PDF".
    QString printedText()
    {
        ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf(pdf()));
        click("btnCalendar");
        EXPECT_EQ(script.runs(), 1);
        return PdfText(pdf());
    }

    QTemporaryDir dir;
};

// The cells of one line of the grid, left to right, as pdftotext lays them out.
QRegularExpression gridLine(const QStringList &cells)
{
    QStringList escaped;
    for (const QString &cell : cells)
        escaped << QRegularExpression::escape(cell);
    return QRegularExpression("(^|\\n) *" + escaped.join(" +") + " *\\n");
}

int count(const QString &text, const QString &part)
{
    return int(text.count(part));
}

TEST_F(CalendarUiTest, TheCalendarPrintsEveryDayToTheDrawDateAndLeavesTheVisitAsItWas)
{
    probe.state().AttendanceCode = 1;
    probe.state().LetterLines = QStringList{"before"};
    auto *button = find<QPushButton>("btnCalendar");
    EXPECT_EQ(button->text(), "Calen&dar");
    EXPECT_EQ(button->shortcut().toString().toStdString(), "Alt+D");
    // Alt+D is the button's alone on the Exit tab (a shared one would only
    // move the focus); the button's click follows once its press is shown.
    {
        ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf(pdf()));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&script] { return script.runs() == 1 && !QApplication::activeModalWidget(); }));
    }
    const QString page = PdfText(pdf());
    EXPECT_EQ(probe.state().AttendanceCode, 1);
    EXPECT_EQ(probe.state().LetterLines, QStringList{"before"});
    EXPECT_EQ(window->focusWidget(), find("btnCalendar"));

    const QString half(QChar(0x00BD));
    const QString text = page.simplified();
    for (const QString &expected : {
             QString("SPRINGFIELD MEDICAL CENTER"),
             QString("Warfarin dosing calendar"),
             QString("For Ms. O'Neil"),
             QString("March 15 to March 31, 2026"),
             QString("Tablet strength"),
             QString("Check that your bottle says 5 mg."),
             QString("Your next INR test is on Tuesday, March 31, 2026 (the box marked INR TEST)."),
             QString("please call the Anticoagulation Clinic at 217-555-0100."),
         })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
    // The strength stands on a line of its own, in the box printed large.
    EXPECT_TRUE(QRegularExpression("\\n +5 mg *\\n").match(page).hasMatch()) << page.toStdString();
    const QList<QStringList> lines = {
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        {"Mar 15", "Mar 16", "Mar 17", "Mar 18", "Mar 19", "Mar 20", "Mar 21"},
        {"1", half, "1" + half, QString("2") + QChar(0x00BC), QString("1") + QChar(0x00BE), "1" + half, "0"},
        {"tablet", "tablet", "tablets", "tablets", "tablets", "tablets", "no tablets"},
        {"5 mg", "2.5 mg", "7.5 mg", "11.25 mg", "8.75 mg", "7.5 mg", "0 mg"},
        {"Today"},
        {"Mar 22", "Mar 23", "Mar 24", "Mar 25", "Mar 26", "Mar 27", "Mar 28"},
        {"Mar 29", "Mar 30", "Mar 31"},
        {"1", half, "1" + half},
        {"5 mg", "2.5 mg", "7.5 mg"},
        {"INR TEST"},
    };
    for (const QStringList &line : lines)
        EXPECT_TRUE(gridLine(line).match(page).hasMatch()) << line.join(" | ").toStdString() << "\n"
                                                           << page.toStdString();
    // The days stop at the draw date, which is marked once (and named once below).
    EXPECT_FALSE(page.contains("Apr 1")) << page.toStdString();
    EXPECT_EQ(count(page, "INR TEST"), 2);
    EXPECT_EQ(count(page, "Today"), 1);
    EXPECT_EQ(count(page, "\f"), 1); // one page
}

TEST_F(CalendarUiTest, SixRowsOfWeeksFitOnePage)
{
    // From a Saturday to the longest span allowed.
    SetTodayForTesting(QDate(2026, 3, 21));
    probe.state().PillStrength = 2.5;
    const char *tablets[] = {"edtCTSun", "edtCTMon", "edtCTTue", "edtCTWed", "edtCTThu", "edtCTFri", "edtCTSat"};
    const char *mg[] = {"edtCMSun", "edtCMMon", "edtCMTue", "edtCMWed", "edtCMThu", "edtCMFri", "edtCMSat"};
    for (int i = 0; i < 7; ++i) {
        find<QLineEdit>(tablets[i])->setText("1");
        find<QLineEdit>(mg[i])->setText("2.5");
    }
    find<QDateEdit>("dtpNextApp")->setDate(QDate(2026, 4, 24));
    const QString page = printedText();
    EXPECT_EQ(count(page, "\f"), 1) << page.toStdString();
    EXPECT_TRUE(QRegularExpression("\\n +2.5 mg *\\n").match(page).hasMatch()) << page.toStdString();
    EXPECT_TRUE(gridLine({"Mar 21"}).match(page).hasMatch()) << page.toStdString();
    EXPECT_TRUE(gridLine({"Apr 19", "Apr 20", "Apr 21", "Apr 22", "Apr 23", "Apr 24"}).match(page).hasMatch())
        << page.toStdString();
    EXPECT_EQ(count(page, "2.5 mg"), 35 + 3); // the boxes, the strength, its bottle sentence and the legend
    EXPECT_TRUE(page.simplified().contains("Your next INR test is on Friday, April 24, 2026")) << page.toStdString();
}

TEST_F(CalendarUiTest, NoCalendarWithoutATabletStrength)
{
    probe.state().PillStrength = 0;
    boxes.answer(IDOK);
    click("btnCalendar"); // no preview opens: an unscripted one would fail the test
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectShown(boxes.shown()[0], "Choose the tablet strength of the daily dosing before printing the calendar.",
                "Dosing Calendar", MB_ICONWARNING);
}

TEST_F(CalendarUiTest, TheClinicsOwnCalendarLayoutIsUsedBeforeTheShippedOne)
{
    QFile layout(dir.path() + "/Calendar.rav");
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write("<!-- tandeo report layout 1 -->\n<report name=\"Calendar\"><p>Clinic calendar {{Strength}}</p>"
                 "<repeat name=\"Weeks\"><p>week of {{SunDate}}: {{SunTablets}}</p></repeat></report>\n");
    layout.close();
    const QString page = printedText();
    EXPECT_EQ(page.simplified(), "Clinic calendar 5 mg week of Mar 15: 1 week of Mar 22: 1 week of Mar 29: 1");
}

} // namespace
