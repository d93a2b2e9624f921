#include "common/ReportLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString readLayoutText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool startsWithMarker(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String(ReportLayoutMarker));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString EscapeReportValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '{':
            out += QLatin1String("&#123;");
            break; // never a parameter of its own
        case '}':
            out += QLatin1String("&#125;");
            break;
        case '\r':
            if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("<br>");
            break;
        case '\n':
            out += QLatin1String("<br>");
            break;
        case ' ':
            // Runs of blanks keep their width ("FAX:      217-..."), as on a
            // typed page; the last blank of a run is where a line may break.
            out += (i + 1 < value.size() && value.at(i + 1) == QLatin1Char(' ')) ? QStringLiteral("&nbsp;")
                                                                                 : QStringLiteral(" ");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString InstalledReportFolder()
{
    if (!QCoreApplication::instance())
        return {};
    const QFileInfo folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tandeo/reports"));
    return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QStringList ReportLayoutCandidates(const QString &folder, const QString &fileName)
{
    QStringList list;
    auto add = [&list](const QString &path) {
        if (!list.contains(path))
            list << path;
    };
    add(folder + fileName);
    if (!folder.isEmpty())
        add(QDir(folder).filePath(fileName));
    if (const QString installed = InstalledReportFolder(); !installed.isEmpty())
        add(QDir(installed).filePath(fileName));
    add(QStringLiteral(":/reports/") + fileName);
    return list;
}

bool IsReportLayoutFile(const QString &path)
{
    return startsWithMarker(readLayoutText(path));
}

QMap<QString, QString> ParseReportLayout(const QString &text)
{
    QMap<QString, QString> reports;
    if (!startsWithMarker(text))
        return reports;
    static const QRegularExpression section(QStringLiteral(R"re(<report\s+name="([^"]+)"\s*>(.*?)</report>)re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = section.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        reports.insert(m.captured(1), m.captured(2));
    }
    return reports;
}

QString FillReportPage(const QString &page, const QMap<QString, QString> &parameters, const QString &fixedFontFamily)
{
    static const QRegularExpression field(QStringLiteral(R"(\{\{(@?[A-Za-z0-9_]+)(?:\|(line|break|\.))?\}\})"));
    QString out;
    qsizetype from = 0;
    for (auto it = field.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        out += page.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.captured(1);
        if (name == QLatin1String("@FixedFont")) {
            out += EscapeReportValue(fixedFontFamily);
            continue;
        }
        const QString value = parameters.value(name);
        const QString ending = m.captured(2);
        if (ending.isEmpty())
            out += EscapeReportValue(value);
        else if (value.trimmed().isEmpty())
            continue;
        else if (ending == QLatin1String("break"))
            out += QStringLiteral("<br>") + EscapeReportValue(value);
        else
            out += EscapeReportValue(value) + (ending == QLatin1String("line") ? QStringLiteral("<br>") : ending);
    }
    out += page.mid(from);
    return out;
}

QString FillReportPage(const QString &page, const QMap<QString, QString> &parameters, const QString &fixedFontFamily,
                       const QMap<QString, TReportRows> &rows)
{
    static const QRegularExpression part(QStringLiteral(R"re(<repeat\s+name="([^"]+)"\s*>(.*?)</repeat>)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype from = 0;
    for (auto it = part.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        out += FillReportPage(page.mid(from, m.capturedStart() - from), parameters, fixedFontFamily);
        from = m.capturedEnd();
        const QString body = m.captured(2);
        for (const QMap<QString, QString> &row : rows.value(m.captured(1))) {
            QMap<QString, QString> values = parameters;
            for (auto v = row.constBegin(); v != row.constEnd(); ++v)
                values.insert(v.key(), v.value());
            out += FillReportPage(body, values, fixedFontFamily);
        }
    }
    out += FillReportPage(page.mid(from), parameters, fixedFontFamily);
    return out;
}

void TReportProject::SetProjectFile(const QString &folder, const QString &fileName)
{
    Close();
    m_folder = folder;
    m_fileName = fileName;
}

bool TReportProject::Open()
{
    Close();
    const QStringList candidates = ReportLayoutCandidates(m_folder, m_fileName);
    for (const QString &path : candidates) {
        const QString text = readLayoutText(path);
        if (!startsWithMarker(text))
            continue;
        m_reports = ParseReportLayout(text);
        m_openedPath = path;
        m_open = true;
        return true;
    }
    QStringList places;
    for (const QString &path : candidates)
        if (!path.startsWith(QLatin1Char(':')))
            places << quoted(path);
    m_error = QStringLiteral("The report layout file %1 was not found. Looked for %2 and among the layouts "
                             "that come with the program.")
                  .arg(quoted(m_fileName), places.join(QStringLiteral(", ")));
    return false;
}

bool TReportProject::Fill(const QString &reportName, const QString &fixedFontFamily, QString &page)
{
    page.clear();
    if (!m_open) {
        m_error = QStringLiteral("The report layout file %1 is not open.").arg(quoted(m_fileName));
        return false;
    }
    const auto it = m_reports.constFind(reportName);
    if (it == m_reports.constEnd()) {
        m_error =
            QStringLiteral("The report layout file %1 has no report named %2.")
                .arg(quoted(m_openedPath.startsWith(QLatin1Char(':')) ? m_fileName : m_openedPath), quoted(reportName));
        return false;
    }
    page = FillReportPage(*it, m_parameters, fixedFontFamily, m_rows);
    return true;
}

void TReportProject::Close()
{
    m_open = false;
    m_reports.clear();
    m_openedPath.clear();
    m_error.clear();
}
