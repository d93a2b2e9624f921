#include "flowsheet/mRecordLayouts.h"

#include "common/ShortDate.h"
#include "common/WQFn.h"

namespace {

const QChar kCaret = u'^';

QString P(const QString &line, int n) { return Piece(line, kCaret, n); }

} // namespace

int IntOrDefault(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double NumberOr999(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 999.0;
}

TPatientLine ParsePatientLine(const QString &line)
{
    TPatientLine p;
    p.DFN = P(line, 1);
    p.Name = P(line, 2);
    p.Sex = P(line, 3);
    p.SSN = P(line, 6);
    p.ServerDateText = P(line, 7).left(8);
    p.ClinicKey = P(line, 8);
    p.TimeoutSeconds = IntOrDefault(P(line, 9), 300);
    p.VisitDateTime = P(line, 10);
    return p;
}

QString FormatSSN(const QString &ssn)
{
    if (ssn.size() != 9)
        return ssn;
    for (QChar c : ssn)
        if (!c.isDigit())
            return ssn;
    return ssn.left(3) + u'-' + ssn.mid(3, 2) + u'-' + ssn.mid(5);
}

int ParsePatientCheck(const QString &line) { return IntOrDefault(line, 999); }

TUserLine ParseUserLine(const QString &line) { return {P(line, 1), P(line, 2), P(line, 3)}; }

bool ClinicSettingsValid(const QStringList &lines)
{
    if (lines.isEmpty() || lines[0] == QString(17, kCaret))
        return false;
    return lines.size() >= 2 && !P(lines[1], 5).isEmpty();
}

TClinicSettings ParseClinicSettings(const QStringList &lines)
{
    TClinicSettings s;
    s.Lines = lines;
    const QString l1 = lines.value(0), l2 = lines.value(1), l3 = lines.value(2),
                  l4 = lines.value(3);
    s.ClinicName = P(l1, 1);
    s.StartNoteTitle = P(l1, 4);
    s.ClinicNoteTitle = P(l1, 5);
    s.DischargeNoteTitle = P(l1, 6);
    s.PhoneSimpleVisitCode = P(l1, 7);
    s.SubsequentOfficeVisitCode = P(l1, 8);
    s.PhoneComplexVisitCode = P(l1, 9);
    s.OrientationClassVisitCode = P(l1, 10);
    s.InitialOfficeVisitCode = P(l1, 11);
    s.ConsultResolution = IntOrDefault(P(l1, 12), 999);
    s.EncounterFilingEnabled = P(l1, 13);
    s.LetterVisitCode = P(l1, 14);
    s.SiteAddress1 = P(l1, 16);
    s.SiteAddress2 = P(l1, 17);
    s.SiteAddress3 = P(l1, 18);

    s.LetterSignature = P(l2, 1);
    s.LetterSignerTitle = P(l2, 2);
    s.LetterClinicName = P(l2, 3);
    s.ClinicPhone = Piece(P(l2, 4), u'|', 1);
    s.ClinicFax = Piece(P(l2, 4), u'|', 2);
    s.LetterHeading = P(l2, 5);
    {
        bool ok = false;
        const float strength = P(l2, 6).trimmed().toFloat(&ok);
        s.DefaultPillStrength = ok ? strength : 5.0f;
    }
    s.AppointmentTimeMode = P(l2, 7).isEmpty() ? QStringLiteral("0") : P(l2, 7);
    s.AppointmentTimesEnabled = s.AppointmentTimeMode == QLatin1String("1");
    s.TollFreePhone = P(l2, 8);

    s.FaceToFaceLocation = Piece(P(l3, 1), u'|', 1);
    s.TelephoneLocation = Piece(P(l3, 1), u'|', 2);
    s.NoCountLocation = Piece(P(l3, 1), u'|', 3);
    const QString orders = P(l3, 2);
    if (!orders.isEmpty()) {
        const QString inr = Piece(orders, u'|', 1), cbc = Piece(orders, u'|', 2);
        s.INROrderItem = inr == QLatin1String("0") ? QString() : inr;
        s.CBCOrderItem = cbc == QLatin1String("0") ? QString() : cbc;
    }
    s.EncounterFilingCode = P(l3, 5);
    if (s.ConsultResolution == 1)
        s.ConsultService = P(l3, 6);
    s.ReportFolder = P(l3, 8);
    s.AutoPrimaryIndicationCode = P(l3, 9);
    s.AutoPrimaryIndicationText = P(l3, 10);
    s.UseICD10 = P(l3, 11) == QLatin1String("1");

    s.AutoSecondaryIndicationCode = P(l4, 1);
    s.AutoSecondaryIndicationText = P(l4, 2);
    return s;
}

THctLine ParseHctLine(const QString &line)
{
    THctLine h{P(line, 1), P(line, 2), false};
    const QString test = P(line, 3).toUpper();
    h.IsHgb = test.contains(QLatin1String("HGB")) || test.contains(QLatin1String("HEMOGLOBIN"));
    return h;
}

TAddressDisplay ParseAddressLine(const QString &line)
{
    TAddressDisplay a;
    a.Sadr1 = P(line, 1) + u' ';
    a.Sadr2 = P(line, 2) + u' ';
    a.Sadr3 = P(line, 3) + u' ';
    const QString city = P(line, 4), state = P(line, 5), zip = P(line, 6);
    if (!city.isEmpty() || !state.isEmpty() || !zip.isEmpty())
        a.CSZ = city + QStringLiteral(",  ") + state + QStringLiteral("  ") + zip + u' ';
    const QString blank(u' ');
    if (a.Sadr2 == blank) {
        a.Sadr2 = a.Sadr3;
        a.Sadr3.clear();
    }
    if (a.Sadr2 == blank) {
        a.Sadr2 = a.CSZ;
        a.CSZ.clear();
    }
    a.BadAddress = P(line, 7) == QLatin1String("1");
    a.Temporary = P(line, 8) == QLatin1String(".121");
    return a;
}

QStringList DataPieces(const QString &line)
{
    QStringList out;
    const QStringList pieces = line.split(kCaret);
    for (qsizetype i = 1; i < pieces.size() && !pieces[i].isEmpty(); ++i)
        out << pieces[i];
    return out;
}

TRecordHeader ParseRecordHeader(const QString &line)
{
    TRecordHeader h;
    h.Goal = P(line, 2);
    h.IndicationText = Piece(P(line, 3), u'=', 1);
    h.IndicationCode = Piece(P(line, 3), u'=', 2);
    h.NextDraw = P(line, 4);
    h.StartDate = P(line, 5);
    h.StopDate = P(line, 6);
    h.Duration = P(line, 7);
    h.SignedAgreement = P(line, 8);
    h.OrientationDate = P(line, 9);
    h.Complexity = P(line, 10);
    h.MessagePermission = P(line, 11);
    h.AMMeds = P(line, 12);
    h.EntryStatus = P(line, 13);
    h.FeeBasis = P(line, 14);
    h.FeeBasisExpiration = P(line, 15);
    h.StandingOrderExpiration = P(line, 17);
    h.ReminderDate = P(line, 18);
    h.LockedByOther = Piece(P(line, 19), u'|', 1) == QLatin1String("1");
    h.LockHolder = Piece(P(line, 19), u'|', 2);
    h.NoDrawDays = P(line, 21);
    return h;
}

int WholeMonthsBetween(const QDate &date, const QDate &today)
{
    int months = (today.year() - date.year()) * 12 + (today.month() - date.month());
    if (today.day() < date.day())
        --months;
    return months;
}

TFlowsheetLoad LoadFlowsheetLines(const QStringList &lines, const QDate &today)
{
    TFlowsheetLoad load;
    const qsizetype total = lines.size();
    // Sized by result lines, as the per-entry arrays are indexed by entry.
    load.EntryComments.resize(total);
    load.EntryComplications.resize(total);
    load.EntryEnteredBy.resize(total);

    // Counts from the server are trusted only as far as lines actually came.
    auto linesFrom = [&](qsizetype first, qsizetype count) {
        QStringList out;
        for (qsizetype j = first; j < first + count && j < total; ++j)
            out << lines[j];
        return out;
    };

    qsizetype k = 0;
    int i = 0;
    while (k <= total - 1) {
        const QString e = lines[k];
        load.FlowsheetLines << e;
        const QString number = P(e, 2);
        if (!number.isEmpty() &&
            IntOrDefault(number, -1) > IntOrDefault(load.LatestEntryNumber, -1)) {
            load.LatestEntryNumber = number;
            load.LatestEntryRow = i;
        }
        const QString counts = Piece(P(e, 1), u'|', 1);
        const QString date = Piece(P(e, 1), u'|', 2);
        const QString inr = P(e, 3);
        if (!inr.isEmpty()) {
            const QDate d = ParseShortDate(date, today);
            if (d.isValid() && WholeMonthsBetween(d, today) < 6)
                load.OutsideINRQuery += u'^' + inr + u'^' + date;
        }
        int n = 0;
        if (!counts.isEmpty()) {
            const int c = qMax(0, IntOrDefault(Piece(counts, u',', 1), 0));
            n = IntOrDefault(Piece(counts, u',', 2), -1);
            load.EntryComments[i] = c == 0 ? QStringList{QStringLiteral("none")} : linesFrom(k + 1, c);
            k += c;
            load.EntryComplications[i] = n > 0 ? linesFrom(k + 1, n) : QStringList();
            load.EntryEnteredBy[i] = P(e, 10);
        }
        load.GridRows.push_back({date, inr, P(e, 8), P(e, 6), n > 0 ? QStringLiteral(" *") : QString()});
        k += n < 1 ? 1 : n + 1;
        ++i;
    }
    const int entries = int(load.FlowsheetLines.size());
    if (entries >= 10)
        load.FirstVisibleDataRow = entries - 7;
    return load;
}

int CompareCalendarDates(const QDate &first, const QDate &second)
{
    return second > first ? 2 : 1;
}

TLastINRColour DecideLastINRColour(const QString &value, const QString &goal, float &low,
                                   float &high)
{
    if (value.startsWith(QLatin1String("  ")))
        return TLastINRColour::Unchanged;
    if (value.contains(u'>') || value.contains(u'<'))
        return TLastINRColour::Red;
    const double number = NumberOr999(value);
    if (value.isEmpty() || goal.isEmpty() || number == 999.0)
        return TLastINRColour::Unchanged;
    const QString lowText = Piece(goal, u'-', 1), highText = Piece(goal, u'-', 2);
    if (!lowText.isEmpty())
        low = float(NumberOr999(lowText));
    if (!highText.isEmpty())
        high = float(NumberOr999(highText));
    const float x = float(number);
    return (x > high || x < low) ? TLastINRColour::Red : TLastINRColour::Green;
}
