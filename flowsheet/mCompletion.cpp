// Widget-free builders of the visit's completion.
#include "flowsheet/mCompletion.h"

#include <charconv>
#include <cstdlib>

#include "common/ShortDate.h"

namespace {

QString withoutPieceSeparators(QString text)
{
    text.remove(u'^');
    text.remove(u'|');
    return text;
}

} // namespace

QString EntryLabLocation(bool outsideLab, const QString &name, const QString &phone, const QString &fax)
{
    if (!outsideLab)
        return QStringLiteral("DUZE");
    return withoutPieceSeparators(name) + u'|' + withoutPieceSeparators(phone) + u'|' + withoutPieceSeparators(fax);
}

QString PillStrengthText(float strength)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, strength);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QString BuildEntryLine(const TEntryLineData &entry)
{
    auto clean = [](QString text) { return text.remove(u'^'); };
    QStringList daily;
    for (const QString &day : entry.DailyMilligrams)
        daily << withoutPieceSeparators(day);
    const QStringList pieces = {clean(entry.LastINRDateText),
                                QString(),
                                clean(entry.INRValue),
                                clean(entry.LabLocation),
                                PillStrengthText(entry.PillStrength),
                                clean(entry.WeeklyMilligrams),
                                daily.join(u'|'),
                                clean(entry.PatientNotice),
                                entry.VisitDateTime,
                                entry.UserDUZ,
                                clean(entry.Indication),
                                clean(entry.Goal),
                                QString::number(entry.AttendanceCode)};
    return pieces.join(u'^');
}

QString BuildLabExtras(const TLabExtras &extras)
{
    const QString noDraw = extras.NoDrawDays < QLatin1String("1") ? QString() : extras.NoDrawDays;
    QString hematocrit;
    if (!extras.HematocritValue.isEmpty())
        hematocrit = withoutPieceSeparators(extras.HematocritValue) + u'|' + FormatShortDate(extras.HematocritDate) +
                     u'|' + withoutPieceSeparators(extras.HematocritLocation);
    return noDraw + u'^' + extras.ClinicKey.section(u';', 0, 0) + QStringLiteral("^^") + hematocrit;
}

QString BuildStatusSuffix(const TStatusSuffixData &data)
{
    if (data.Discharged)
        return QStringLiteral("Patient d/c'd from clinic - ") + data.UserInitials;
    if (data.TempSave)
        return QStringLiteral("ENTRY IN PROGRESS - ") + data.UserInitials.toLower();
    const QString label =
        data.AttendanceCode == 3 ? QStringLiteral("Missed Appt; return: ") : QStringLiteral("Next draw: ");
    const QString callback = data.NextDayCallback
                                 ? QStringLiteral("\r\nCallback: ") + FormatShortDate(data.NextDrawDate.addDays(1))
                                 : QString();
    const QString complex = data.Complex ? QStringLiteral("COMPLEX PATIENT\r\n") : QString();
    return complex + label + data.NextDrawText + callback + QStringLiteral(" -") + data.UserInitials;
}

QStringList WithStatusSuffix(const QStringList &lines, const QString &suffix)
{
    QStringList result = lines.isEmpty() ? QStringList{QString()} : lines;
    result += suffix.split(QStringLiteral("\r\n"));
    return result;
}

QStringList WithoutStatusSuffix(const QStringList &lines, const QString &suffix)
{
    if (suffix.isEmpty())
        return lines;
    const QStringList tail = suffix.split(QStringLiteral("\r\n"));
    if (lines.size() <= tail.size() || lines.mid(lines.size() - tail.size()) != tail)
        return lines;
    QStringList result = lines.mid(0, lines.size() - tail.size());
    if (result == QStringList{QString()})
        result.clear();
    return result;
}

QStringList BuildEntryList(const QString &patientDFN, const QString &entryLine, const QString &saveMode,
                           const QString &labExtras, const QString &complication, const QStringList &comments,
                           const QStringList &letterLines)
{
    QStringList list = {patientDFN, entryLine, saveMode, labExtras, complication, QString::number(comments.size())};
    list += comments;
    list << QString::number(letterLines.size());
    list += letterLines;
    return list;
}

QString OrderDrawDate(const QDate &date, const std::optional<QTime> &time)
{
    QString text = FormatShortDate(date);
    if (!time)
        return text;
    const QStringList pieces = FormatLongTime(*time).trimmed().split(u':');
    // A format of hours and minutes only runs the minutes on into the next
    // word ("30 AM"): the minutes stop at a blank.
    text += u'@' + pieces.value(0) + u':' + pieces.value(1).section(u' ', 0, 0);
    return text;
}

int AttendanceAfterDraw(int current, const QDate &inrDate, const QDate &loadedNextDraw)
{
    if (current == 3 || !inrDate.isValid())
        return current;
    // No loaded next draw is the zero date: far from any INR date.
    const qint64 days = loadedNextDraw.isValid() ? std::llabs(inrDate.daysTo(loadedNextDraw)) : 2;
    return days == 0 ? 0 : days == 1 ? 1 : 2;
}

TOrderAnswer ParseOrderAnswer(const QString &line)
{
    TOrderAnswer answer;
    answer.Failed = line.section(u'^', 0, 0) == QLatin1String("0");
    answer.Message = line.section(u'^', 1, 1);
    return answer;
}
