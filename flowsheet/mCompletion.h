#pragma once
// Widget-free builders of what the visit's completion files: the 13-piece flow-sheet entry line, the lab extras, the
// status suffix of the comments, the entry list of "BLIX1 COMPTEST", the draw date of a lab order, and the rules of
// attendance and of the order answer.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <optional>

// The lab location piece: "DUZE" for the clinic's own lab, else the outside
// lab's name, phone and fax joined by "|". None of the three may hold a "^"
// or a "|" of its own: either would shift the entry line's pieces.
QString EntryLabLocation(bool outsideLab, const QString &name, const QString &phone, const QString &fax);

// A tablet strength as the shortest decimal text ("5", "2.5", "7.5").
QString PillStrengthText(float strength);

// What the flow-sheet entry line carries, read from the window by the caller.
struct TEntryLineData {
    QString LastINRDateText;
    QString INRValue;    // caption of the INR label
    QString LabLocation; // EntryLabLocation
    float PillStrength = 0;
    QString WeeklyMilligrams;               // the weekly total, or "---" when not recorded
    std::array<QString, 7> DailyMilligrams; // Sunday to Saturday
    QString PatientNotice;
    QString VisitDateTime;
    QString UserDUZ;
    QString Indication;
    QString Goal;
    int AttendanceCode = 0;
};

// The 13 pieces joined by "^"; piece 2 is empty. The free texts (the notice,
// the indication, the day boxes) lose any "^" so the pieces stay in place.
QString BuildEntryLine(const TEntryLineData &entry);

// What the lab extras element carries.
struct TLabExtras {
    QString NoDrawDays; // digits "1".."5"
    QString ClinicKey;  // only its first ";"-piece is filed
    QString HematocritValue;
    QDate HematocritDate;
    QString HematocritLocation;
};

// NoDrawDays "^" clinic "^^" hematocrit part. The no-draw days go empty when
// they compare below "1" as text; the hematocrit part (value "|" date "|"
// location) only when a value was entered.
QString BuildLabExtras(const TLabExtras &extras);

// What decides the status suffix of the comments.
struct TStatusSuffixData {
    bool Discharged = false; // "d/c from clinic" ticked
    bool TempSave = false;   // SaveMode "TEMPSAVE"
    bool Complex = false;    // "Complex" ticked
    int AttendanceCode = 0;
    QString NextDrawText;
    bool NextDayCallback = false;
    QDate NextDrawDate;
    QString UserInitials;
};

// "Patient d/c'd from clinic - XX"; "COMPLEX PATIENT" CR LF (complex only),
// "Next draw: " or "Missed Appt; return: ", the next draw, the callback line
// and " -XX"; or "ENTRY IN PROGRESS - xx" for a temporary save. May hold
// CR LF.
QString BuildStatusSuffix(const TStatusSuffixData &data);

// The comment lines with the suffix added: the last line followed by the
// suffix's lines (an empty memo gets an empty first line).
QStringList WithStatusSuffix(const QStringList &lines, const QString &suffix);
// The comment lines with a suffix added earlier by WithStatusSuffix taken off
// again; the lines unchanged when they do not end with it. A completion
// pressed again after a stop files the suffix once.
QStringList WithoutStatusSuffix(const QStringList &lines, const QString &suffix);

// The entry list of "BLIX1 COMPTEST", in its order: the patient, the entry
// line, the save mode, the lab extras, the complication, the number of
// comment lines and each line, the number of letter lines and each line.
QStringList BuildEntryList(const QString &patientDFN, const QString &entryLine, const QString &saveMode,
                           const QString &labExtras, const QString &complication, const QStringList &comments,
                           const QStringList &letterLines);

// The draw date of a lab order: the short date, and when the clinic
// schedules times "@" and the hours and minutes of the time (the first two
// ":"-pieces of the trimmed long time format, "10:30").
QString OrderDrawDate(const QDate &date, const std::optional<QTime> &time);

// The attendance code after the INR of the visit: 0 drawn on the scheduled
// day, 1 one day off, 2 more (calendar days, whatever the time of the
// loaded draw; none loaded counts as more). A missed appointment (3) stays
// as it is, and without an INR date the code is left unchanged.
int AttendanceAfterDraw(int current, const QDate &inrDate, const QDate &loadedNextDraw);

// The first line of the "BLIX ORDER" answer: piece 1 "0" is a failure with
// the message in piece 2.
struct TOrderAnswer {
    bool Failed = false;
    QString Message;
};
TOrderAnswer ParseOrderAnswer(const QString &line);
