#pragma once
// Widget-free readers of the record lines the server returns at start-up, and
// the rules that turn them into what the main window shows.

#include "flowsheet/mPatientState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Piece n (from 1) of a "^"-record line of the server: the one reader of
// pieces for every record layout below.
QString CaretPiece(const QString &line, int n);

// Patient line of "BLIX PATIENT".
struct TPatientLine {
    QString DFN;
    QString Name;
    QString Sex;
    QString SSN;            // as received
    QString ServerDateText; // first 8 characters of piece 7
    QString ClinicKey;
    int TimeoutSeconds = 300;
    QString VisitDateTime;
};
TPatientLine ParsePatientLine(const QString &line);

// How letters address the patient: "Mr. " for sex "M", "Ms. " for "F",
// nothing otherwise; the name is the salutation, the ","-piece 2 of the
// patient name (LAST,FIRST MIDDLE), a blank and the ","-piece 1.
struct TSalutation {
    QString Salutation;
    QString SalutationName;
};
TSalutation SalutationOf(const QString &sex, const QString &patientName);

// "123456789" -> "123-45-6789"; any other text is shown as it came.
QString FormatSSN(const QString &ssn);

// The first line of "BLIX1 PTCHECK" as an integer, 999 when it is no number.
int ParsePatientCheck(const QString &line);

// An integer piece: its value, or the fallback when it is no whole number.
int IntOrDefault(const QString &text, int fallback);

struct TUserLine {
    QString DUZ;
    QString Name;
    QString Initials;
};
TUserLine ParseUserLine(const QString &line);

// A clinic line of "BLIXSET GETCLINS" (after the count line): its clinic key.
QString ClinicKeyOfLine(const QString &line);

// Clinic settings of "BLIXSET GET". Valid when line 1 is not 17 carets and the
// letter heading (line 2 piece 5) is not empty.
bool ClinicSettingsValid(const QStringList &lines);
TClinicSettings ParseClinicSettings(const QStringList &lines);

struct THctLine {
    QString Value;
    QString Date;
    bool IsHgb = false;
};
THctLine ParseHctLine(const QString &line);

// The contact labels of "BLIX3 PTADR" with the gaps closed.
struct TAddressDisplay {
    QString Sadr1, Sadr2, Sadr3, CSZ;
    bool BadAddress = false;
    bool Temporary = false;
};
TAddressDisplay ParseAddressLine(const QString &line);

// The phone line of "BLIX3 PTFONE".
struct TPhoneLine {
    QString Home;
    QString Work;
};
TPhoneLine ParsePhoneLine(const QString &line);

// One INR result line as the chart takes it: the value text as received
// (possibly with "<" or ">"), the number that orders it in time, its date text.
struct TINRResultLine {
    QString Value;
    QString X;
    QString Date;
};
// "BLIX INR" (laboratory results): value piece 1, date piece 3, x piece 4.
TINRResultLine ParseLabINRLine(const QString &line);
// "BLIX1 OUTINR" (outside results): value piece 1, x piece 2, date piece 3.
TINRResultLine ParseOutsideINRLine(const QString &line);

// "BLIX1 PCGOAL": the percentage and the number of INR values it rests on.
struct TPercentInGoalLine {
    QString Percent;
    QString Count;
};
TPercentInGoalLine ParsePercentInGoalLine(const QString &line);

// "BLIX2 SHOWRATE": the percentage (empty when there is none) and the
// number of visits.
struct TShowRateLine {
    QString Percent;
    QString Visits;
};
TShowRateLine ParseShowRateLine(const QString &line);

// An indication line of "BLIXSET INDICS" (also an item of the indication
// list): the text and its diagnosis code.
struct TIndicationLine {
    QString Text;
    QString Code;
};
TIndicationLine ParseIndicationLine(const QString &line);

// Pieces 2, 3, ... of a record line up to the first empty piece.
QStringList DataPieces(const QString &line);

// Line 6 of "BLIX1 ACDATA": piece 1 "1" when the patient is eligible for
// bridging, the data pieces the comment lines.
struct TBridgingLine {
    bool Eligible = false;
    QStringList Comments;
};
TBridgingLine ParseBridgingLine(const QString &line);

// Line 4 of "BLIX1 ACDATA".
struct TRecordHeader {
    QString Goal;
    QString Indication; // the whole piece: text "=" code
    QString IndicationText;
    QString IndicationCode;
    QString NextDraw;
    QString StartDate;
    QString StopDate;
    QString Duration;
    QString SignedAgreement;
    QString OrientationDate;
    QString Complexity;
    QString MessagePermission;
    QString AMMeds;
    QString EntryStatus;
    QString FeeBasis;
    QString FeeBasisExpiration;
    QString StandingOrderExpiration;
    QString ReminderDate;
    bool LockedByOther = false;
    QString LockHolder;
    QString NoDrawDays;
};
TRecordHeader ParseRecordHeader(const QString &line);

// An entry line of "BLIX1 FLOWTT", piece by piece ("|"-pieces where a piece
// holds several values).
struct TFlowsheetEntryLine {
    QString Counts;          // piece 1 "|"-piece 1: comments "," complications
    QString Date;            // piece 1 "|"-piece 2: the entry's short date
    QString EntryNumber;     // piece 2
    QString INR;             // piece 3, empty when the entry has no INR
    QString LabLocation;     // piece 4 "|"-piece 1 ("DUZE"/"ZIVAD": the clinic's own)
    QString LabPhone;        // piece 4 "|"-piece 2
    QString LabFax;          // piece 4 "|"-piece 3
    QString PillStrength;    // piece 5
    QString TotalWeeklyDose; // piece 6
    QString DailyMilligrams; // piece 7, Sunday to Saturday joined by "|"
    QString PatientNotice;   // piece 8
    QString EnteredBy;       // piece 10
    QString Attendance;      // piece 13
};
TFlowsheetEntryLine ParseFlowsheetEntryLine(const QString &line);

// Whole calendar months from `date` to `today`: the month difference, one less
// when today's day of the month is before the date's.
int WholeMonthsBetween(const QDate &date, const QDate &today);

// What loading the flow-sheet lines of "BLIX1 FLOWTT" yields.
struct TFlowsheetLoad {
    QStringList FlowsheetLines; // entry lines in grid order
    TCommArr EntryComments;     // empty list = none set for that entry
    TCompArr EntryComplications;
    TDUZArr EntryEnteredBy;
    QString LatestEntryNumber = QStringLiteral("0");
    int LatestEntryRow = 0;
    QString OutsideINRQuery = QStringLiteral("^");
    std::vector<std::array<QString, 5>> GridRows; // row r+1 of the grid
    int FirstVisibleDataRow = 1;                  // grid row scrolled to the top
};
TFlowsheetLoad LoadFlowsheetLines(const QStringList &lines, const QDate &today);

// The most the message format carries in one literal parameter.
inline constexpr qsizetype MaxLiteralBytes = 999;

// One flow-sheet INR offered to the outside-INR query: the value text and
// the entry's date text, as the entry line has them.
struct TQueryINR {
    QString Value;
    QString Date;
};

// The outside-INR query text (the one literal of "BLIX1 OUTINR"): "^", then
// "^" value "^" date for each recent INR, in the order given (grid order, so
// that the server's last answer line is the most recent). Recent: dated
// today or earlier, with 0 to 5 whole months between its date and today; a
// date that is no date, lies ahead of today, or whose two-digit year reads as
// a year ahead, is not recent. When the recent INRs do not all fit in
// maxBytes (counted in wire bytes), the newest that fit are kept: by date,
// the later grid row first on the same day, up to the first that no longer
// fits.
QString BuildOutsideINRQuery(const std::vector<TQueryINR> &inrs, const QDate &today,
                             qsizetype maxBytes = MaxLiteralBytes);

// 2 when the second date is a later calendar day than the first, otherwise 1.
int CompareCalendarDates(const QDate &first, const QDate &second);

// The last-INR panel's colour for a value text against a goal text such as
// "2.0-3.0". The bounds are kept in `low`/`high` as the last colouring left them.
enum class TLastINRColour { Unchanged, Green, Red };
TLastINRColour DecideLastINRColour(const QString &value, const QString &goal, float &low, float &high);

// A number read from a value text, or 999 when it is none (the server's
// "no number" convention for INR values).
double NumberOr999(const QString &text);
