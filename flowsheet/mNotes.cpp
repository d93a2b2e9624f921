// The progress notes' texts, the discharge note's sentences and the checks of the note calls' answers.
#include "flowsheet/mNotes.h"

#include <algorithm>

#include "common/WQFn.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Piece 1 of a caret record as a whole number, 0 when it is none.
long long wholeNumberPiece(const QString &line)
{
    bool ok = false;
    const long long value = Piece(line, QLatin1Char('^'), 1).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// " Clinic." unless the clinic's name already says clinic, in any case.
QString clinicSuffix(const QString &clinicName)
{
    return clinicName.toUpper().contains(QLatin1String("CLINIC")) ? QString() : QStringLiteral(" Clinic.");
}

// "Primary Indication: " is written by the caller; this is what follows it.
QString indicationContinuation(const TNoteInputs &in)
{
    const QString coded =
        in.Indication + QStringLiteral(" (") + in.CodeSystem + QLatin1Char(' ') + in.Code + QLatin1Char(')');
    if (in.AutoPrimaryText.isEmpty())
        return coded + kCrLf;
    QString text = in.AutoPrimaryText + kCrLf + kCrLf + QStringLiteral("  Add'l Indication: ");
    if (!in.AutoSecondaryText.isEmpty())
        return text + in.AutoSecondaryText + kCrLf + QString(20, QLatin1Char(' ')) + coded + kCrLf;
    return text + coded + kCrLf;
}

QString targetRangeLine(const TNoteInputs &in)
{
    return QStringLiteral("  INR Target Range: ") + in.Goal;
}

QString currentINRLine(const TNoteInputs &in)
{
    return QStringLiteral("       Current INR: ") + in.CurrentINR;
}

QString lastLabLine(const TNoteInputs &in)
{
    QString line = in.LastLabIsHgb ? QStringLiteral("          Last Hgb: ") : QStringLiteral("          Last HCT: ");
    if (!in.LastLabValue.isEmpty())
        line += in.LastLabValue;
    if (!in.LastLabDate.isEmpty())
        line += QStringLiteral(" on ") + in.LastLabDate;
    return line;
}

void addRisks(QStringList &lines, const TNoteInputs &in)
{
    if (!in.IncludeRisks)
        return;
    lines << QStringLiteral(" Secondary Indication(s)/Risks:");
    for (const QString &risk : in.RiskLines)
        lines << QStringLiteral("  ") + risk;
}

// Items 7 to 10 of both notes: the letter's instructions, the weekly dose and
// its table, the complications and the two closing lines.
void addClosingParts(QStringList &lines, const TNoteInputs &in)
{
    if (in.IncludeLetter && !in.LetterLines.isEmpty()) {
        lines << QStringLiteral("Patient Instructions (from Letter):");
        lines << in.LetterLines;
        lines << QStringLiteral(" ");
    }
    if (in.RecordTotalWeeklyDose) {
        lines << QStringLiteral(" Total Weekly Dose: ") + in.Dosing.TotalMilligrams + QStringLiteral(" mg.");
        lines << QStringLiteral(" ");
        lines << QStringLiteral("Current Dosing is (using a ") + in.PillStrength + QStringLiteral(" mg tablet):");
        lines << DosingTableLines(in.Dosing);
        lines << QStringLiteral(" ");
    }
    lines << ComplicationBlock(in.Complications);
    lines << QStringLiteral("To see the anticoagulation flow sheet for this patient, go to the Reports");
    lines << QStringLiteral("Tab. Click on Tandeo.");
}

QString dosingRow(const QString &label, const std::array<QString, 7> &days, const QString &total)
{
    QString row = label;
    for (const QString &value : days)
        row += PadToSix(value) + value;
    return row + QStringLiteral("   ") + PadToSix(total) + total;
}

} // namespace

QString PadToSix(const QString &value)
{
    return value.size() >= 6 ? QString() : QString(6 - value.size(), QLatin1Char(' '));
}

QStringList NoteTextLines(const QString &text)
{
    QStringList lines = text.split(kCrLf);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList ComplicationBlock(const QString &complications)
{
    if (complications.isEmpty())
        return {};
    QStringList items = complications.split(QLatin1Char('^'));
    // Every item ends in "^": the piece after the last one is no item.
    items.removeLast();
    const auto isMajor = [](const QString &item) { return item.startsWith(QLatin1String("MB:")); };
    const auto isComment = [](const QString &item) { return item.startsWith(QLatin1String("C:")); };

    QStringList lines{QStringLiteral("Complication(s):")};
    if (std::any_of(items.begin(), items.end(), isMajor))
        lines << QStringLiteral("  Major Bleed(s):");
    for (const QString &item : items) {
        if (isMajor(item))
            lines << QStringLiteral("    ") + item.mid(3);
        else if (!isComment(item))
            lines << QStringLiteral("  ") + item;
    }
    if (std::any_of(items.begin(), items.end(), isComment)) {
        lines << QStringLiteral("  Comments:");
        for (const QString &item : items)
            if (isComment(item))
                lines << QStringLiteral("    ") + item.mid(2);
    }
    lines << QStringLiteral(" ");
    return lines;
}

QStringList DosingTableLines(const TNoteDosing &dosing)
{
    QString heading = QStringLiteral("      Sun");
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
        heading += QStringLiteral("   ") + QLatin1String(day);
    heading += QStringLiteral("      Tot");
    return {heading, dosingRow(QStringLiteral("tab"), dosing.Tablets, dosing.TotalTablets),
            dosingRow(QStringLiteral("mgs"), dosing.Milligrams, dosing.TotalMilligrams)};
}

QStringList StartNoteLines(const TNoteInputs &in)
{
    QStringList lines;
    lines << QStringLiteral("Patient is currently enrolled in the ") + in.ClinicName + clinicSuffix(in.ClinicName);
    lines << NoteTextLines(kCrLf + QStringLiteral("Primary Indication: ") + indicationContinuation(in));
    addRisks(lines, in);
    lines << QStringLiteral(" ");
    lines << targetRangeLine(in) << currentINRLine(in) << lastLabLine(in);
    lines << QStringLiteral(" ");
    addClosingParts(lines, in);
    return lines;
}

QStringList ClinicNoteLines(const TNoteInputs &in)
{
    QStringList lines;
    const QString first = QStringLiteral("Patient ") +
                          (in.ClinicChanged ? QStringLiteral("will now") : QStringLiteral("continues to")) +
                          QStringLiteral(" be followed in the ") + in.ClinicName + clinicSuffix(in.ClinicName) + kCrLf +
                          kCrLf + QStringLiteral("Primary Indication: ") + indicationContinuation(in);
    lines << NoteTextLines(first);
    addRisks(lines, in);
    lines << QString();
    lines << QStringLiteral("Patient was started on Warfarin (Coumadin): ") + in.StartDate + QLatin1Char('.');
    lines << targetRangeLine(in) << currentINRLine(in) << lastLabLine(in);
    lines << QStringLiteral(" ");
    addClosingParts(lines, in);
    return lines;
}

QString DischargeSentence(const TDischargeInputs &in)
{
    switch (in.Reason) {
    case TDischargeReason::Moved:
        return QStringLiteral("Patient has moved from the ") + in.ClinicName +
               QStringLiteral(" service area and will be transferring anticoagulation management to ") + in.MovedTo;
    case TDischargeReason::Violation:
        return QStringLiteral("Patient has not maintained conditions of Anticoagulation Treatment Agreement.  They "
                              "were notified that they have been discharged from this clinic, and will no longer "
                              "receive warfarin from this facility.");
    case TDischargeReason::Discontinued: {
        QString sentence = QStringLiteral("Anticoagulation discontinued on ") + in.DateText + QStringLiteral(" by ") +
                           in.DiscontinuedBy + QStringLiteral(" for the following reason: ");
        for (const QString &line : in.ReasonLines)
            sentence += kCrLf + line;
        return sentence;
    }
    case TDischargeReason::Other:
        return QStringLiteral("Patient discharged from Anticoagulation Clinic for the following reason(s): ") + kCrLf;
    case TDischargeReason::None:
        break;
    }
    return {};
}

QStringList ReplaceFirstLine(const QStringList &memoLines, const QString &sentence)
{
    // The sentence's own break at its end leaves the line after it empty for
    // the user to type in.
    QStringList lines = sentence.split(kCrLf);
    if (memoLines.size() > 1)
        lines << memoLines.mid(1);
    return lines;
}

bool SubmitEnabledAfterChange(bool otherTicked, const QString &memoText, const QString &dischargeText)
{
    if (!otherTicked)
        return true;
    const QString text = memoText.trimmed();
    return !text.isEmpty() && text != dischargeText.trimmed();
}

QString NoteVisitString(const QString &location, const QString &visitDateTime, const QString &category)
{
    return location + QLatin1Char(';') + visitDateTime + QLatin1Char(';') + category;
}

std::vector<std::pair<std::string, QString>> NoteTextElements(const QStringList &memoLines)
{
    std::vector<std::pair<std::string, QString>> elements;
    elements.reserve(static_cast<std::size_t>(memoLines.size()));
    for (qsizetype i = 0; i < memoLines.size(); ++i)
        elements.emplace_back("\"TEXT\"," + std::to_string(i + 1) + ",0", PrintableText(memoLines[i], 8));
    return elements;
}

bool NoteCreated(const QString &firstLine)
{
    bool ok = false;
    const long long value = Piece(firstLine, QLatin1Char('^'), 1).toLongLong(&ok);
    return ok && value > 0;
}

bool LocationsUpdated(const QString &firstLine)
{
    return wholeNumberPiece(firstLine) > 0;
}
