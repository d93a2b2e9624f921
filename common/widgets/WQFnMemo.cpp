// The line lists of memos: what common/WQFn.h does for QStringList, for a memo's text.
#include "common/widgets/WQFnWidgets.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Converts between line lists and the plain text of both kinds of memo. Copying joins the lines
// with LF and replaces the whole text; appending reads the memo's lines first, adds the new ones
// and copies the result back, so it also resets the undo history.
QString joinedLines(const QStringList &lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    // CR LF goes first; replacing CR alone first would turn one break into two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QStringList splitLines(const QString &text)
{
    // Splitting an empty text would yield one empty line, which AppendLines would then keep as a
    // blank first line.
    if (text.isEmpty())
        return {};
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normal.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    normal.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

} // namespace

void CopyLines(const QStringList &source, QPlainTextEdit *destination)
{
    destination->setPlainText(joinedLines(source));
}

void CopyLines(const QStringList &source, QTextEdit *destination)
{
    destination->setPlainText(joinedLines(source));
}

void AppendLines(const QStringList &source, QPlainTextEdit *destination)
{
    CopyLines(LinesOf(destination) + source, destination);
}

void AppendLines(const QStringList &source, QTextEdit *destination)
{
    CopyLines(LinesOf(destination) + source, destination);
}

QStringList LinesOf(const QPlainTextEdit *memo)
{
    return splitLines(memo->toPlainText());
}

QStringList LinesOf(const QTextEdit *memo)
{
    return splitLines(memo->toPlainText());
}
