#include "flowsheet/mHeader.h"

#include "common/ShortDate.h"

namespace {

QString joinedLines(const QStringList &lines)
{
    QStringList clean;
    clean.reserve(lines.size());
    for (const QString &line : lines)
        clean.append(WithoutCarets(line));
    return clean.join(u'^');
}

// A memo changed in this visit and now empty is filed as one blank line:
// an empty element means "unchanged" to the server, and the record reads a
// blank last line back as no line at all.
QString changedMemo(const QStringList &lines)
{
    const QString joined = joinedLines(lines);
    return joined.isEmpty() ? QStringLiteral(" ") : joined;
}

bool reminderFiled(const THeaderSave &save)
{
    return save.ReminderState == 1 && !save.ReminderLines.join(QString()).isEmpty();
}

} // namespace

QString WithoutCarets(const QString &text)
{
    QString clean = text;
    clean.remove(u'^');
    return clean;
}

QString HeaderTimeText(const QTime &time)
{
    const QString text = FormatLongTime(time).trimmed();
    const QStringList colonPieces = text.split(u':');
    QString reduced = colonPieces.value(0) + u':' + colonPieces.value(1);
    // The second ":"-piece may run on into the next field ("30 AM" with a
    // format of hours and minutes only): hours and minutes stop at a blank.
    reduced = reduced.section(u' ', 0, 0);
    const QString word = text.section(u' ', 1, 1);
    if (!word.isEmpty())
        reduced += u' ' + word;
    return reduced;
}

QString BuildNextDrawText(const QDate &date, const std::optional<QTime> &time, bool discharged)
{
    if (discharged)
        return {};
    QString text = FormatShortDate(date);
    if (time)
        text += u'@' + HeaderTimeText(*time);
    return text;
}

QString BuildRecordHeaderLine(const THeaderSave &save)
{
    QStringList pieces(20);
    pieces[0] = save.PatientDFN;
    pieces[1] = save.Goal;
    pieces[2] = WithoutCarets(save.IndicationText) + u'=' + WithoutCarets(save.IndicationCode);
    pieces[3] = save.Discharged ? QString() : save.NextDrawText;
    pieces[4] = save.StartDate;
    pieces[5] = save.StopDate;
    pieces[6] = save.Duration;
    pieces[7] = save.SignedAgreement ? QStringLiteral("Y") : QStringLiteral("N");
    pieces[8] = save.OrientationDate;
    pieces[9] = QString::number(save.Discharged ? 2 : save.Complexity);
    pieces[10] = save.MessagePermissionFlag;
    pieces[11] = save.AMMedsFlag;
    pieces[12] = save.EntryStatus;
    pieces[13] = QString::number(save.FeeBasis);
    pieces[15] = save.UserDUZ;
    if (reminderFiled(save))
        pieces[17] = FormatShortDate(save.ReminderDate);
    pieces[18] = QStringLiteral("0");
    pieces[19] = save.NextDayCallback ? QStringLiteral("1") : QStringLiteral("0");
    for (QString &piece : pieces)
        piece.remove(u'^');
    return pieces.join(u'^');
}

QStringList BuildHeaderList(const THeaderSave &save)
{
    return {
        WithoutCarets(save.PatientDFN),
        BuildRecordHeaderLine(save),
        save.SpecialInstructionsChanged ? changedMemo(save.SpecialInstructions) : QString(),
        save.RisksChanged ? changedMemo(save.Risks) : QString(),
        save.PeopleChanged ? changedMemo(save.People) : QString(),
        reminderFiled(save) ? joinedLines(save.ReminderLines) : QString(),
        save.Bridging ? QStringLiteral("1") : QStringLiteral("0"),
        joinedLines(save.BridgingComments),
        WithoutCarets(save.ClinicKey.section(u';', 0, 0)),
    };
}
