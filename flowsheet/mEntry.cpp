// Widget-free rules of the outside-lab page and the new entry panel (see mEntry.h).
#include "flowsheet/mEntry.h"

#include "common/MessageBox.h"
#include "common/WQFn.h"
#include "flowsheet/mRecordLayouts.h"

namespace {

// Decides what the outside-lab page and the new entry panel do: which keys their boxes take, what
// is prefilled, and what accepting, cancelling or clearing leads to. Each action reads the texts
// passed in, updates the shared patient state where needed, and returns a result telling the
// caller what to show, focus or run. Questions go through a passed-in function, so the rules open
// no box themselves. Accepting the outside lab and accepting the new entry may happen in either
// order; each looks at the other's mark in the state to choose the next page.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A date label's text as a date and time: a short date, optionally with a
// time; an invalid value (no date) when it is none.
QDateTime dateTimeOfLabel(const QString &text)
{
    // The form with a time is tried first so that a recorded time is kept; a bare date falls back
    // to midnight.
    const QDateTime dt = ParseShortDateTime(text);
    if (dt.isValid())
        return dt;
    const QDate d = ParseShortDate(text);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace

TAsk AskWithMessageBox()
{
    return [](const TMessage &m) { return TopmostMessageBox(m.Text, m.Caption, m.Flags); };
}

TMessage LocationRequiredMessage()
{
    return {QStringLiteral("A lab draw location MUST be entered."), QStringLiteral("Location Required"),
            MB_ICONWARNING};
}

TMessage LabValueNeededMessage()
{
    return {QStringLiteral("Please enter an outside lab value or cancel."), QStringLiteral("Lab Value Needed"),
            MB_ICONWARNING};
}

TMessage FutureDateMessage()
{
    return {QStringLiteral("Future dates are not acceptable"), QStringLiteral("Future Date Entered"), MB_ICONWARNING};
}

TMessage NewerHCTQuestion()
{
    return {QStringLiteral("More recent HCT already recorded for this patient.\r\n"
                           "do you want to replace it?"),
            QStringLiteral("Newer HCT Available"), MB_ICONQUESTION | MB_YESNO};
}

TMessage PastINRQuestion()
{
    return {QStringLiteral("Flow sheet data will be for a past INR. All information will refer "
                           "to that past INR.\r\n\r\nBe sure to COMPLETE (not temp save) the entry "
                           "before exiting.\r\nNo Dovra data will be sent."),
            QStringLiteral("Past INR"), MB_ICONINFORMATION | MB_OKCANCEL};
}

TMessage CancelOutsideINRQuestion()
{
    return {QStringLiteral("Cancel outside INR data?"), QStringLiteral("Update Cancelled"), MB_ICONQUESTION | MB_YESNO};
}

TMessage MissedApptMessage()
{
    return {QStringLiteral("Missed appointment flag set."), QStringLiteral("Flag Set"), MB_ICONINFORMATION};
}

// Judges the text as it would stand after the key, not the key alone, so typing over a selection
// or in the middle of the text is handled like typing at the end.
bool LabValueAcceptsKey(QChar key, const QString &text, int selStart, int selLength, int decimals,
                        const TNumberFormat &format)
{
    // Backspace is let through before the length and number checks, so a full box can still be
    // corrected.
    if (key.unicode() == BackspaceKey)
        return true;
    if (!isAsciiDigit(key) && QString(key) != format.Decimal)
        return false;
    // The selection is clamped to the text, so a stale or negative position cannot reach outside
    // it. For a text of 3 characters, a start of 5 becomes 3 and the length becomes 0.
    const qsizetype start = qBound(qsizetype(0), qsizetype(selStart), text.size());
    const qsizetype length = qBound(qsizetype(0), qsizetype(selLength), text.size() - start);
    const QString result = text.left(start) + key + text.mid(start + length);
    if (result.size() > LabValueMaxLength)
        return false;
    TNumberFormat plain;
    plain.Decimal = format.Decimal;
    // Day boxes allow thousands separators; clearing the group here means a lab value is read with
    // the decimal separator alone.
    plain.Group.clear();
    const std::optional<float> value = DayTextValue(result, plain);
    // A decimal separator typed into an empty box is refused here, since on its own it does not
    // read as a number.
    if (!value || *value == -1)
        return false;
    const qsizetype point = result.indexOf(format.Decimal);
    // Counts the characters after the separator. With one decimal allowed, "2.5" gives 3 - 1 - 1 =
    // 1 and passes, while "2.54" gives 2 and is refused.
    return point < 0 || result.size() - point - format.Decimal.size() <= decimals;
}

bool INRBoxAcceptsKey(QChar key, const QString &text, int selStart, int selLength, const TNumberFormat &format)
{
    return LabValueAcceptsKey(key, text, selStart, selLength, INRDecimals, format);
}

bool HCTBoxAcceptsKey(QChar key, const QString &text, int selStart, int selLength, const TNumberFormat &format)
{
    return LabValueAcceptsKey(key, text, selStart, selLength, HCTDecimals, format);
}

bool LocationAcceptsKey(QChar key)
{
    return key.unicode() == BackspaceKey || isAsciiLetter(key) || isAsciiDigit(key) || key == u' ' || key == u',';
}

bool LabPhoneAcceptsKey(QChar key)
{
    return key.unicode() == BackspaceKey || isAsciiDigit(key) || key == u'(' || key == u')' || key == u'-' ||
           key == u'X' || key == u'x';
}

// Removes what LocationAcceptsKey would refuse but a text may still contain. The caret and bar
// must go because entry lines are cut into pieces at them. Turning the line feed into a space and
// dropping the carriage return makes a Windows line break one space, not two.
QString CleanLocationText(const QString &text)
{
    QString clean = text;
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('^'));
    clean.remove(QLatin1Char('|'));
    return clean;
}

TOutsideLabPrefill PrefillOutsideLab(const QString &lastEntryLine)
{
    TOutsideLabPrefill prefill;
    const QString lab = Piece(lastEntryLine, QLatin1Char('^'), 4);
    if (lab.isEmpty())
        return prefill;
    const QString phone = Piece(lab, QLatin1Char('|'), 2);
    const QString fax = Piece(lab, QLatin1Char('|'), 3);
    if (!phone.isEmpty())
        prefill.Phone = phone;
    if (!fax.isEmpty())
        prefill.Fax = fax;
    const QString location = Piece(lab, QLatin1Char('|'), 1);
    // For these two codes the phone and fax found above are still prefilled, but the location
    // stays unset and the outside-lab page is not selected.
    if (location != QLatin1String("ZIVAD") && location != QLatin1String("DUZE")) {
        prefill.Location = location;
        prefill.SelectOutsideLabPage = true;
    }
    return prefill;
}

// The checks run in order and the first failure returns with Accepted false and the box to focus,
// before the state is touched. Only after all have passed are the previous INR and the entered
// flag recorded.
TOutsideLabAccept AcceptOutsideLab(TPatientState &state, const TOutsideLabInput &input, const TAsk &ask,
                                   const QDate &today)
{
    TOutsideLabAccept r;
    if (input.Location.isEmpty()) {
        ask(LocationRequiredMessage());
        r.Focus = TEntryFocus::Location;
        return r;
    }
    if (input.INRText.isEmpty() && input.HCTText.isEmpty()) {
        ask(LabValueNeededMessage());
        r.Focus = TEntryFocus::INR;
        return r;
    }
    // A result of 2 means the second date is the later one, here a draw after today; a draw today
    // is accepted.
    if (CompareCalendarDates(today, input.DrawDate) == 2) {
        ask(FutureDateMessage());
        r.Focus = TEntryFocus::DrawDate;
        return r;
    }
    r.Accepted = true;

    // The last INR on display is preferred as the previous one. When it has been cleared, the copy
    // kept by ToggleClearINR stands in, so the comparison below still has a date. With neither,
    // the previous INR in the state is left as it was.
    if (!input.LastINRDate.isEmpty()) {
        state.PreviousINRDate = dateTimeOfLabel(input.LastINRDate);
        state.PreviousINRValue = input.LastINRValue;
    } else if (!state.ClearedINRDate.isEmpty()) {
        state.PreviousINRDate = dateTimeOfLabel(state.ClearedINRDate);
        state.PreviousINRValue = state.ClearedINRValue;
    }

    const QString drawDateText = FormatShortDate(input.DrawDate);
    // Only a draw later than the previous INR becomes the new last INR. Otherwise the previous
    // value stays on display and the user is asked whether this is a historical entry.
    if (CompareCalendarDates(input.DrawDate, state.PreviousINRDate.date()) == 1) {
        r.LastINRValue = input.INRText;
        r.LastINRDate = drawDateText;
        r.UntickLocalINROrder = true;
    } else {
        r.LastINRValue = state.PreviousINRValue;
        r.LastINRDate = FormatShortDate(state.PreviousINRDate.date());
        r.AskHistorical = true;
    }
    // A resumed temporary save is about the outside INR, whatever its age.
    if (state.EntryStatus == QLatin1String("TEMPSAVE")) {
        r.LastINRValue = input.INRText;
        r.LastINRDate = drawDateText;
        r.UntickLocalINROrder = true;
    }
    // From here on CancelOutsideLab asks for confirmation, and AcceptNewEntry no longer sends the
    // user back to the outside-lab page.
    state.OutsideLabEntered = true;

    if (!input.HCTText.isEmpty() && !input.LastHCTDate.isEmpty()) {
        const QDate lastHCT = dateTimeOfLabel(input.LastHCTDate).date();
        // The question comes up only when the recorded HCT is strictly newer; the same day passes
        // without it. An answer other than Yes clears the HCT and returns before a next page is
        // chosen.
        if (lastHCT.isValid() && input.DrawDate < lastHCT) {
            if (ask(NewerHCTQuestion()) != IDYES) {
                r.ClearHCT = true;
                return r;
            }
            r.LastHCTValue = input.HCTText;
            r.LastHCTDate = drawDateText;
        }
    }

    // The history question comes before any page change. Otherwise an already accepted new entry
    // means both halves are done; if it is not, the update runs and the new entry panel opens.
    if (r.AskHistorical) {
        r.Focus = TEntryFocus::HistoryYes;
    } else if (state.NewEntryAccepted > 0) {
        r.Page = TInfoPage::EntryComplete;
    } else {
        r.RunUpdate = true;
        r.Page = TInfoPage::NewEntry;
    }
    r.ColourLastINR = true;
    return r;
}

// OK marks the entry as historical, puts the past INR on display, and turns off temporary saving
// and data sending. Any other answer resets the mark, clears the INR box and returns the focus to
// the draw date so another can be chosen.
THistoricalYes ConfirmHistoricalEntry(TPatientState &state, const QString &inrText, const QDate &drawDate,
                                      const TAsk &ask)
{
    THistoricalYes r;
    if (ask(PastINRQuestion()) == IDOK) {
        state.HistoricalEntry = 1;
        r.Confirmed = true;
        r.DoNotFileTicked = true;
        r.LastINRCaptionText = OldINRCaption;
        r.LastINRValue = inrText;
        r.LastINRDate = FormatShortDate(drawDate);
        r.TempSaveAndDovraEnabled = false;
        r.RunUpdate = true;
        r.Page = TInfoPage::NewEntry;
    } else {
        state.HistoricalEntry = 0;
        r.Focus = TEntryFocus::DrawDate;
        r.ClearINRBox = true;
        r.HideFeeBasis = true;
    }
    return r;
}

TOutsideLabCancel CancelOutsideLab(const TPatientState &state, const TAsk &ask)
{
    TOutsideLabCancel r;
    // The question is skipped when no outside lab was accepted, as there is nothing to lose. The
    // state is only read, so OutsideLabEntered keeps its value after a cancel.
    if (state.OutsideLabEntered && ask(CancelOutsideINRQuestion()) != IDYES)
        return r;
    r.Cancelled = true;
    r.Page = TInfoPage::EntryComplete;
    return r;
}

TOutsideLabCancel DeclineHistoricalEntry(const TPatientState &state, const TAsk &ask)
{
    return CancelOutsideLab(state, ask);
}

// Sets the mark that AcceptOutsideLab reads to go straight to the complete page. A location typed
// without its lab having been accepted leads to the outside-lab page first.
TNewEntryAccept AcceptNewEntry(TPatientState &state, const QString &commentText, const QString &location)
{
    TNewEntryAccept r;
    state.NewEntryAccepted = 1;
    if (commentText.isEmpty())
        r.CommentLine = NoCommentLine;
    if (!state.OutsideLabEntered && !location.isEmpty())
        r.Page = TInfoPage::OutsideLab; // the outside lab is still to be accepted
    else
        r.Page = TInfoPage::EntryComplete;
    return r;
}

void CancelNewEntry(TPatientState &state)
{
    // With the mark back at 0, accepting an outside lab that needs no history question opens the
    // new entry panel again.
    state.NewEntryAccepted = 0;
}

TEntryCopies UpdateEntryCopies(const TPatientState &state, const QString &lastINRValue, const QString &lastINRDate,
                               const QString &weeklyMilligrams)
{
    return {lastINRValue, lastINRDate, state.LastINRDateText, weeklyMilligrams};
}

// The button's caption is the only record of which way to toggle, so the caller must show the
// returned caption for the next press to do the opposite.
TClearINR ToggleClearINR(TPatientState &state, const QString &caption, const QString &lastINRValue,
                         const QString &lastINRDate)
{
    TClearINR r;
    if (caption == ClearINRCaption) {
        // Empty texts are not stored, so clearing an already empty display keeps the value saved
        // earlier and Undo can still restore it.
        if (!lastINRValue.isEmpty())
            state.ClearedINRValue = lastINRValue;
        if (!lastINRDate.isEmpty())
            state.ClearedINRDate = lastINRDate;
        r.Caption = UndoClearINRCaption;
    } else {
        r.LastINRValue = state.ClearedINRValue;
        r.LastINRDate = state.ClearedINRDate;
        r.DateTabStop = !r.LastINRDate.isEmpty();
        r.EntryINRValue = state.ClearedINRValue;
        r.EntryINRDate = r.LastINRDate;
        r.Caption = ClearINRCaption;
    }
    return r;
}

TClearINR MissedAppointment(TPatientState &state, const QString &lastINRValue, const QString &lastINRDate,
                            const TAsk &ask)
{
    state.AttendanceCode = 3;
    // Passing the clear caption forces the clearing branch whatever the button shows, so a missed
    // appointment never restores an INR. The old value is saved and Undo can bring it back; the
    // message's answer is not used.
    TClearINR r = ToggleClearINR(state, ClearINRCaption, lastINRValue, lastINRDate);
    ask(MissedApptMessage());
    return r;
}
