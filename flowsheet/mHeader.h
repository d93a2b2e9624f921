#pragma once
// Widget-free builders of the record header that "BLIX1 ADDTOP" files: the 20-piece header line, the 9-element
// header list, and the next-draw text of the header. Save/Exit and the visit's completion both build through here.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The text with every "^" taken out. A value that is joined into a caret
// record must stay one piece: a "^" typed into a date or a memo line would
// shift every later piece of the header (piece 19 releases the lock) or split
// a memo line in two when the record is read again.
QString WithoutCarets(const QString &text);

// A time of day as the header files it: the long time format's text reduced
// to its first two ":"-pieces, a blank and its second blank-separated piece
// ("10:30 AM" from "10:30:00 AM"). A long format without a second word gives
// hours and minutes alone, without a trailing blank.
QString HeaderTimeText(const QTime &time);

// The next draw as the header files it: the date in the short date format,
// followed by "@" and HeaderTimeText when the clinic schedules times (time
// given); empty for a patient discharged from the clinic.
QString BuildNextDrawText(const QDate &date, const std::optional<QTime> &time, bool discharged);

// Everything the header save files, read from the window by the caller.
struct THeaderSave {
    QString PatientDFN;
    QString Goal;           // text of the goal combo
    QString IndicationText; // text of the indication list
    QString IndicationCode; // text of the diagnosis code box
    QString NextDrawText;   // BuildNextDrawText
    QString StartDate;
    QString StopDate;
    QString Duration;
    bool SignedAgreement = false; // "Signed Agreement" ticked
    QString OrientationDate;
    int Complexity = 0;
    bool Discharged = false;             // "d/c from clinic" ticked
    QString MessagePermissionFlag = "0"; // "0" until the preferences are applied
    QString AMMedsFlag = "0";
    QString EntryStatus; // as loaded with the record
    int FeeBasis = 0;
    QString UserDUZ;
    int ReminderState = 0;
    QDate ReminderDate;
    QStringList ReminderLines;
    bool NextDayCallback = false;

    QStringList SpecialInstructions;
    bool SpecialInstructionsChanged = false;
    QStringList Risks;
    bool RisksChanged = false;
    QStringList People;
    bool PeopleChanged = false;
    bool Bridging = false;
    QStringList BridgingComments;
    QString ClinicKey;
};

// The 20 pieces of the record header line, joined by "^". Piece 4 is empty
// and piece 10 is 2 for a discharged patient; piece 18 (the reminder date)
// only with a reminder set (state 1) whose text is not empty; piece 19 is
// "0", which releases the record's lock. No piece holds a "^".
QString BuildRecordHeaderLine(const THeaderSave &save);

// The 9 elements of the header list, in order: the patient, the header line,
// the special instructions, risks and persons (each only when changed in
// this visit), the reminder text (as piece 18), bridging "1"/"0", the
// bridging comments, and the first ";"-piece of the clinic key. Memo lines
// are joined by "^", each line without a "^" of its own; a memo changed in
// this visit and left empty is sent as one blank (empty means unchanged).
QStringList BuildHeaderList(const THeaderSave &save);
