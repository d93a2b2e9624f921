// Widget-free rules of the complications page (see mComplications.h).
#include "flowsheet/mComplications.h"

#include <algorithm>

#include "common/MessageBox.h"

int ComplicationWeight(TComplicationBox box)
{
    // Ticking adds this weight and unticking takes the same one off, so a pair of clicks brings
    // the tally back to where it was. Death, hospitalization and a minor bleed give 1 + 1 + 10 =
    // 12. Six boxes share the weight 1, so with each ticked once the units stay below 10 and do
    // not carry into the tens.
    switch (box) {
    case TComplicationBox::Minor:
        return 10;
    case TComplicationBox::Thrombotic:
        return 100;
    default:
        return 1;
    }
}

QString ComplicationCaption(TComplicationBox box)
{
    switch (box) {
    case TComplicationBox::Hospitalization:
        return QStringLiteral("Resulting in hospitalization");
    case TComplicationBox::Transfusion:
        return QStringLiteral("Requiring transfusion of 2 or more units");
    case TComplicationBox::Hemoglobin:
        return QStringLiteral("Drop in hemoglobin of 2gm/dl or more");
    case TComplicationBox::CriticalArea:
        return QStringLiteral("Bleed into critical area or organ");
    case TComplicationBox::Death:
        return QStringLiteral("Death");
    case TComplicationBox::OtherMajor:
        return QStringLiteral("Other (add comment)");
    case TComplicationBox::Minor:
        return QString(); // the memo beside the box explains it
    case TComplicationBox::Thrombotic:
        return QStringLiteral("Thrombotic event: EXPLAIN");
    }
    // Reached just by a value outside the enumerators, since each of them returns above.
    return QString();
}

TComplicationToggle ToggleComplication(int code, TComplicationBox box, bool ticked, bool commentHasLines)
{
    TComplicationToggle r;
    // A negative tally counts as 0 before the weight goes on: -3 with the minor bleed ticked gives
    // 10, not 7.
    r.Code = std::max(code, 0);
    const bool asksComment = box == TComplicationBox::OtherMajor || box == TComplicationBox::Thrombotic;
    if (ticked) {
        r.Code += ComplicationWeight(box);
        r.TickComment = asksComment;
        return r;
    }
    // The result already holds 0 here, and UntickComment stays false, so unticking the thrombotic
    // box on an empty tally leaves the comment box as it is.
    if (code <= 0)
        return r;
    // A tally above 0 always holds what an unticked box added, unless the
    // boxes were changed behind the tally's back; it never goes below 0.
    r.Code = std::max(code - ComplicationWeight(box), 0);
    // While the memo has lines the comment box stays ticked, because ComplicationText drops the
    // lines when that box is off.
    r.UntickComment = asksComment && !commentHasLines;
    return r;
}

bool CommentAllowed(int code)
{
    return code > 0;
}

TMessage SelectComplicationMessage()
{
    return {QStringLiteral("Please select a complication to comment on."), QStringLiteral("Select Complication"),
            MB_ICONWARNING};
}

QString CleanCommentLine(const QString &line)
{
    QString clean = line;
    clean.remove(u'^');
    return clean;
}

QString ComplicationText(const TComplicationMarks &marks)
{
    QString text;
    // This list, not the order of the enumerators, fixes the order of the items. OtherMajor is
    // absent although it adds 1 to the tally; what it stands for comes from the comment lines.
    for (TComplicationBox box :
         {TComplicationBox::Death, TComplicationBox::CriticalArea, TComplicationBox::Hospitalization,
          TComplicationBox::Hemoglobin, TComplicationBox::Transfusion})
        if (marks.ticked(box))
            text += QStringLiteral("MB:") + ComplicationCaption(box) + u'^';
    if (marks.ticked(TComplicationBox::Minor))
        text += QStringLiteral("Minor Bleed^");
    if (marks.ticked(TComplicationBox::Thrombotic))
        text += QStringLiteral("Thrombotic event^");
    // Each line becomes its own item, and an empty line still gives "C:^".
    if (marks.Comment)
        for (const QString &line : marks.CommentLines)
            text += QStringLiteral("C:") + CleanCommentLine(line) + u'^';
    return text;
}

QString ComplicationReport(const QString &text, const QDate &today, const QString &initials)
{
    return text + QStringLiteral("^         entered: ") + FormatShortDate(today) + QStringLiteral(" -") + initials;
}

QString ComplicationElement(int code, const QDate &complicationDate, const QString &text)
{
    // Without this an empty tally would file "0|" and a date. Death and a minor bleed give "11|",
    // the date, then "^MB:Death^Minor Bleed^".
    if (code <= 0)
        return QString();
    return QString::number(code) + u'|' + FormatShortDate(complicationDate) + u'^' + text;
}

TComplicationFiling CheckComplicationFiling(int code, const QDate &complicationDate, const QDate &today)
{
    // A complication dated today passes. A future date with an empty tally is reported as
    // FutureDate, since this test comes first.
    if (complicationDate > today)
        return TComplicationFiling::FutureDate;
    if (code < 1)
        return TComplicationFiling::NothingToFile;
    return TComplicationFiling::File;
}

TMessage FutureComplicationMessage()
{
    return {QStringLiteral("The date of the complication cannot be in the future."), QStringLiteral("Invalid Date"),
            MB_ICONWARNING};
}

TMessage NothingToFileOnCompletionMessage()
{
    return {QStringLiteral("Nothing to file."), QStringLiteral("No Changes"), MB_ICONWARNING};
}

TMessage NothingToFileAloneMessage()
{
    return {QStringLiteral("Nothing to file."), QStringLiteral("No Changes Made"), MB_ICONINFORMATION};
}

TMessage FileComplicationsOnlyQuestion()
{
    return {QStringLiteral("This will file JUST the complications report and exit.\r\nNo other information will be "
                           "saved."),
            QStringLiteral("File Complications Only"), MB_ICONINFORMATION | MB_OKCANCEL};
}
