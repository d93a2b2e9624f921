// Correcting a stored flow-sheet entry: the status line, the filed comment lines and the edit list.
#include "flowsheet/mEdit.h"

#include "common/ShortDate.h"

namespace {

// Takes a stored entry's comments apart for editing and puts them together again for filing.
// SplitEditComments sets the status line aside by looking at the first word of the last lines;
// EditedCommentLines later appends it again, followed by a stamp of who made the change. The
// result goes into EntryEditList as the comment lines, while WithEntryDate updates the entry line
// separately. All functions work on copies and keep no state.
QString firstWord(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.section(u' ', 0, 0);
}

bool isStatusWord(const QString &word)
{
    return word == QLatin1String("Next") || word == QLatin1String("Missed");
}

} // namespace

TEditComments SplitEditComments(const QStringList &comments)
{
    TEditComments split;
    // One empty line is returned instead of an empty list, so the editor has a line to work on and
    // the "none" placeholder is not filed as a comment.
    if (comments.isEmpty() || (comments.size() == 1 && comments[0].trimmed() == QLatin1String("none"))) {
        split.Lines = QStringList{QString()};
        return split;
    }
    split.Lines = comments;
    const QString last = comments.last();
    const QString word = firstWord(last);
    if (isStatusWord(word)) {
        split.StatusLine = last;
        split.Lines.removeLast();
    } else if (word == QLatin1String("Callback:")) {
        // The added prefix makes the line's first word "Next", so once filed in this form it is
        // recognised as a status line the next time the entry is split.
        split.StatusLine = QStringLiteral("Next draw: ") + last;
        split.Lines.removeLast();
    } else if (word == QLatin1String("Edited") && comments.size() >= 2) {
        // The "Edited" line stays among the comments and only the line before it is taken out.
        // Lines is still a full copy of comments here, so the same index fits both.
        const QString before = comments[comments.size() - 2];
        if (isStatusWord(firstWord(before))) {
            split.StatusLine = before;
            split.Lines.removeAt(comments.size() - 2);
        }
    }
    if (split.Lines.isEmpty())
        split.Lines = QStringList{QString()};
    return split;
}

QStringList EditedCommentLines(const QStringList &edited, const QString &statusLine, TEditAction action,
                               const QString &initials, const QDateTime &now)
{
    QStringList lines = edited;
    // Only blank lines at the end are dropped; those between comments stay. Doing this before the
    // status line and stamp are added keeps gaps from forming in front of them.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString today = FormatShortDate(now.date());
    switch (action) {
    case TEditAction::Delete:
        lines << QStringLiteral("Entry deleted by: ") + initials + QStringLiteral(" on ") + today;
        break;
    case TEditAction::RemoveComplications:
        if (!statusLine.isEmpty())
            lines << statusLine;
        lines << QStringLiteral("Complication entry deleted by: ") + initials + QStringLiteral(" on ") + today;
        break;
    case TEditAction::Edit:
        // The status line must come directly before the "Edited by:" stamp, because
        // SplitEditComments looks for it there on the next edit.
        if (!statusLine.isEmpty())
            lines << statusLine;
        lines << QStringLiteral("Edited by: ") + initials + QStringLiteral(" - ") + today + u' ' +
                     FormatLongTime(now.time());
        break;
    }
    return lines;
}

QStringList EntryEditList(const TEntryEdit &edit)
{
    QStringList list{edit.PatientDFN,
                     edit.EntryNumber,
                     FormatShortDate(edit.Date),
                     edit.INR,
                     edit.PatientNotice,
                     edit.TotalWeeklyDose,
                     edit.UserDUZ,
                     QString::number(edit.CommentLines.size())};
    list << edit.CommentLines;
    return list;
}

QString WithEntryDate(const QString &line, const QDate &date)
{
    const qsizetype caret = line.indexOf(u'^');
    const QString first = caret < 0 ? line : line.left(caret);
    // The rest keeps its leading caret, so it can be joined on unchanged: "12|old^2.5" becomes
    // "12|", the new date, then "^2.5". A line without a caret is treated as first piece only.
    const QString rest = caret < 0 ? QString() : line.mid(caret);
    return first.section(u'|', 0, 0) + u'|' + FormatShortDate(date) + rest;
}
