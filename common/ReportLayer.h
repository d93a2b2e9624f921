#pragma once
// Report layouts and their named text parameters: finding a layout file by
// name, reading the named reports it holds and filling one with parameter
// values. What the page looks like on paper (preview, printing, PDF) is the
// widget layer's part (common/widgets/ReportPreview.h).
//
// A layout file is a text file (UTF-8) whose first line is the marker line
//   <!-- tandeo report layout 1 -->
// followed by one or more named reports, each a rich-text (HTML subset) page:
//   <report name="rptNoShow"> ...page... </report>
// In a page, {{Name}} stands for the text parameter Name, {{Name|line}}
// for the parameter followed by a line break, {{Name|break}} for a line
// break followed by it and {{Name|.}} for it followed by a full stop; these
// three give nothing at all when the parameter is blank
// (an address line that is left out moves the next one up). {{@FixedFont}} is the family of the fixed-pitch font the
// page is printed with. A parameter that was never set prints as empty text.
//
// A page may repeat a part of itself for the rows of a table (the weeks of a
// calendar, for example):
//   <repeat name="Weeks"> ...part... </repeat>
// prints the part once for each row given under that name (none given: the
// part prints nothing). Inside the part, {{Name}} is the row's value when the
// row has one and the page's parameter otherwise. Parts do not nest.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The marker line every layout file of ours starts with.
inline constexpr const char *ReportLayoutMarker = "<!-- tandeo report layout 1 -->";

// A parameter value as page text: every character prints as typed (no value
// can open or close an element of the layout), and each CR LF, lone CR or
// lone LF becomes a line break.
QString EscapeReportValue(const QString &value);

// The folder of the layouts installed with the program (a copy a site may
// read or start its own from): share/tandeo/reports beside the program's bin
// folder, e.g. /usr/share/tandeo/reports for /usr/bin/tandeo. Empty when
// that folder does not exist (a program run from its build folder) or no
// application object exists yet.
QString InstalledReportFolder();

// Where a layout named fileName is looked for, in order: the folder as a
// prefix of the name (folder + fileName), the folder joined with the name as
// a path, the installed layouts' folder (when there is one), then the layouts
// compiled into the program. Duplicates are left out.
QStringList ReportLayoutCandidates(const QString &folder, const QString &fileName);

// True when path names a readable file that starts with the marker line.
bool IsReportLayoutFile(const QString &path);

// The reports of a layout file's text by their names; empty when the text
// does not start with the marker line.
QMap<QString, QString> ParseReportLayout(const QString &text);

// Fills a page: every {{...}} of the page replaced as described above.
QString FillReportPage(const QString &page, const QMap<QString, QString> &parameters, const QString &fixedFontFamily);

// The rows of a repeated part, each row's values by name.
using TReportRows = QList<QMap<QString, QString>>;

// Fills a page with repeated parts: each <repeat name="N"> part printed once
// per row of rows[N], and the rest of the page as FillReportPage above.
QString FillReportPage(const QString &page, const QMap<QString, QString> &parameters, const QString &fixedFontFamily,
                       const QMap<QString, TReportRows> &rows);

// One layout project: the engine the letters drive. Set the project file,
// open it, set named parameters, fill a named report, close.
class TReportProject {
public:
    void ClearParameters()
    {
        m_parameters.clear();
        m_rows.clear();
    }
    // The folder (a prefix, or a folder path) and the layout's file name.
    void SetProjectFile(const QString &folder, const QString &fileName);
    // Reads the first candidate that holds a layout of ours. False, with
    // ErrorText() naming the file and the places looked in, when none does.
    bool Open();
    void SetParameter(const QString &name, const QString &value) { m_parameters.insert(name, value); }
    const QMap<QString, QString> &Parameters() const { return m_parameters; }
    // The rows the repeated part named `name` prints (replacing any given before).
    void SetRows(const QString &name, const TReportRows &rows) { m_rows.insert(name, rows); }
    // The named report filled with the parameters. False, with ErrorText()
    // naming the report and the file, when the project is not open or holds
    // no report of that name.
    bool Fill(const QString &reportName, const QString &fixedFontFamily, QString &page);
    void Close();
    bool IsOpen() const { return m_open; }
    // The file the open layout was read from.
    QString OpenedPath() const { return m_openedPath; }
    QString ErrorText() const { return m_error; }

private:
    QString m_folder;
    QString m_fileName;
    QString m_openedPath;
    QString m_error;
    bool m_open = false;
    QMap<QString, QString> m_reports;
    QMap<QString, QString> m_parameters;
    QMap<QString, TReportRows> m_rows;
};
