// Report layouts: values escaped so that they print as typed, fields filled, the layout looked for where the clinic's
// folder says and else among the shipped ones, and clear messages for a missing layout or report.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/ReportLayer.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

const QString Marker = QString::fromLatin1(ReportLayoutMarker);

TEST(ReportValueEscaping, EveryCharacterPrintsAsTypedAndLineEndsBreakTheLine)
{
    const struct {
        const char *value;
        const char *page;
    } cases[] = {
        {"O'Neil <Jr>", "O&#39;Neil &lt;Jr&gt;"},
        {"A & B", "A &amp; B"},
        {"</p><h1>\"big\"</h1>", "&lt;/p&gt;&lt;h1&gt;&quot;big&quot;&lt;/h1&gt;"},
        {"{{sig}}", "&#123;&#123;sig&#125;&#125;"},
        {"one\r\ntwo\nthree\rfour", "one<br>two<br>three<br>four"},
        {"\r\n\r\n", "<br><br>"},
        {"FAX:      1", "FAX:&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; 1"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeReportValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.page)) << c.value;
}

TEST(ReportPage, FieldsAreFilledAndAnEmptyLineFieldLeavesNoLine)
{
    const QMap<QString, QString> p = {{"a", "A & B"}, {"b", " "}, {"c", "C"}};
    EXPECT_EQ(FillReportPage(
                  "<p>{{a}}|{{missing}}|{{a|line}}{{b|line}}{{c|line}}</p><p style=\"font-family:'{{@FixedFont}}'\">",
                  p, "Mono <x>"),
              "<p>A &amp; B||A &amp; B<br>C<br></p><p style=\"font-family:'Mono &lt;x&gt;'\">");
    EXPECT_EQ(FillReportPage("[{{a|.}}][{{b|.}}][{{missing|.}}]", p, ""), "[A &amp; B.][][]");
    // A value that looks like a field stays text: filling is one pass over the layout.
    EXPECT_EQ(FillReportPage("{{a}}{{c}}", {{"a", "{{c}}"}, {"c", "x"}}, ""), "&#123;&#123;c&#125;&#125;x");
}

TEST(ReportLayout, NamedReportsAreReadOnlyFromAFileWithTheMarker)
{
    const QString text = Marker + "\n<report name=\"one\"><p>1</p></report>\n<report name=\"two\">\n2\n</report>";
    const auto reports = ParseReportLayout(text);
    ASSERT_EQ(reports.keys(), QStringList({"one", "two"}));
    EXPECT_EQ(reports["one"], "<p>1</p>");
    EXPECT_EQ(reports["two"], "\n2\n");
    EXPECT_TRUE(ParseReportLayout("binary layout of another program\n<report name=\"one\">1</report>").isEmpty());
}

TEST(ReportLayout, CandidatesArePrefixThenFolderPathThenShipped)
{
    EXPECT_EQ(ReportLayoutCandidates("/srv/letters", "MAppt.rav"),
              QStringList({"/srv/lettersMAppt.rav", "/srv/letters/MAppt.rav", ":/reports/MAppt.rav"}));
    EXPECT_EQ(ReportLayoutCandidates("/srv/letters/", "MAppt.rav"),
              QStringList({"/srv/letters/MAppt.rav", ":/reports/MAppt.rav"}));
    EXPECT_EQ(ReportLayoutCandidates("", "CVisit.rav"), QStringList({"CVisit.rav", ":/reports/CVisit.rav"}));
}

TEST(ReportProject, TheClinicsOwnLayoutIsUsedBeforeTheShippedOne)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/site";
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "/MAppt.rav", Marker + "<report name=\"rptNoShow\">site {{X}}</report>");
    TReportProject project;
    project.SetProjectFile(folder, "MAppt.rav");
    ASSERT_TRUE(project.Open()) << project.ErrorText().toStdString();
    EXPECT_EQ(project.OpenedPath(), folder + "/MAppt.rav");
    project.SetParameter("X", "Ms. O'Neil");
    QString page;
    ASSERT_TRUE(project.Fill("rptNoShow", "", page));
    EXPECT_EQ(page, "site Ms. O&#39;Neil");
    // The prefix reading comes first.
    writeFile(folder + "MAppt.rav", Marker + "<report name=\"rptNoShow\">prefix</report>");
    ASSERT_TRUE(project.Open());
    EXPECT_EQ(project.OpenedPath(), folder + "MAppt.rav");
}

TEST(ReportProject, AFolderOfAnotherEnginesFilesFallsBackToTheShippedLayouts)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/CVisit.rav", QString::fromLatin1("RAV\x01\x02 another engine's project"));
    for (const char *name : {"MAppt.rav", "CVisit.rav"}) {
        SCOPED_TRACE(name);
        TReportProject project;
        project.SetProjectFile(dir.path(), name);
        ASSERT_TRUE(project.Open()) << project.ErrorText().toStdString();
        EXPECT_EQ(project.OpenedPath(), QString(":/reports/") + name);
        QString page;
        EXPECT_TRUE(project.Fill(QString(name) == "MAppt.rav" ? "rptNoShow" : "VComp", "Mono", page));
        EXPECT_TRUE(page.contains("Dear ")) << page.toStdString();
    }
}

TEST(ReportProject, AMissingLayoutOrReportIsAMessageNamingTheFile)
{
    QTemporaryDir dir;
    TReportProject project;
    project.SetProjectFile(dir.path() + "/", "Recall.rav");
    EXPECT_FALSE(project.Open());
    EXPECT_EQ(project.ErrorText(), "The report layout file \"Recall.rav\" was not found. Looked for \"" + dir.path() +
                                       "/Recall.rav\" and among the layouts that come with the program.");
    QString page = "old";
    EXPECT_FALSE(project.Fill("rptNoShow", "", page));
    EXPECT_EQ(page, "");
    EXPECT_EQ(project.ErrorText(), "The report layout file \"Recall.rav\" is not open.");

    project.SetProjectFile(dir.path(), "MAppt.rav");
    ASSERT_TRUE(project.Open());
    EXPECT_FALSE(project.Fill("VComp", "", page));
    EXPECT_EQ(project.ErrorText(), "The report layout file \"MAppt.rav\" has no report named \"VComp\".");
    writeFile(dir.path() + "/MAppt.rav", Marker + "<report name=\"other\"></report>");
    ASSERT_TRUE(project.Open());
    EXPECT_FALSE(project.Fill("rptNoShow", "", page));
    EXPECT_EQ(project.ErrorText(),
              "The report layout file \"" + dir.path() + "/MAppt.rav\" has no report named \"rptNoShow\".");
}

TEST(ReportPage, ABreakFieldStartsANewLineOnlyWhenItHasAValue)
{
    const QMap<QString, QString> p = {{"a", "A & B"}, {"b", " "}};
    EXPECT_EQ(FillReportPage("[x{{a|break}}][x{{b|break}}][x{{missing|break}}]", p, ""), "[x<br>A &amp; B][x][x]");
}

TEST(ReportPage, ARepeatedPartPrintsOncePerRowWithTheRowsValuesFirst)
{
    const QMap<QString, QString> p = {{"a", "A"}, {"x", "page"}};
    const QMap<QString, TReportRows> rows = {{"R", {{{"x", "1"}, {"b", "B"}}, {{"x", "<2>"}}}}};
    const QString page = "<t>{{a}}<repeat name=\"R\"><r>{{x}}{{a}}{{b|line}}</r></repeat>{{x}}"
                         "<repeat name=\"S\"><s>{{x}}</s></repeat></t>";
    EXPECT_EQ(FillReportPage(page, p, "", rows), "<t>A<r>1AB<br></r><r>&lt;2&gt;A</r>page</t>");
    // Without rows the part prints nothing; the rest of the page as before.
    EXPECT_EQ(FillReportPage(page, p, "", {}), "<t>Apage</t>");
    EXPECT_EQ(FillReportPage("{{a}}|{{x|.}}", p, "", rows), FillReportPage("{{a}}|{{x|.}}", p, ""));
}

TEST(ReportProject, RowsAreFilledIntoTheOpenLayoutAndClearedWithTheParameters)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/Grid.rav",
              Marker + "<report name=\"g\">{{t}}:<repeat name=\"Rows\">[{{v}}]</repeat></report>");
    TReportProject project;
    project.SetProjectFile(dir.path(), "Grid.rav");
    ASSERT_TRUE(project.Open()) << project.ErrorText().toStdString();
    project.SetParameter("t", "T");
    project.SetRows("Rows", {{{"v", "1"}}, {{"v", "2"}}});
    QString page;
    ASSERT_TRUE(project.Fill("g", "", page));
    EXPECT_EQ(page, "T:[1][2]");
    project.ClearParameters();
    ASSERT_TRUE(project.Fill("g", "", page));
    EXPECT_EQ(page, ":");
}

TEST(ReportProject, TheCalendarLayoutComesWithTheProgram)
{
    QTemporaryDir dir;
    TReportProject project;
    project.SetProjectFile(dir.path(), "Calendar.rav");
    ASSERT_TRUE(project.Open()) << project.ErrorText().toStdString();
    EXPECT_EQ(project.OpenedPath(), ":/reports/Calendar.rav");
    project.SetParameter("Strength", "0.5 mg");
    project.SetRows("Weeks", {{{"MonDate", "Mar 16"}, {"MonBox", "draw"}}});
    QString page;
    ASSERT_TRUE(project.Fill("Calendar", "Mono", page));
    EXPECT_TRUE(page.contains(">0.5 mg<")) << page.toStdString();
    EXPECT_TRUE(page.contains(">Mar 16<")) << page.toStdString();
    EXPECT_TRUE(page.contains("class=\"draw\"")) << page.toStdString();
    EXPECT_FALSE(page.contains("{{")) << page.toStdString();
}

} // namespace
