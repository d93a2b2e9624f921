// The clinic-wide queries of the Utilities tab: day counts and result texts.
#include "flowsheet/mUtilities.h"

TDayCountCheck CheckDayCount(const QString &typed)
{
    TDayCountCheck check;
    const QString days = typed.trimmed();
    bool digits = !days.isEmpty() && days.size() <= 3;
    for (QChar c : days)
        digits = digits && c >= u'0' && c <= u'9';
    if (digits && days.toInt() >= 1) {
        check.Accepted = true;
        return check;
    }
    check.Text = days.isEmpty() ? QStringLiteral("Please enter the number of days.")
                                : QStringLiteral("Please enter a number of days from 1 to 999.");
    check.Caption = QStringLiteral("Number of Days");
    return check;
}

QString QueryClinic(const QString &clinicKey)
{
    return clinicKey.section(u';', 0, 0);
}

QString PercentInGoalHeading(const QString &clinicName, const QString &firstLine, const QString &days)
{
    if (firstLine.isEmpty())
        return clinicName + QStringLiteral(": No Activity Last ") + days + QStringLiteral(" days.");
    return clinicName + QStringLiteral(": ") + firstLine + QStringLiteral("% Last ") + days + QStringLiteral(" days.");
}

QStringList LostToFollowUpLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return {QStringLiteral("No patient lost to follow-up noted")};
    return lines;
}

QString LockedPatientDFN(const QString &record)
{
    return record.section(u'^', 0, 0);
}
