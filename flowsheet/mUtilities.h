#pragma once
// The clinic-wide queries of the Utilities tab: the day counts they accept and
// the texts their results are shown with.

#include <QString>
#include <QStringList>

#include <optional>

// A day count as typed: digits only, 1 to 999. Otherwise the message that
// refuses it (nothing is sent then).
struct TDayCountCheck {
    bool Accepted = false;
    QString Text;
    QString Caption;
};
TDayCountCheck CheckDayCount(const QString &typed);

// The clinic the queries pass: the first ";"-piece of the clinic key.
QString QueryClinic(const QString &clinicKey);

// The percent-in-goal heading: clinic name + ": " + percent + "% Last " +
// days + " days.", or "No Activity Last " + days + " days." when the first
// result line is empty.
QString PercentInGoalHeading(const QString &clinicName, const QString &firstLine, const QString &days);

// The lost-to-follow-up lines as shown: the result lines, or the one line
// "No patient lost to follow-up noted" when there are none.
QStringList LostToFollowUpLines(const QStringList &lines);

// The patient identifier of an item of the locked-record list (piece 1).
QString LockedPatientDFN(const QString &record);
