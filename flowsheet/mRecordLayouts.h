#pragma once
// Widget-free readers of the record lines the server returns at start-up, and
// the rules that turn them into what the main window shows.

#include "flowsheet/mPatientState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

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

// Pieces 2, 3, ... of a record line up to the first empty piece.
QStringList DataPieces(const QString &line);

// Line 4 of "BLIX1 ACDATA".
struct TRecordHeader {
    QString Goal;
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

// 2 when the second date is a later calendar day than the first, otherwise 1.
int CompareCalendarDates(const QDate &first, const QDate &second);

// The last-INR panel's colour for a value text against a goal text such as
// "2.0-3.0". The bounds are kept in `low`/`high` as the last colouring left them.
enum class TLastINRColour { Unchanged, Green, Red };
TLastINRColour DecideLastINRColour(const QString &value, const QString &goal, float &low,
                                   float &high);

// A number read from a value text, or 999 when it is none (the server's
// "no number" convention for INR values).
double NumberOr999(const QString &text);
