#pragma once
// Widget-free rules of the progress notes: the intake and interim note texts
// built from the window's values, the complication block and the dosing table
// of both, the discharge note's opening sentences, the lines and visit string
// the note is created with, and the checks of the server's answers. The main
// window reads its controls into TNoteInputs, calls these and writes the memo.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <utility>
#include <vector>

// Blanks that right-align value in a column of six characters: 6 minus the
// value's length, none when the value has six characters or more.
QString PadToSix(const QString &value);

// The lines of a text whose parts hold CR LF pairs: each pair ends a line, and
// a break at the very end ends the last line without starting another.
QStringList NoteTextLines(const QString &text);

// The complication block of a note from the complication text (items each
// ending in "^"): "Complication(s):", the major bleeds under their heading,
// the other items, then the comments under theirs, then " ". An item is a
// major bleed when it starts with "MB:" and a comment when it starts with
// "C:"; what follows the prefix is printed in full, colons and all. Empty for
// an empty text.
QStringList ComplicationBlock(const QString &complications);

// The dosing of the note's table: the tablet and milligram boxes Sunday to
// Saturday and their totals as the boxes show them.
struct TNoteDosing {
    std::array<QString, 7> Tablets;
    std::array<QString, 7> Milligrams;
    QString TotalTablets;
    QString TotalMilligrams;
};
// The three lines of the dosing table: the day heading, "tab" and "mgs", each
// value right-aligned in a column of six.
QStringList DosingTableLines(const TNoteDosing &dosing);

// Everything the intake and interim notes are built from, read from the window.
struct TNoteInputs {
    QString CodeSystem; // "ICD-10-CM" or "ICD-9-CM"
    QString Indication; // cbxIndic
    QString Code;       // edtICD9
    QString AutoPrimaryText;
    QString AutoSecondaryText;
    QString Goal; // cbxINRGoal
    QString ClinicName;
    bool ClinicChanged = false;
    QString StartDate;  // edtSDate
    QString CurrentINR; // lblINRval
    bool LastLabIsHgb = false;
    QString LastLabValue; // lblHCT
    QString LastLabDate;  // lblHCTdate
    bool IncludeRisks = false;
    QStringList RiskLines;
    bool IncludeLetter = false; // a letter's "Include ... in Note?" is ticked
    QStringList LetterLines;
    bool RecordTotalWeeklyDose = false; // ckbTWD
    QString PillStrength;               // cboPS
    TNoteDosing Dosing;
    QString Complications; // the complication text, items ending in "^"
};

// The memo lines of the intake ("start") note and of the interim ("clinic") note.
QStringList StartNoteLines(const TNoteInputs &in);
QStringList ClinicNoteLines(const TNoteInputs &in);

// The discharge note's reasons and their opening sentences (CR LF inside).
enum class TDischargeReason { None, Moved, Violation, Discontinued, Other };
struct TDischargeInputs {
    TDischargeReason Reason = TDischargeReason::None;
    QString ClinicName;
    QString MovedTo;         // edtPMove
    QString DateText;        // dtpDC in the short date format
    QString DiscontinuedBy;  // edtPDC
    QStringList ReasonLines; // memDC
};
QString DischargeSentence(const TDischargeInputs &in);
// The memo's lines with its first line replaced by the sentence (whose line
// breaks make several lines); an empty memo gets the sentence alone.
QStringList ReplaceFirstLine(const QStringList &memoLines, const QString &sentence);

// Whether the submit button of the editor is enabled after a change of the
// memo: with the "other" reason ticked only when the trimmed memo text is
// neither empty nor the trimmed generated discharge text.
bool SubmitEnabledAfterChange(bool otherTicked, const QString &memoText, const QString &dischargeText);

// The visit string of the note: location;visit date/time;service category.
QString NoteVisitString(const QString &location, const QString &visitDateTime, const QString &category);

// The note text list: one element per memo line, subscript "TEXT",i,0 for
// line i from 1, each line passed through PrintableText with tabs of 8.
std::vector<std::pair<std::string, QString>> NoteTextElements(const QStringList &memoLines);

// The first line of the answer to the note creation names a created note when
// its piece 1 is a whole number above 0.
bool NoteCreated(const QString &firstLine);
// Piece 1 of the location update's answer read as a whole number (a text that
// is no number counts as 0); above 0 means the update was made.
bool LocationsUpdated(const QString &firstLine);
