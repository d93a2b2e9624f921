#pragma once
// Widget-free rules of the weekly dosing pattern: number texts, the
// tablet/milligram arithmetic at a pill strength, the day boxes' key and
// change rules with their warnings, and the pattern's loading, cancelling and
// strength changes. The main window reads its boxes, calls these, and writes
// the results back.

#include "flowsheet/mPatientState.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

// Day texts or values, Sunday (index 0) to Saturday (index 6).
using TDayTexts = std::array<QString, 7>;

// A message box to show: text, caption and TopmostMessageBox flags.
struct TMessage {
    QString Text;
    QString Caption;
    int Flags = 0;
};

// The separators numbers are written and read with.
struct TNumberFormat {
    QString Decimal = QStringLiteral(".");
    QString Group = QStringLiteral(",");
};

// The workstation's decimal and thousands separators.
TNumberFormat WorkstationNumberFormat();
// The separators of numbers on the wire ("." and ",").
TNumberFormat WireNumberFormat();

// ---------------------------------------------------------------------------
// Number texts

// The shortest fixed-point text that reads back to the same single-precision
// value (7.5f -> "7.5", 1/3f -> "0.33333334", 30 -> "30"); no thousands
// separators.
QString ShortestDecimalText(float value, const TNumberFormat &format = WorkstationNumberFormat());

// The value rounded half away from zero to `decimals` places, with thousands
// separators ("1,234.57").
QString FormatFixed(double value, int decimals, const TNumberFormat &format = WorkstationNumberFormat());

// x with thousands separators and as few decimals as show x rounded to two
// decimals: 70 -> "70", 70.5 -> "70.5", 70.25 -> "70.25", 10.05 -> "10.05".
QString FormatTotal(float x, const TNumberFormat &format = WorkstationNumberFormat());

// A day box's text as a number: blanks around it and thousands separators
// (which the box's own rewriting puts in) are allowed. Empty when it is no
// number (a lone decimal separator, for example).
std::optional<float> DayTextValue(const QString &text, const TNumberFormat &format = WorkstationNumberFormat());

// What the default error display says about a text that is no number.
QString InvalidNumberText(const QString &text);

// ---------------------------------------------------------------------------
// Constants and texts

inline constexpr float DailyMaximumMilligrams = 30;

inline const QString ChangeDosingCaption = QStringLiteral("Change &daily dosing");
inline const QString AcceptDosingCaption = QStringLiteral("&OK");
inline const QString CurrentDosingCaption = QStringLiteral("Current Daily Dosing");
inline const QString NewDosingCaption = QStringLiteral("New Daily Dosing");
inline const QString SuggestedDosingCaption = QStringLiteral("Suggested Daily Dosing");

// "Unreliable Partial Tablet" (flags 48).
TMessage PartialTabletWarning();
// "Excessive Dosage Entered" naming the daily maximum (flags 48).
TMessage ExcessiveDosageWarning(const TNumberFormat &format = WorkstationNumberFormat());
// "Pill Strength Required" (flags 48).
TMessage PillStrengthRequiredMessage();

// ---------------------------------------------------------------------------
// Keys and changes of the day boxes

inline constexpr char16_t BackspaceKey = 8;

// Whether a day box (tablets or milligrams) takes the typed character: backspace,
// a digit, or the decimal separator while `text` has none yet.
bool DayBoxAcceptsKey(QChar key, const QString &text, const TNumberFormat &format = WorkstationNumberFormat());

// A box's text with at most two decimals: when two or more characters follow
// the first ".", the text is rewritten from its value - as a whole number when
// the first of them is "0" (1.05 -> "1"), otherwise with exactly two decimals
// (0.33333334 -> "0.33"), both with thousands separators. Repeated until it no
// longer changes (0.999 -> "1.00" -> "1"). Other texts come back unchanged.
QString NormaliseDayText(const QString &text, const TNumberFormat &format = WorkstationNumberFormat());

// What a day box's change handler leaves: the text to show (write it back when
// it differs from the box's), the selection (length 0: the caret at SelStart),
// and a warning to show. When Warning is set the caller sets its warning flag
// (TabletWarningShown or DoseWarningShown), shows the box, then selects.
struct TDayBoxEdit {
    QString Text;
    int SelStart = 0;
    int SelLength = 0;
    std::optional<TMessage> Warning;
};

// A tablet box's text changed. An empty box becomes "0", selected. Otherwise
// the text is normalised; when the box has the focus, the warning was not yet
// given in this visit of the box and start-up is complete (LoadStage 99), a
// two-digit fraction other than one half gives the partial-tablet warning
// with the fraction digits selected ("1.25": "25"). A one-digit fraction
// ("1.2") is judged when the box is left (LeaveTabletBox): the user may still
// be typing its second digit.
TDayBoxEdit EditTabletBox(const QString &text, bool hasFocus, bool warningShown, bool loadComplete,
                          const TNumberFormat &format = WorkstationNumberFormat());

// The focus left a tablet box holding `text` (its warning flag is cleared
// afterwards): a one-digit fraction other than one half ("1.2") that no
// warning of this visit covered gives the partial-tablet warning now.
std::optional<TMessage> LeaveTabletBox(const QString &text, bool warningShown, bool loadComplete);

// A milligram box's text changed: as for tablets, then - focused or not - a
// value above the daily maximum gives the excessive-dosage warning with the
// whole text selected, once per visit of the box and only after start-up.
TDayBoxEdit EditMilligramBox(const QString &text, bool warningShown, bool loadComplete,
                             const TNumberFormat &format = WorkstationNumberFormat());

// ---------------------------------------------------------------------------
// Arithmetic over the two rows

// A row read or computed. When a text of the row read is no number, Valid is
// false, InvalidDay names its day and ErrorText says why; the state and the
// boxes are then left as they are.
struct TDosingRow {
    bool Valid = true;
    int InvalidDay = -1;
    QString ErrorText;
    // Computed rows only: the shortest texts of the values, for the other
    // row's boxes, whose change handlers then settle them ("0.33333334" ->
    // "0.33") and give the milligram row's warning.
    TDayTexts DayTexts;
    QString TotalText; // text for the row's total box
};

// DailyTablets := the tablet texts as numbers, WeeklyTablets := their sum;
// TotalText is FormatTotal(WeeklyTablets) for edtTotT.
TDosingRow ComputeTabletTotal(TPatientState &state, const TDayTexts &tabletTexts,
                              const TNumberFormat &format = WorkstationNumberFormat());
// The same for the milligram row (DailyMilligrams, WeeklyMilligrams, edtTotM).
TDosingRow ComputeMilligramTotal(TPatientState &state, const TDayTexts &milligramTexts,
                                 const TNumberFormat &format = WorkstationNumberFormat());

// DailyTablets[d] := milligrams[d] / PillStrength (single precision); DayTexts
// are their shortest texts for the tablet boxes, TotalText FormatTotal of
// WeeklyTablets for edtTotT. A strength of 0 or less gives 0 tablets.
TDosingRow TabletsFromMilligrams(TPatientState &state, const TDayTexts &milligramTexts,
                                 const TNumberFormat &format = WorkstationNumberFormat());
// DailyMilligrams[d] := tablets[d] x PillStrength; DayTexts for the milligram
// boxes, TotalText for edtTotM.
TDosingRow MilligramsFromTablets(TPatientState &state, const TDayTexts &tabletTexts,
                                 const TNumberFormat &format = WorkstationNumberFormat());

// A key was released in a day box of one row: that row's total, then the
// other row computed from it. When the row read is not valid, Other is not
// computed (Other.Valid is false too) and nothing changes.
struct TKeyRelease {
    TDosingRow Own;   // Own.TotalText for this row's total box
    TDosingRow Other; // DayTexts and TotalText for the other row
};
TKeyRelease ReleaseKeyInTabletRow(TPatientState &state, const TDayTexts &tabletTexts,
                                  const TNumberFormat &format = WorkstationNumberFormat());
TKeyRelease ReleaseKeyInMilligramRow(TPatientState &state, const TDayTexts &milligramTexts,
                                     const TNumberFormat &format = WorkstationNumberFormat());

// ---------------------------------------------------------------------------
// The whole pattern

// Everything the dosing group shows after the pattern was (re)loaded: write
// the milligram row, then the tablet row, then the totals, select StrengthKey
// in the strength combo (SelectByFirstPiece; when the combo's text is then
// empty, give it StrengthKey), and set the group caption. The texts are as the
// boxes' change handlers leave them.
struct TDosingPattern {
    TDayTexts MilligramTexts;
    TDayTexts TabletTexts;
    QString MilligramTotalText;
    QString TabletTotalText;
    QString StrengthKey;
    QString GroupCaption;
    bool Valid = true; // false: a milligram text was no number (ErrorText says which)
    QString ErrorText;
};

// The strength's key in the strength combo: its shortest text ("5", "2.5").
QString StrengthKey(float strength, const TNumberFormat &format = WorkstationNumberFormat());

// One tablet a day ("1" each, "7" a week) at the strength; PillStrength :=
// strength; the milligrams follow; caption "Suggested Daily Dosing".
TDosingPattern LoadSuggestedDosing(TPatientState &state, float strength,
                                   const TNumberFormat &format = WorkstationNumberFormat());

// The milligram texts of a LastDosing text, Sunday to Saturday ("|"-pieces 1
// to 7). A piece that sorts before "0" as text (an empty one, for example) or
// that is no number becomes "0".
TDayTexts MilligramTextsOfLastDosing(const QString &lastDosing);

// The pattern of start-up, from the last flow-sheet entry line (empty when the
// patient has none): a new patient gets the suggested pattern at the clinic's
// default strength; an existing patient the last entry's daily milligrams
// (piece 7, kept as LastDosing) at its strength (piece 5), or, when no dosing
// was recorded, the suggested pattern at that strength. A strength piece that
// is empty, "0" or no positive number counts as not recorded
// (DefaultPillStrength).
TDosingPattern LoadDosing(TPatientState &state, const QString &lastEntryLine,
                          const TNumberFormat &format = WorkstationNumberFormat());

// "&Cancel" of an open change: an existing patient gets LastDosing back at the
// previous strength (when above 0), caption "Current Daily Dosing"; a new
// patient - or an existing one whose last entry recorded no dosing, which was
// shown the suggested pattern - the suggested pattern again.
TDosingPattern CancelDosingChange(TPatientState &state, const TNumberFormat &format = WorkstationNumberFormat());

// The strength combo lost the focus with `comboText`.
struct TStrengthExit {
    std::optional<TMessage> Message;   // show it, focus the combo; nothing else changed
    std::optional<TDosingRow> Tablets; // the tablet row to write, when the strength took
};
// A new patient may not leave it empty. Otherwise PreviousPillStrength :=
// PillStrength and the text becomes the strength when it is 1 mg or more (the
// tablets follow from the milligrams); a smaller one is ignored and the
// previous strength stays.
TStrengthExit ExitStrengthCombo(TPatientState &state, const QString &comboText, const TDayTexts &milligramTexts,
                                const TNumberFormat &format = WorkstationNumberFormat());

// A new patient's clinic changed (DefaultPillStrength already the new
// clinic's): PillStrength := DefaultPillStrength unless PreviousPillStrength
// is above 0; the tablets follow. Select the returned key in the combo.
struct TStrengthChange {
    QString StrengthKey;
    TDosingRow Tablets;
};
TStrengthChange ClinicChangedForNewPatient(TPatientState &state, const TDayTexts &milligramTexts,
                                           const TNumberFormat &format = WorkstationNumberFormat());

// ---------------------------------------------------------------------------
// The dosing group's states

enum class TDosingMode {
    Current,        // loaded from the last entry, or a change cancelled (existing patient)
    Suggested,      // suggested pattern, or a change cancelled (new patient)
    ChangeOpen,     // "Change &daily dosing" was pressed
    ChangeAccepted, // "&OK" accepted the change
};

struct TDosingGroupView {
    bool DayBoxesEnabled = false;
    bool TotalsEnabled = false; // while a change is open only for a screen reader
    bool StrengthComboEnabled = true;
    QString ButtonCaption;
    bool CancelVisible = false;
    QString GroupCaption;
    bool FocusSundayTablets = false;
};
TDosingGroupView DosingGroupView(TDosingMode mode, bool screenReaderActive);

// The mode "Change &daily dosing"/"&OK" leads to from the button's caption.
TDosingMode DosingButtonPressed(const QString &buttonCaption);
