#pragma once
// The texts of the two patient letters (missed appointment, completed
// visit): their sentences, the tablet texts with fraction characters, the
// next-appointment sentence and the named report parameters. No widgets: the
// letter panels read their controls into these and pass the result on.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <utility>
#include <vector>

// Report parameters in the order they are set, names exact.
using TLetterParameters = std::vector<std::pair<QString, QString>>;

// The layouts and reports of the two letters.
inline constexpr const char *MissedApptLayout = "MAppt.rav";
inline constexpr const char *MissedApptReport = "rptNoShow";
inline constexpr const char *CompletedVisitLayout = "CVisit.rav";
inline constexpr const char *CompletedVisitReport = "VComp";

// What both letters print: clinic settings, the patient and the dates.
struct TLetterCommon {
    QString LetterHeading;
    QString SiteAddress1;
    QString SiteAddress2;
    QString SiteAddress3;
    QString ClinicFax;
    QString SalutationName;
    QString INRDateCaption;         // the last-INR date label as shown
    std::array<QString, 4> Address; // the Demographics tab's three address lines and city/state/zip
    QString NextAppt;               // NextApptText
    QString LetterClinicName;
    QString ClinicPhone;
    QString TollFreePhone;
    QString LetterSignature;
    QString LetterSignerTitle;
    QDate Today;
};

// The parameters of both letters; with SiteAddress2 empty, "siteadr2" gets
// SiteAddress3 and "siteadr3" is left out.
TLetterParameters CommonLetterParameters(const TLetterCommon &common);

// The next-appointment sentence: the date in the long date format, " at "
// and the time when the time picker is shown, then the ending by the
// appointment time mode (".", " in the morning.", " in the afternoon.",
// " per Lab procedures as directed." or nothing).
QString NextApptText(const QDate &next, bool timeShown, const QTime &time, const QString &appointmentTimeMode);

// A tablet count as the letter prints it: ".5", ".25" and ".75" become the
// one-half, one-quarter and three-quarters characters (a whole part of "0"
// left out); anything else unchanged ("1.50", "2").
QString TabletText(const QString &tablets);

// The right single quotation mark, read through the code page (code 146).
QChar RightSingleQuote();

// The completed visit letter's instruction and closing sentences.
QString NoChangeInstruction();
QString NoChangeClosing();
// Hold for days (a count of 1 or less, 2, more) from today.
QString HoldInstruction(int days, const QDate &today);
QString HoldClosing();
// Take tablets of the strength (as shown in the strength list) today.
QString TakeInstruction(const QString &strength, const QString &tablets, const QDate &today);
QString WeeklyScheduleInstruction();
// The closing of the take and weekly-schedule letters.
QString ChangeClosing();

// "Your last INR was <value> taken on <long date>"; empty when the date
// caption is empty. A caption that is no short date is printed as it stands.
QString INRSentence(const QString &inrValue, const QString &inrDateCaption);
QString DoseSentence(const QString &strength);

// The missed appointment letter's own parameters: the missed date and the
// instruction lines joined by CR LF.
TLetterParameters MissedApptParameters(const QDate &missed, const QStringList &instructionLines);

struct TCompletedVisitLetter {
    QString INRValue;                  // the last-INR value label
    QString INRDateCaption;            // the last-INR date label
    std::array<QString, 7> Tablets;    // the tablet boxes, Sunday to Saturday
    std::array<QString, 7> Milligrams; // the milligram boxes, Sunday to Saturday
    QString ExtraText;                 // LetterExtraText
    QString UserName;
    QString ClosingNote;  // LetterClosingNote
    QString PillStrength; // text of the strength list
};
TLetterParameters CompletedVisitParameters(const TCompletedVisitLetter &letter);

// The lines of a memo's text as the letter counts them (a last line break
// opens no line; an empty text has none).
int MemoLineCount(const QString &text);
// True when the instructions memo already holds more lines than the letter
// has room for (five); another Enter is then warned about, yet accepted.
bool TooManyInstructionLines(const QString &text);

// What the completed visit panel's number fields take (whole texts, as
// regular expressions): the hold days digits only, the tablets digits with
// at most one decimal point.
QString HoldDaysPattern();
QString TabletsPattern();
