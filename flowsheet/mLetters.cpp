#include "flowsheet/mLetters.h"

#include <string>

#include "common/ShortDate.h"
#include "common/Win1252.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

const std::array<const char *, 7> TabletNames = {"SUNT", "MONT", "TUET", "WEDT", "THUT", "FRIT", "SATT"};
const std::array<const char *, 7> MilligramNames = {"SUNM", "MONM", "TUEM", "WEDM", "THUM", "FRIM", "SATM"};

QString holdOpening(const QDate &today)
{
    return QStringLiteral("Please HOLD (do not take any Warfarin (Coumadin)) as you were directed on ") +
           FormatLongDate(today);
}

} // namespace

TLetterParameters CommonLetterParameters(const TLetterCommon &c)
{
    TLetterParameters p;
    p.emplace_back(QStringLiteral("Heading1"), c.LetterHeading);
    p.emplace_back(QStringLiteral("siteadr1"), c.SiteAddress1);
    p.emplace_back(QStringLiteral("FAX"), QStringLiteral("FAX:      ") + c.ClinicFax);
    if (c.SiteAddress2.isEmpty()) {
        p.emplace_back(QStringLiteral("siteadr2"), c.SiteAddress3);
    } else {
        p.emplace_back(QStringLiteral("siteadr2"), c.SiteAddress2);
        p.emplace_back(QStringLiteral("siteadr3"), c.SiteAddress3);
    }
    p.emplace_back(QStringLiteral("X"), c.SalutationName);
    p.emplace_back(QStringLiteral("Date"), c.INRDateCaption);
    for (int i = 0; i < 4; ++i)
        p.emplace_back(QStringLiteral("adr%1").arg(i + 1), c.Address[i]);
    p.emplace_back(QStringLiteral("TDate"), FormatLetterDate(c.Today));
    p.emplace_back(QStringLiteral("NextAppt"), c.NextAppt);
    p.emplace_back(QStringLiteral("clinic"), c.LetterClinicName);
    p.emplace_back(QStringLiteral("phone"), c.ClinicPhone);
    p.emplace_back(QStringLiteral("TollFreeTag"),
                   c.TollFreePhone.isEmpty() ? QString() : QStringLiteral("or call Toll-free:"));
    p.emplace_back(QStringLiteral("TollFree"), c.TollFreePhone);
    p.emplace_back(QStringLiteral("sig"), c.LetterSignature);
    p.emplace_back(QStringLiteral("title"), c.LetterSignerTitle);
    return p;
}

QString NextApptText(const QDate &next, bool timeShown, const QTime &time, const QString &appointmentTimeMode)
{
    QString text = FormatLongDate(next);
    if (timeShown)
        text += QStringLiteral(" at ") + FormatTwelveHourTime(time);
    bool ok = false;
    switch (appointmentTimeMode.trimmed().toInt(&ok)) {
    case 0:
    case 1:
        if (ok)
            text += QLatin1Char('.');
        break;
    case 2:
        text += QStringLiteral(" in the morning.");
        break;
    case 3:
        text += QStringLiteral(" in the afternoon.");
        break;
    case 4:
        text += QStringLiteral(" per Lab procedures as directed.");
        break;
    default:
        break;
    }
    return text;
}

QString TabletText(const QString &tablets)
{
    const QString whole = tablets.section(QLatin1Char('.'), 0, 0);
    const QString fraction = tablets.section(QLatin1Char('.'), 1, 1);
    const unsigned char code = fraction == QLatin1String("5")    ? 189
                               : fraction == QLatin1String("25") ? 188
                               : fraction == QLatin1String("75") ? 190
                                                                 : 0;
    if (code == 0)
        return tablets;
    return (whole == QLatin1String("0") ? QString() : whole) + Win1252ToUnicode(std::string(1, char(code)));
}

QChar RightSingleQuote()
{
    return Win1252ToUnicode(std::string(1, char(146))).at(0);
}

QString NoChangeInstruction()
{
    return QStringLiteral("Please do not make any changes in your weekly dosages.  Continue weekly schedule as below.");
}

QString NoChangeClosing()
{
    return QStringLiteral("Please contact us if you are taking a different dosage of warfarin or if you have any "
                          "questions, concerns, signs of bleeding, or if you need to reschedule this appointment. ") +
           CRLF;
}

QString HoldInstruction(int days, const QDate &today)
{
    if (days <= 1)
        return holdOpening(today) + QStringLiteral(".  Then continue with the schedule below.") + CRLF;
    if (days == 2)
        return holdOpening(today) + QStringLiteral(" and the next day.  Then continue with the schedule below.") + CRLF;
    return holdOpening(today) + QStringLiteral(" and for the next %1 days.  ").arg(days - 1) + CRLF + CRLF +
           QStringLiteral("Then continue with the schedule below.") + CRLF;
}

QString HoldClosing()
{
    return QStringLiteral("Please contact us if you have any questions, concerns, signs of bleeding, or if you need "
                          "to reschedule this appointment. ") +
           CRLF;
}

QString TakeInstruction(const QString &strength, const QString &tablets, const QDate &today)
{
    return QStringLiteral("Using a ") + strength + QStringLiteral("mg tablet please take ") + tablets +
           QStringLiteral(" tablets on ") + FormatLongDate(today) +
           QStringLiteral(".  Then continue with the schedule below.") + CRLF;
}

QString WeeklyScheduleInstruction()
{
    return QStringLiteral("There is a ***CHANGE*** to your weekly Warfarin (Coumadin) dosing, please see the weekly "
                          "dosing schedule below.") +
           CRLF;
}

QString ChangeClosing()
{
    return QStringLiteral("Remember to let us know if you have missed Warfarin (Coumadin) doses, taken extra Warfarin "
                          "(Coumadin) doses, or if you") +
           RightSingleQuote() + QStringLiteral("ve had changes in your other medications, your diet, or your health.") +
           CRLF;
}

QString INRSentence(const QString &inrValue, const QString &inrDateCaption)
{
    if (inrDateCaption.isEmpty())
        return {};
    const QDate date = ParseShortDateTime(inrDateCaption).date();
    return QStringLiteral("Your last INR was ") + inrValue + QStringLiteral(" taken on ") +
           (date.isValid() ? FormatLongDate(date) : inrDateCaption);
}

QString DoseSentence(const QString &strength)
{
    return QStringLiteral("Your weekly Warfarin (Coumadin) dose is (using a ") + strength +
           QStringLiteral(" mg tablet):");
}

TLetterParameters MissedApptParameters(const QDate &missed, const QStringList &instructionLines)
{
    return {{QStringLiteral("MAppt"), FormatLongDate(missed)},
            {QStringLiteral("addinfo"), instructionLines.join(CRLF)}};
}

TLetterParameters CompletedVisitParameters(const TCompletedVisitLetter &l)
{
    TLetterParameters p;
    p.emplace_back(QStringLiteral("INR"), INRSentence(l.INRValue, l.INRDateCaption));
    for (int i = 0; i < 7; ++i)
        p.emplace_back(QString::fromLatin1(TabletNames[i]), TabletText(l.Tablets[i]));
    for (int i = 0; i < 7; ++i)
        p.emplace_back(QString::fromLatin1(MilligramNames[i]), l.Milligrams[i]);
    p.emplace_back(QStringLiteral("addtext"), l.ExtraText);
    p.emplace_back(QStringLiteral("ProvN"), l.UserName);
    p.emplace_back(QStringLiteral("MNote"), l.ClosingNote);
    p.emplace_back(QStringLiteral("Dose"), DoseSentence(l.PillStrength));
    return p;
}

int MemoLineCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const int breaks = int(text.count(QLatin1Char('\n')));
    return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
}

bool TooManyInstructionLines(const QString &text)
{
    return MemoLineCount(text) > 5;
}

QString HoldDaysPattern()
{
    return QStringLiteral("[0-9]*");
}

QString TabletsPattern()
{
    return QStringLiteral("[0-9]*\\.?[0-9]*");
}
