#pragma once
// Correcting a stored flow-sheet entry: which of its comment lines is the
// status line kept apart while the others are edited, the comment lines an
// applied edit files, and the edit list the server takes.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The comments of an entry split for editing: the lines shown in the editor
// and the status line set apart (empty when none is).
struct TEditComments {
    QStringList Lines;
    QString StatusLine;
};

// The last line is the status line when it begins with "Next" or "Missed";
// a last "Callback:" line becomes the status line "Next draw: " + that line.
// When the last line begins with "Edited" (an earlier edit), the line before
// it is the status line when it begins with "Next" or "Missed". Any other
// last line is a comment like the rest. Comments that are only the "none"
// placeholder, or none at all, are edited as one empty line.
TEditComments SplitEditComments(const QStringList &comments);

// What an applied edit does to the entry besides its values.
enum class TEditAction { Edit, RemoveComplications, Delete };

// The comment lines an applied edit files: the edited lines (trailing empty
// lines dropped), then for an edit the status line (when there is one) and
// "Edited by: " + initials + " - " + date and time; for the removal of the
// complications the status line and "Complication entry deleted by: " +
// initials + " on " + date; for a deletion "Entry deleted by: " + initials
// + " on " + date. Dates in the short date format, the time in the long time
// format.
QStringList EditedCommentLines(const QStringList &edited, const QString &statusLine, TEditAction action,
                               const QString &initials, const QDateTime &now);

// The values of one edited entry, as the window shows them.
struct TEntryEdit {
    QString PatientDFN;
    QString EntryNumber;
    QDate Date;
    QString INR;
    QString PatientNotice;
    QString TotalWeeklyDose;
    QString UserDUZ;
    QStringList CommentLines;
};

// The entry edit list in element order (subscripts "0", "1", ...): patient,
// entry number, the date in the short date format, INR, notice, weekly dose,
// user, the number of comment lines, then the comment lines.
QStringList EntryEditList(const TEntryEdit &edit);

// The flow-sheet entry line with its stored date (piece 1, "|"-piece 2)
// replaced by date in the short date format.
QString WithEntryDate(const QString &line, const QDate &date);
