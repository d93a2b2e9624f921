#pragma once
// Widget-free rules of the complications page: the tally the boxes keep, the
// complication text and the report filed alone, the element filed with the
// visit, and the checks before either kind of filing. The main window reads
// its boxes, calls these, and applies what they return.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

#include "common/ShortDate.h"
#include "flowsheet/mDosing.h"

// The eight boxes of the page that count in the tally.
enum class TComplicationBox {
    Hospitalization, // ckbMCH
    Transfusion,     // ckbMCtran
    Hemoglobin,      // ckbMChgb
    CriticalArea,    // ckbMCR
    Death,           // ckbMCDeath
    OtherMajor,      // ckbMCother, "Other (add comment)"
    Minor,           // ckbMinorC
    Thrombotic,      // ckbTT
};
inline constexpr std::size_t ComplicationBoxCount = 8;

// What a box adds to the tally: 1 for each major criterion, 10 for the minor
// bleed, 100 for a thrombotic event. The hundreds digit thus tells a
// thrombotic event, the tens digit a minor bleed and the units the number of
// major criteria.
int ComplicationWeight(TComplicationBox box);

// The caption of a box as the page shows it; the text of a major criterion's
// item is "MB:" followed by it.
QString ComplicationCaption(TComplicationBox box);

// A box was ticked or unticked. Code is the tally after it (never negative).
// An untick while the tally is already 0 or less changes nothing: the page's
// "&Cancel" empties the tally before it unticks the boxes. Ticking "Other (add
// comment)" or the thrombotic box ticks "Complication Comment:"; unticking one
// of them unticks it again when the comment memo has no lines.
struct TComplicationToggle {
    int Code = 0;
    bool TickComment = false;
    bool UntickComment = false;
};
TComplicationToggle ToggleComplication(int code, TComplicationBox box, bool ticked, bool commentHasLines);

// What "Complication Comment:" does when ticked: the comments group opens
// (and takes the focus) while something is ticked; otherwise the message is
// shown and the box is unticked again.
bool CommentAllowed(int code);
TMessage SelectComplicationMessage(); // "Select Complication", 48

// The ticked boxes and the comment lines, as the window reads them.
struct TComplicationMarks {
    std::array<bool, ComplicationBoxCount> Ticked{};
    bool Comment = false;     // "Complication Comment:"
    QStringList CommentLines; // the lines of memMCother

    bool ticked(TComplicationBox box) const { return Ticked[static_cast<std::size_t>(box)]; }
    void setTicked(TComplicationBox box, bool on) { Ticked[static_cast<std::size_t>(box)] = on; }
};

// A comment line as it may be filed: the "^" that would split the filed items
// (and the report) is removed.
QString CleanCommentLine(const QString &line);

// The complication text: items each followed by "^", in this order: "MB:" +
// caption for each ticked major criterion in the order death, critical area,
// hospitalization, hemoglobin drop, transfusion; "Minor Bleed"; "Thrombotic
// event"; and, with "Complication Comment:" ticked, "C:" + each comment line.
// "Other (add comment)" has no item of its own.
QString ComplicationText(const TComplicationMarks &marks);

// The report filed alone: the text + "^         entered: " (nine blanks) +
// today in the short date format + " -" + the user's initials.
QString ComplicationReport(const QString &text, const QDate &today, const QString &initials);

// The complication element of the flow-sheet entry filed with the visit: the
// tally in decimal + "|" + the complication date in the short date format +
// "^" + the text; empty when nothing is ticked (tally 0).
QString ComplicationElement(int code, const QDate &complicationDate, const QString &text);

// The checks before "&File on completion" and "File complication and &EXIT",
// in their order: a complication dated after today is refused first, before
// anything else happens; then a tally of 0 has nothing to file.
enum class TComplicationFiling { FutureDate, NothingToFile, File };
TComplicationFiling CheckComplicationFiling(int code, const QDate &complicationDate, const QDate &today = Today());

TMessage FutureComplicationMessage();        // "Invalid Date", 48
TMessage NothingToFileOnCompletionMessage(); // "No Changes", 48
TMessage NothingToFileAloneMessage();        // "No Changes Made", 64
TMessage FileComplicationsOnlyQuestion();    // "File Complications Only", 65 (OK and Cancel)
