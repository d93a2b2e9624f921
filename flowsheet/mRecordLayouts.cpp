#include "flowsheet/mRecordLayouts.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "common/ShortDate.h"
#include "common/WQFn.h"
#include "common/Win1252.h"

namespace {

const QChar kCaret = u'^';

QString P(const QString &line, int n)
{
    return CaretPiece(line, n);
}

// A line split at its carets once, so that reading many of its fields costs
// one pass over the line rather than one pass per field. field(n) answers
// what CaretPiece(line, n) answers.
class CaretFields {
public:
    explicit CaretFields(const QString &line)
    {
        qsizetype from = 0;
        for (qsizetype at; (at = line.indexOf(kCaret, from)) >= 0; from = at + 1)
            m_pieces.push_back(QStringView(line).mid(from, at - from));
        m_pieces.push_back(QStringView(line).mid(from));
    }
    QString field(int n) const
    {
        n = std::max(n, 1); // as CaretPiece: a number below 1 reads the first piece
        if (n > qsizetype(m_pieces.size()))
            return {};
        return m_pieces[std::size_t(n - 1)].toString();
    }

private:
    std::vector<QStringView> m_pieces;
};

} // namespace

QString CaretPiece(const QString &line, int n)
{
    return Piece(line, kCaret, n);
}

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

TSalutation SalutationOf(const QString &sex, const QString &patientName)
{
    TSalutation s;
    if (sex == QLatin1String("M"))
        s.Salutation = QStringLiteral("Mr. ");
    else if (sex == QLatin1String("F"))
        s.Salutation = QStringLiteral("Ms. ");
    s.SalutationName = s.Salutation + Piece(patientName, u',', 2) + u' ' + Piece(patientName, u',', 1);
    return s;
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

int ParsePatientCheck(const QString &line)
{
    return IntOrDefault(line, 999);
}

TUserLine ParseUserLine(const QString &line)
{
    return {P(line, 1), P(line, 2), P(line, 3)};
}

QString ClinicKeyOfLine(const QString &line)
{
    return P(line, 2);
}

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
    const QString l1 = lines.value(0), l2 = lines.value(1), l3 = lines.value(2), l4 = lines.value(3);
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

TPhoneLine ParsePhoneLine(const QString &line)
{
    return {P(line, 1), P(line, 2)};
}

TINRResultLine ParseLabINRLine(const QString &line)
{
    return {P(line, 1), P(line, 4), P(line, 3)};
}

TINRResultLine ParseOutsideINRLine(const QString &line)
{
    return {P(line, 1), P(line, 2), P(line, 3)};
}

TPercentInGoalLine ParsePercentInGoalLine(const QString &line)
{
    return {P(line, 1), P(line, 2)};
}

TShowRateLine ParseShowRateLine(const QString &line)
{
    return {P(line, 1), P(line, 2)};
}

TIndicationLine ParseIndicationLine(const QString &line)
{
    return {P(line, 1), P(line, 2)};
}

TBridgingLine ParseBridgingLine(const QString &line)
{
    return {P(line, 1) == QLatin1String("1"), DataPieces(line)};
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
    const CaretFields f(line);
    TRecordHeader h;
    h.Goal = f.field(2);
    h.Indication = f.field(3);
    h.IndicationText = Piece(f.field(3), u'=', 1);
    h.IndicationCode = Piece(f.field(3), u'=', 2);
    h.NextDraw = f.field(4);
    h.StartDate = f.field(5);
    h.StopDate = f.field(6);
    h.Duration = f.field(7);
    h.SignedAgreement = f.field(8);
    h.OrientationDate = f.field(9);
    h.Complexity = f.field(10);
    h.MessagePermission = f.field(11);
    h.AMMeds = f.field(12);
    h.EntryStatus = f.field(13);
    h.FeeBasis = f.field(14);
    h.FeeBasisExpiration = f.field(15);
    h.StandingOrderExpiration = f.field(17);
    h.ReminderDate = f.field(18);
    h.LockedByOther = Piece(f.field(19), u'|', 1) == QLatin1String("1");
    h.LockHolder = Piece(f.field(19), u'|', 2);
    h.NoDrawDays = f.field(21);
    return h;
}

TFlowsheetEntryLine ParseFlowsheetEntryLine(const QString &line)
{
    const CaretFields f(line);
    TFlowsheetEntryLine e;
    e.Counts = Piece(f.field(1), u'|', 1);
    e.Date = Piece(f.field(1), u'|', 2);
    e.EntryNumber = f.field(2);
    e.INR = f.field(3);
    const QString lab = f.field(4);
    e.LabLocation = Piece(lab, u'|', 1);
    e.LabPhone = Piece(lab, u'|', 2);
    e.LabFax = Piece(lab, u'|', 3);
    e.PillStrength = f.field(5);
    e.TotalWeeklyDose = f.field(6);
    e.DailyMilligrams = f.field(7);
    e.PatientNotice = f.field(8);
    e.EnteredBy = f.field(10);
    e.Attendance = f.field(13);
    return e;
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

    std::vector<TQueryINR> inrs;
    qsizetype k = 0;
    int i = 0;
    while (k <= total - 1) {
        const QString e = lines[k];
        const TFlowsheetEntryLine entry = ParseFlowsheetEntryLine(e);
        load.FlowsheetLines << e;
        if (!entry.EntryNumber.isEmpty() &&
            IntOrDefault(entry.EntryNumber, -1) > IntOrDefault(load.LatestEntryNumber, -1)) {
            load.LatestEntryNumber = entry.EntryNumber;
            load.LatestEntryRow = i;
        }
        if (!entry.INR.isEmpty())
            inrs.push_back({entry.INR, entry.Date});
        int n = 0;
        if (!entry.Counts.isEmpty()) {
            const int c = qMax(0, IntOrDefault(Piece(entry.Counts, u',', 1), 0));
            n = IntOrDefault(Piece(entry.Counts, u',', 2), -1);
            load.EntryComments[i] = c == 0 ? QStringList{QStringLiteral("none")} : linesFrom(k + 1, c);
            k += c;
            load.EntryComplications[i] = n > 0 ? linesFrom(k + 1, n) : QStringList();
            load.EntryEnteredBy[i] = entry.EnteredBy;
        }
        load.GridRows.push_back({entry.Date, entry.INR, entry.PatientNotice, entry.TotalWeeklyDose,
                                 n > 0 ? QStringLiteral(" *") : QString()});
        k += n < 1 ? 1 : n + 1;
        ++i;
    }
    load.OutsideINRQuery = BuildOutsideINRQuery(inrs, today);
    const int entries = int(load.FlowsheetLines.size());
    if (entries >= 10)
        load.FirstVisibleDataRow = entries - 7;
    return load;
}

QString BuildOutsideINRQuery(const std::vector<TQueryINR> &inrs, const QDate &today, qsizetype maxBytes)
{
    struct Recent {
        std::size_t index; // position in inrs
        QDate date;
        QString text; // "^" value "^" date
        qsizetype bytes;
    };
    std::vector<Recent> recent;
    for (std::size_t index = 0; index < inrs.size(); ++index) {
        const TQueryINR &inr = inrs[index];
        // A two-digit year is read within the window around today, so a
        // year ahead of today reads as a date ahead, which is not recent.
        const QDate date = ParseShortDate(inr.Date, today);
        if (!date.isValid() || date > today)
            continue;
        const int months = WholeMonthsBetween(date, today);
        if (months < 0 || months > 5)
            continue;
        const QString text = u'^' + inr.Value + u'^' + inr.Date;
        recent.push_back({index, date, text, qsizetype(UnicodeToWin1252(text).size())});
    }

    // The newest first: by date, and on the same day the later entry.
    std::vector<std::size_t> byAge(recent.size());
    std::iota(byAge.begin(), byAge.end(), std::size_t{0});
    std::sort(byAge.begin(), byAge.end(), [&](std::size_t a, std::size_t b) {
        if (recent[a].date != recent[b].date)
            return recent[a].date > recent[b].date;
        return recent[a].index > recent[b].index;
    });
    QString query(kCaret);
    qsizetype room = maxBytes - qsizetype(UnicodeToWin1252(query).size());
    std::vector<bool> kept(recent.size(), false);
    for (std::size_t r : byAge) {
        if (recent[r].bytes > room)
            break;
        room -= recent[r].bytes;
        kept[r] = true;
    }
    for (std::size_t r = 0; r < recent.size(); ++r)
        if (kept[r])
            query += recent[r].text;
    return query;
}

int CompareCalendarDates(const QDate &first, const QDate &second)
{
    return second > first ? 2 : 1;
}

TLastINRColour DecideLastINRColour(const QString &value, const QString &goal, float &low, float &high)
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
