#pragma once
// Widget-free rules of the outside-lab page and the new flow-sheet entry
// panel: the boxes' key filters, the pasted-location rule, accepting and
// cancelling an outside lab (with the historical-entry and newer-HCT
// questions), accepting the entry, its "&Update" copies, clearing the last INR
// and the missed appointment. The main window reads its controls, calls
// these, and applies what they return.

#include "common/ShortDate.h"
#include "flowsheet/mDosing.h"
#include "flowsheet/mPatientState.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// Shows a message and returns the button that closed it (IDOK, IDCANCEL, IDYES,
// IDNO). The window passes AskWithMessageBox(); tests pass a script.
using TAsk = std::function<int(const TMessage &)>;
TAsk AskWithMessageBox();

// ---------------------------------------------------------------------------
// Texts

inline const QString ClearINRCaption = QStringLiteral("C&lear INR");
inline const QString UndoClearINRCaption = QStringLiteral("&Undo");
inline const QString LastINRCaption = QStringLiteral("Last INR:");
inline const QString OldINRCaption = QStringLiteral("Old INR:");
inline const QString NoCommentLine = QStringLiteral("NONE");

TMessage LocationRequiredMessage();  // "Location Required", 48
TMessage LabValueNeededMessage();    // "Lab Value Needed", 48
TMessage FutureDateMessage();        // "Future Date Entered", 48
TMessage NewerHCTQuestion();         // "Newer HCT Available", 36
TMessage PastINRQuestion();          // "Past INR", 65
TMessage CancelOutsideINRQuestion(); // "Update Cancelled", 36
TMessage MissedApptMessage();        // "Flag Set", 64

// ---------------------------------------------------------------------------
// Keys of the outside-lab boxes (backspace is always taken)

inline constexpr int LabValueMaxLength = 6;
inline constexpr int INRDecimals = 2;
inline constexpr int HCTDecimals = 1;

// Whether a lab value box takes the typed key: a digit or the decimal separator
// whose result - the selection [selStart, selStart + selLength) replaced by the
// key - is a number of at most LabValueMaxLength characters with at most
// `decimals` digits after the separator ("12.34" + "5" is refused for an INR).
bool LabValueAcceptsKey(QChar key, const QString &text, int selStart, int selLength, int decimals,
                        const TNumberFormat &format = WorkstationNumberFormat());
// The INR box (two decimals) and the HCT box (one decimal).
bool INRBoxAcceptsKey(QChar key, const QString &text, int selStart, int selLength,
                      const TNumberFormat &format = WorkstationNumberFormat());
bool HCTBoxAcceptsKey(QChar key, const QString &text, int selStart, int selLength,
                      const TNumberFormat &format = WorkstationNumberFormat());

// The location box: letters, digits, blank and ",".
bool LocationAcceptsKey(QChar key);
// The phone and fax boxes: digits, "(", ")", "-", "X" and "x".
bool LabPhoneAcceptsKey(QChar key);

// The location box's text after a change (pasted text): line feeds become
// blanks and carriage returns go. "^" and "|" go too: the location is filed
// inside a caret record as "|"-piece 1 of its piece, so either would shift the
// entry's fields. Returns the text unchanged when there is nothing to do.
QString CleanLocationText(const QString &text);

// ---------------------------------------------------------------------------
// Start-up pre-fill from the last flow-sheet entry line (empty: none)

struct TOutsideLabPrefill {
    std::optional<QString> Phone; // give the phone box this text
    std::optional<QString> Fax;   // give the fax box this text
    QString Location;             // the location box's text (empty: empty it)
    bool SelectOutsideLabPage = false;
};
TOutsideLabPrefill PrefillOutsideLab(const QString &lastEntryLine);

// ---------------------------------------------------------------------------
// Pages and focus the actions lead to

enum class TInfoPage {
    Unchanged,
    OutsideLab,    // tsOLD
    NewEntry,      // tsNewFSEntry
    EntryComplete, // tsHidden, the page without a tab
};

enum class TEntryFocus { None, Location, INR, DrawDate, HistoryYes };

// ---------------------------------------------------------------------------
// The outside lab's "&OK"

// What the window reads for it.
struct TOutsideLabInput {
    QString Location;     // edtLoc
    QString INRText;      // edtNewInr
    QString HCTText;      // edtNewHCT
    QDate DrawDate;       // dtpINR
    QString LastINRValue; // the last-INR value label
    QString LastINRDate;  // the last-INR date label
    QString LastHCTDate;  // the last-HCT date label
};

// What the window does with it. When Accepted is false a check failed: its
// message was shown, focus Focus and change nothing else.
struct TOutsideLabAccept {
    bool Accepted = false;
    TEntryFocus Focus = TEntryFocus::None;
    QString LastINRValue; // the last-INR labels' texts
    QString LastINRDate;
    bool UntickLocalINROrder = false; // "Order Local &INR draw"
    // An older INR than the last one: hide the fee-basis panel and show
    // "Add as historical entry?" with "&Yes" and "&No".
    bool AskHistorical = false;
    bool ClearHCT = false;               // the newer HCT was kept: empty the HCT box
    std::optional<QString> LastHCTValue; // the last-HCT labels take these
    std::optional<QString> LastHCTDate;
    bool RunUpdate = false; // "&Update" before showing Page
    TInfoPage Page = TInfoPage::Unchanged;
    bool ColourLastINR = false; // ColorLastINR
};

// Checks the page (location, a value, no future date), then decides whether
// the outside INR becomes the last INR or an older one asks the historical
// question, and offers to replace a newer HCT. Sets PreviousINRValue,
// PreviousINRDate and OutsideLabEntered. `ask` shows the messages.
TOutsideLabAccept AcceptOutsideLab(TPatientState &state, const TOutsideLabInput &input, const TAsk &ask,
                                   const QDate &today = Today());

// ---------------------------------------------------------------------------
// The historical question

struct THistoricalYes {
    bool Confirmed = false; // "Past INR" answered OK
    // OK: HistoricalEntry is 1; tick "Do not file data for this visit"; the
    // "Last INR:" label reads LastINRCaptionText; the last-INR labels take the
    // texts below; hide the question and its buttons; disable "&Temp Save" and
    // the "Dovra Data" group; run "&Update" and show Page.
    // Cancel: HistoricalEntry is 0; focus the draw date; empty the INR box;
    // untick "Do not file data for this visit"; hide the question, its buttons
    // and the fee-basis panel; enable "&Temp Save" and the "Dovra Data" group.
    bool DoNotFileTicked = false;
    std::optional<QString> LastINRCaptionText; // OK only
    std::optional<QString> LastINRValue;       // OK only
    std::optional<QString> LastINRDate;        // OK only
    bool TempSaveAndDovraEnabled = true;
    bool HideFeeBasis = false;
    bool ClearINRBox = false;
    TEntryFocus Focus = TEntryFocus::None;
    bool RunUpdate = false;
    TInfoPage Page = TInfoPage::Unchanged;
};
// "&Yes": asks "Past INR" and sets HistoricalEntry from the answer.
THistoricalYes ConfirmHistoricalEntry(TPatientState &state, const QString &inrText, const QDate &drawDate,
                                      const TAsk &ask);

// The outside lab's "&Cancel": when an outside lab was accepted, asks first.
// When Cancelled, empty the INR, location, phone and fax boxes and show Page
// (the HCT box, the last-INR labels and OutsideLabEntered stay).
struct TOutsideLabCancel {
    bool Cancelled = false;
    TInfoPage Page = TInfoPage::Unchanged;
};
TOutsideLabCancel CancelOutsideLab(const TPatientState &state, const TAsk &ask);

// "&No": the outside lab's "&Cancel" (with its question), and then, whatever
// was answered, untick "Do not file data for this visit", enable the "Dovra
// Data" group and hide the question and its buttons.
TOutsideLabCancel DeclineHistoricalEntry(const TPatientState &state, const TAsk &ask);

// ---------------------------------------------------------------------------
// The new entry

// "&OK": NewEntryAccepted := 1. An empty comment memo gets the single line
// "NONE" (CommentLine). An accepted outside lab, or none typed, leads to the
// entry-complete page; a typed but unaccepted one back to the outside-lab page.
struct TNewEntryAccept {
    std::optional<QString> CommentLine;
    TInfoPage Page = TInfoPage::Unchanged;
};
TNewEntryAccept AcceptNewEntry(TPatientState &state, const QString &commentText, const QString &location);

// "&Cancel": NewEntryAccepted := 0; the window empties the memo and the notice.
void CancelNewEntry(TPatientState &state);

// "&Update": the texts of lblNINRval, lblNidate, lblNdate and lblNTWDval.
struct TEntryCopies {
    QString INRValue;
    QString INRDate;
    QString NoteDate;
    QString TotalWeeklyDose;
};
TEntryCopies UpdateEntryCopies(const TPatientState &state, const QString &lastINRValue, const QString &lastINRDate,
                               const QString &weeklyMilligrams);

// "C&lear INR" / "&Undo", chosen by the button's caption: the last-INR labels'
// texts, whether the date label is a tab stop, the entry panel's copies and
// the button's next caption. Clearing keeps the texts in ClearedINRValue and
// ClearedINRDate for the undo.
struct TClearINR {
    QString LastINRValue;
    QString LastINRDate;
    bool DateTabStop = false;
    QString EntryINRValue; // lblNINRval
    QString EntryINRDate;  // lblNidate
    QString Caption;
};
TClearINR ToggleClearINR(TPatientState &state, const QString &caption, const QString &lastINRValue,
                         const QString &lastINRDate);

// "&Missed Appt": AttendanceCode := 3, the last INR is cleared (kept for the
// undo; the button then reads "&Undo"), and "Flag Set" is shown.
TClearINR MissedAppointment(TPatientState &state, const QString &lastINRValue, const QString &lastINRDate,
                            const TAsk &ask);
