// Widget-free rules of the weekly dosing pattern (see mDosing.h).
#include "flowsheet/mDosing.h"

#include "common/MessageBox.h"
#include "common/WQFn.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A fixed-point rendering taken apart: sign, integer digits, fraction digits.
struct TDigits {
    // Kept apart from the digits so that rounding works on the magnitude, which is what makes
    // halves go away from zero on both sides.
    bool Negative = false;
    std::string Integer;
    std::string Fraction;
};

// The value rounded half away from zero to `decimals` places. Twenty exact
// decimals are more than a single- or double-precision dose needs for the
// rounding digit to be decided correctly.
TDigits roundedDigits(double value, int decimals)
{
    TDigits d;
    // The largest double has 309 integer digits; with a sign, the point and 20 decimals that makes
    // 331 characters, so the buffer holds every finite value.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 20);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (!text.empty() && text.front() == '-') {
        d.Negative = true;
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    // With no point found, substr takes the whole text as the integer part.
    const std::string integer = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    std::string digits = integer + fraction.substr(0, std::size_t(decimals));
    // Pads with zeros when more places are asked for than the 20 rendered; for the two places used
    // for totals it appends nothing.
    digits.append(std::size_t(decimals) + integer.size() - digits.size(), '0');
    // The first dropped digit decides, and the carry runs left through any nines. For 9.996 to two
    // places the digits are "999" and the dropped digit is 6, so they turn into "000" and the
    // carry is still open.
    if (std::size_t(decimals) < fraction.size() && fraction[std::size_t(decimals)] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
            } else {
                ++digits[std::size_t(i)];
                break;
            }
        }
        // The carry ran past the first digit, so a new leading 1 is needed: "000" becomes "1000",
        // which splits into "10" and "00".
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    // Splitting from the right keeps the fraction at its length even when the carry has added a
    // digit in front.
    d.Integer = digits.substr(0, digits.size() - std::size_t(decimals));
    d.Fraction = digits.substr(digits.size() - std::size_t(decimals));
    if (d.Integer.empty())
        d.Integer = "0";
    // A value that rounds to zero loses its sign, so -0.001 to two places shows as "0.00" and not
    // "-0.00".
    if (d.Integer.find_first_not_of('0') == std::string::npos && d.Fraction.find_first_not_of('0') == std::string::npos)
        d.Negative = false;
    return d;
}

QString joinDigits(const TDigits &d, const TNumberFormat &format)
{
    QString integer;
    const int n = int(d.Integer.size());
    for (int i = 0; i < n; ++i) {
        // Counts the digits still to come, so a separator goes before each full group of three:
        // "1234567" gets one before the 2 and one before the 5. An empty Group adds nothing.
        if (i > 0 && (n - i) % 3 == 0)
            integer += format.Group;
        integer += QLatin1Char(d.Integer[std::size_t(i)]);
    }
    QString text = d.Negative ? QStringLiteral("-") + integer : integer;
    if (!d.Fraction.empty())
        text += format.Decimal + QString::fromStdString(d.Fraction);
    return text;
}

std::optional<double> readNumber(const QString &text, const TNumberFormat &format)
{
    QString number = TrimmedOfControls(text);
    // The check is skipped where no grouping is defined, as in WireNumberFormat, or where the two
    // separators are the same and could not be told apart.
    if (!format.Group.isEmpty() && format.Group != format.Decimal && number.contains(format.Group)) {
        // Thousands separators only where grouping puts them ("1,234.5"), so
        // that "2.5" is not read as 25 where "." groups thousands.
        const qsizetype point = number.indexOf(format.Decimal);
        QString integer = point < 0 ? number : number.left(point);
        const QString rest = point < 0 ? QString() : number.mid(point);
        // One to three digits must lead and each later group must have exactly three, so "1,234"
        // passes and "12,34" is refused. The separator is escaped because a "." would otherwise
        // match any character.
        const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(") + QRegularExpression::escape(format.Group) +
                                         QStringLiteral("\\d{3})+$"));
        if (!grouped.match(integer).hasMatch())
            return std::nullopt;
        integer.remove(format.Group);
        number = integer + rest;
    }
    return ReadDecimalNumber<double>(number, format.Decimal, false);
}

// The sum of single-precision values, rounded to single precision once.
float sumOf(const std::array<float, 7> &values)
{
    double sum = 0;
    for (float v : values)
        sum += v;
    return float(sum);
}

// The fraction digits of a day text: what follows its first ".".
QString fractionOf(const QString &text, qsizetype *point = nullptr)
{
    const qsizetype at = text.indexOf(QLatin1Char('.'));
    if (point)
        *point = at;
    return at < 0 ? QString() : text.mid(at + 1);
}

// 0.f is 0 or one half.
bool reliableFraction(const QString &f)
{
    // Accepts no digits, zeros alone, or a 5 followed by zeros: "5", "50" and "00" pass, while
    // "25", "05" and "75" do not.
    static const QRegularExpression halfOrNone(QStringLiteral("^(0*|50*)$"));
    return halfOrNone.match(f).hasMatch();
}

// Reads the seven texts of a row; on the first one that is no number the
// row comes back invalid, naming it.
bool readRow(const TDayTexts &texts, const TNumberFormat &format, std::array<float, 7> &values, TDosingRow &row)
{
    for (int d = 0; d < 7; ++d) {
        const std::optional<float> v = DayTextValue(texts[std::size_t(d)], format);
        if (!v) {
            row.Valid = false;
            // The index runs from 0 to 6. Values of the days before it have already been written,
            // which is why the callers pass a scratch array and copy it out after success.
            row.InvalidDay = d;
            row.ErrorText = InvalidNumberText(texts[std::size_t(d)]);
            return false;
        }
        values[std::size_t(d)] = *v;
    }
    return true;
}

// The text a change handler leaves in a box (steps that do not depend on the
// focus or the warnings): empty becomes "0", otherwise normalised.
QString settledText(const QString &text, const TNumberFormat &format)
{
    return text.isEmpty() ? QStringLiteral("0") : NormaliseDayText(text, format);
}

TDayTexts settledTexts(const TDayTexts &texts, const TNumberFormat &format)
{
    TDayTexts out;
    for (std::size_t d = 0; d < 7; ++d)
        out[d] = settledText(texts[d], format);
    return out;
}

// Reads a row into daily, its sum into weekly; TotalText is the sum's text.
TDosingRow totalOfRow(const TDayTexts &texts, const TNumberFormat &format, std::array<float, 7> &daily, float &weekly)
{
    TDosingRow row;
    std::array<float, 7> values{};
    if (!readRow(texts, format, values, row))
        return row;
    // Reached when all seven texts could be read. An invalid row leaves the patient's earlier
    // daily and weekly values as they were.
    daily = values;
    weekly = sumOf(values);
    row.TotalText = FormatTotal(weekly, format);
    return row;
}

// Reads a row and computes the other one from it: daily[d] := convert(value
// of day d), with their shortest texts as DayTexts; weekly := their sum, its
// text as TotalText.
template <typename Convert>
TDosingRow convertedRow(const TDayTexts &texts, const TNumberFormat &format, std::array<float, 7> &daily, float &weekly,
                        Convert convert)
{
    TDosingRow row;
    std::array<float, 7> values{};
    if (!readRow(texts, format, values, row))
        return row;
    for (std::size_t d = 0; d < 7; ++d) {
        // The value is stored unrounded and its text is the shortest one for it, so 10 mg at
        // strength 3 gives a long run of threes. Callers that want two places pass the texts
        // through settledTexts.
        daily[d] = convert(values[d]);
        row.DayTexts[d] = ShortestDecimalText(daily[d], format);
    }
    // Adds up the converted days instead of converting the other row's total, so the weekly value
    // agrees with the daily values stored beside it.
    weekly = sumOf(daily);
    row.TotalText = FormatTotal(weekly, format);
    return row;
}

// A key release: the own row's total, and the other row only when it is valid.
template <typename Other> TKeyRelease keyRelease(TDosingRow own, Other other)
{
    TKeyRelease release;
    release.Own = std::move(own);
    // The other row is passed as a callable so that it is computed after this test. With an
    // unreadable text the conversion does not run, and the other row's stored values survive.
    if (release.Own.Valid)
        release.Other = other();
    else
        release.Other.Valid = false;
    return release;
}

// A strength piece of an entry line that records a strength: not empty, not
// "0", and a positive number.
std::optional<float> recordedStrength(const QString &piece)
{
    if (piece.isEmpty() || piece == QLatin1String("0"))
        return std::nullopt;
    // The piece comes from a recorded line and not from the keyboard, so it is read in the wire
    // format whatever the workstation's settings are.
    const std::optional<double> v = readNumber(piece, WireNumberFormat());
    // Catches zeros spelled another way, such as "0.0", and negative strengths. The result is thus
    // above 0 or absent, and callers can fall back with value_or.
    if (!v || *v <= 0)
        return std::nullopt;
    return float(*v);
}

// The milligram row of LastDosing with its total, and the tablets at the
// current strength.
TDosingPattern patternOfLastDosing(TPatientState &state, const TNumberFormat &format)
{
    TDosingPattern p;
    const TDayTexts pieces = MilligramTextsOfLastDosing(state.LastDosing);
    double sum = 0;
    // The pieces have already been made readable, with "0" put in for the bad ones, so the
    // fallback to 0 is just a guard.
    for (const QString &piece : pieces)
        sum += readNumber(piece, WireNumberFormat()).value_or(0);
    // The sum uses the pieces before they are settled. Seven days of 2.125 total 14.875, although
    // each box then shows 2.13.
    p.MilligramTexts = settledTexts(pieces, format);
    p.MilligramTotalText = ShortestDecimalText(float(sum), format);
    p.GroupCaption = CurrentDosingCaption;
    return p;
}

void fillTablets(TPatientState &state, TDosingPattern &p, const TNumberFormat &format)
{
    // The milligram texts and state.PillStrength must both be set before this runs, because the
    // tablets are those texts divided by that strength.
    p.StrengthKey = StrengthKey(state.PillStrength, format);
    const TDosingRow tablets = TabletsFromMilligrams(state, p.MilligramTexts, format);
    p.Valid = tablets.Valid;
    p.ErrorText = tablets.ErrorText;
    // If a milligram text cannot be read, the tablet texts stay unset and the pattern carries the
    // error text to the caller.
    if (tablets.Valid) {
        p.TabletTexts = settledTexts(tablets.DayTexts, format);
        p.TabletTotalText = tablets.TotalText;
    }
}

} // namespace

TNumberFormat WorkstationNumberFormat()
{
    const QLocale locale = QLocale::system();
    TNumberFormat format;
    format.Decimal = locale.decimalPoint();
    format.Group = locale.groupSeparator();
    // Without a decimal separator joinDigits would run the two parts together and write 2.5 as
    // "25".
    if (format.Decimal.isEmpty())
        format.Decimal = QStringLiteral(".");
    return format;
}

TNumberFormat WireNumberFormat()
{
    TNumberFormat format;
    // An empty Group switches off both the separators joinDigits puts in and the grouping check of
    // readNumber.
    format.Group.clear();
    return format;
}

QString ShortestDecimalText(float value, const TNumberFormat &format)
{
    // Also catches negative zero, which std::to_chars would write as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    // With no precision given, std::to_chars writes the fewest digits that read back as the same
    // float, so 0.1f gives "0.1". Widening the value to double first would bring out the digits of
    // its rounding error.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return QString::number(double(value));
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (format.Decimal != QLatin1String("."))
        text.replace(QLatin1Char('.'), format.Decimal);
    return text;
}

QString FormatFixed(double value, int decimals, const TNumberFormat &format)
{
    // Infinity and NaN have no digits to take apart, so they bypass the rounding.
    if (!std::isfinite(value))
        return QString::number(value);
    // A negative count is raised to 0 here because roundedDigits casts it to an unsigned size,
    // where it would become huge.
    return joinDigits(roundedDigits(value, decimals < 0 ? 0 : decimals), format);
}

QString FormatTotal(float x, const TNumberFormat &format)
{
    if (!std::isfinite(x))
        return QString::number(double(x));
    TDigits d = roundedDigits(double(x), 2);
    // Drops trailing zeros after rounding to two places: "7.50" becomes "7.5". For "7.00" the
    // fraction ends up empty, and joinDigits then leaves out the decimal separator too.
    while (!d.Fraction.empty() && d.Fraction.back() == '0')
        d.Fraction.pop_back();
    return joinDigits(d, format);
}

std::optional<float> DayTextValue(const QString &text, const TNumberFormat &format)
{
    const std::optional<double> v = readNumber(text, format);
    if (!v)
        return std::nullopt;
    return float(*v);
}

QString InvalidNumberText(const QString &text)
{
    return QStringLiteral("'") + text + QStringLiteral("' is not a valid floating point value");
}

TMessage PartialTabletWarning()
{
    return {QStringLiteral("Fractions of tablets other than one half are not reliable.\r\n"
                           "You may wish to reconsider."),
            QStringLiteral("Unreliable Partial Tablet"), MB_ICONWARNING};
}

TMessage ExcessiveDosageWarning(const TNumberFormat &format)
{
    // The figure is taken from the constant that EditMilligramBox tests against, so the message
    // and the check stay in step.
    return {QStringLiteral("Dosage excedes daily maximum of ") + ShortestDecimalText(DailyMaximumMilligrams, format) +
                QStringLiteral(" mg.") + QStringLiteral("\r\n") + QStringLiteral("You may wish to reconsider."),
            QStringLiteral("Excessive Dosage Entered"), MB_ICONWARNING};
}

TMessage PillStrengthRequiredMessage()
{
    return {QStringLiteral("Pill Strength is required for New Patients.\r\n"
                           "Please enter a valid strenght in milligrams (e.g., 5)..."),
            QStringLiteral("Pill Strength Required"), MB_ICONWARNING};
}

bool DayBoxAcceptsKey(QChar key, const QString &text, const TNumberFormat &format)
{
    // Backspace reaches this filter as a character like any other, so it must be let through or
    // the user could not delete with it.
    if (key.unicode() == BackspaceKey)
        return true;
    if (key >= u'0' && key <= u'9')
        return true;
    // A second decimal separator is refused. Signs and grouping separators match no test here and
    // are refused below.
    if (QString(key) == format.Decimal)
        return !text.contains(format.Decimal);
    return false;
}

QString NormaliseDayText(const QString &text, const TNumberFormat &format)
{
    QString current = text;
    // Each pass drops digits, so a few passes always settle ("0.999" -> "1.00" -> "1").
    for (int pass = 0; pass < 4; ++pass) {
        const QString f = fractionOf(current);
        // A fraction of one digit, or none, is left as typed, so "2.5" is not stretched to "2.50".
        if (f.size() < 2)
            break;
        const std::optional<float> value = DayTextValue(current, format);
        // Unreadable text goes back unchanged, so that a later row reading can name it in its
        // error.
        if (!value)
            break;
        // A fraction that starts with 0 is rounded away to a whole number, any other to two
        // places: "2.04" becomes "2" and "1.256" becomes "1.26".
        const QString next = FormatFixed(double(*value), f.startsWith(QLatin1Char('0')) ? 0 : 2, format);
        // Text such as "1.25" formats to itself, and the loop ends there.
        if (next == current)
            break;
        current = next;
    }
    return current;
}

TDayBoxEdit EditTabletBox(const QString &text, bool hasFocus, bool warningShown, bool loadComplete,
                          const TNumberFormat &format)
{
    TDayBoxEdit edit;
    edit.Text = settledText(text, format);
    // Tests the text as it came in, since edit.Text is already "0" at this point. With the 0
    // selected, the next digit typed replaces it.
    if (text.isEmpty()) { // "0", selected
        edit.SelLength = 1;
        return edit;
    }
    qsizetype point = -1;
    const QString f = fractionOf(edit.Text, &point);
    // A one-digit fraction is not judged yet: a second digit may follow, and
    // selecting the first one for the warning would let that digit replace it
    // (1.25 typed would end as 1.5). LeaveTabletBox judges what is left.
    if (hasFocus && !warningShown && loadComplete && f.size() >= 2 && !reliableFraction(f)) {
        // Just the digits after the point are selected, so typing corrects the fraction and keeps
        // the whole tablets: "1.25" gives start 2 and length 2.
        edit.Warning = PartialTabletWarning();
        edit.SelStart = int(point + 1);
        edit.SelLength = int(f.size());
    } else {
        // Puts the caret behind the last character so that typing goes on at the end.
        edit.SelStart = int(edit.Text.size());
    }
    return edit;
}

std::optional<TMessage> LeaveTabletBox(const QString &text, bool warningShown, bool loadComplete)
{
    if (warningShown || !loadComplete)
        return std::nullopt;
    const QString f = fractionOf(text);
    // One digit is exactly the case EditTabletBox puts off. "1.3" draws the warning here, while
    // "1.5" and "1.0" pass.
    if (f.size() == 1 && !reliableFraction(f))
        return PartialTabletWarning();
    return std::nullopt;
}

TDayBoxEdit EditMilligramBox(const QString &text, bool warningShown, bool loadComplete, const TNumberFormat &format)
{
    TDayBoxEdit edit;
    edit.Text = settledText(text, format);
    if (text.isEmpty()) { // "0", selected
        edit.SelLength = 1;
        return edit;
    }
    const std::optional<float> value = DayTextValue(edit.Text, format);
    // The maximum itself is allowed; the warning needs a dose above it. Unreadable text has no
    // value to compare and draws no warning.
    if (!warningShown && loadComplete && value && *value > DailyMaximumMilligrams) {
        edit.Warning = ExcessiveDosageWarning(format);
        // The whole entry is selected, not just its fraction, so the next key replaces the dose.
        edit.SelLength = int(edit.Text.size());
    } else {
        edit.SelStart = int(edit.Text.size());
    }
    return edit;
}

TDosingRow ComputeTabletTotal(TPatientState &state, const TDayTexts &tabletTexts, const TNumberFormat &format)
{
    return totalOfRow(tabletTexts, format, state.DailyTablets, state.WeeklyTablets);
}

TDosingRow ComputeMilligramTotal(TPatientState &state, const TDayTexts &milligramTexts, const TNumberFormat &format)
{
    return totalOfRow(milligramTexts, format, state.DailyMilligrams, state.WeeklyMilligrams);
}

TDosingRow TabletsFromMilligrams(TPatientState &state, const TDayTexts &milligramTexts, const TNumberFormat &format)
{
    const float strength = state.PillStrength;
    // At strength 5 a dose of 7.5 mg gives 1.5 tablets. The milligram row is the source here, and
    // the patient's stored tablets are overwritten.
    return convertedRow(milligramTexts, format, state.DailyTablets, state.WeeklyTablets, [strength](float milligrams) {
        // A strength of 0 would give infinite tablets; no strength, no tablets.
        return strength > 0 ? milligrams / strength : 0.0f;
    });
}

TDosingRow MilligramsFromTablets(TPatientState &state, const TDayTexts &tabletTexts, const TNumberFormat &format)
{
    const float strength = state.PillStrength;
    // The inverse of TabletsFromMilligrams: 1.5 tablets at strength 5 give 7.5 mg. A strength of 0
    // needs no special case, since the product is 0.
    return convertedRow(tabletTexts, format, state.DailyMilligrams, state.WeeklyMilligrams,
                        [strength](float tablets) { return tablets * strength; });
}

TKeyRelease ReleaseKeyInTabletRow(TPatientState &state, const TDayTexts &tabletTexts, const TNumberFormat &format)
{
    // The total of the tablet row is worked out before keyRelease is entered, so its validity is
    // known when the conversion is decided on. The row being typed in gets a total but no new day
    // texts, which leaves the user's entry alone.
    return keyRelease(ComputeTabletTotal(state, tabletTexts, format),
                      [&] { return MilligramsFromTablets(state, tabletTexts, format); });
}

TKeyRelease ReleaseKeyInMilligramRow(TPatientState &state, const TDayTexts &milligramTexts, const TNumberFormat &format)
{
    // The mirror image: the milligram row is the source and the tablets follow from it.
    return keyRelease(ComputeMilligramTotal(state, milligramTexts, format),
                      [&] { return TabletsFromMilligrams(state, milligramTexts, format); });
}

QString StrengthKey(float strength, const TNumberFormat &format)
{
    return ShortestDecimalText(strength, format);
}

TDosingPattern LoadSuggestedDosing(TPatientState &state, float strength, const TNumberFormat &format)
{
    TDosingPattern p;
    p.TabletTexts.fill(QStringLiteral("1"));
    // Fixed to match the seven texts of "1" above; the two must be changed together.
    p.TabletTotalText = QStringLiteral("7");
    // Must come before the conversion, which reads the strength from the state. At strength 5 the
    // pattern is 5 mg a day and 35 mg a week.
    state.PillStrength = strength;
    p.StrengthKey = StrengthKey(strength, format);
    const TDosingRow milligrams = MilligramsFromTablets(state, p.TabletTexts, format);
    p.MilligramTexts = settledTexts(milligrams.DayTexts, format);
    p.MilligramTotalText = milligrams.TotalText;
    p.GroupCaption = SuggestedDosingCaption;
    return p;
}

TDayTexts MilligramTextsOfLastDosing(const QString &lastDosing)
{
    TDayTexts texts;
    for (int d = 0; d < 7; ++d) {
        // Pieces count from 1 while the days count from 0, hence the added 1.
        QString piece = Piece(lastDosing, QLatin1Char('|'), d + 1);
        // An empty or negative piece, or one that is no number, would leave the
        // box unreadable for the arithmetic: it counts as no dose that day.
        if (QString::compare(piece, QLatin1String("0")) < 0 || !readNumber(piece, WireNumberFormat()))
            piece = QStringLiteral("0");
        texts[std::size_t(d)] = piece;
    }
    return texts;
}

TDosingPattern LoadDosing(TPatientState &state, const QString &lastEntryLine, const TNumberFormat &format)
{
    // For a new patient the entry line is not looked at, even if one is passed.
    if (state.IsNewPatient == 1)
        return LoadSuggestedDosing(state, state.DefaultPillStrength, format);
    const QString dosing = Piece(lastEntryLine, QLatin1Char('^'), 7);
    const std::optional<float> strength = recordedStrength(Piece(lastEntryLine, QLatin1Char('^'), 5));
    if (dosing.isEmpty()) {
        if (strength) {
            // The recorded strength is also kept as the previous one, so CancelDosingChange can
            // return to it.
            state.PillStrength = *strength;
            state.PreviousPillStrength = *strength;
        } else {
            state.PillStrength = state.DefaultPillStrength;
        }
        return LoadSuggestedDosing(state, state.PillStrength, format);
    }
    // Stored before the pattern is built, because patternOfLastDosing reads it from the state and
    // CancelDosingChange later rebuilds the same row from it.
    state.LastDosing = dosing;
    TDosingPattern p = patternOfLastDosing(state, format);
    // Has to precede fillTablets, which divides by it; otherwise the tablets would follow whatever
    // strength the state held before.
    state.PillStrength = strength.value_or(state.DefaultPillStrength);
    fillTablets(state, p, format);
    return p;
}

TDosingPattern CancelDosingChange(TPatientState &state, const TNumberFormat &format)
{
    if (state.IsNewPatient == 1)
        return LoadSuggestedDosing(state, state.DefaultPillStrength, format);
    // A previous strength of 0 means there is none to go back to, and the current one is kept.
    if (state.PreviousPillStrength > 0)
        state.PillStrength = state.PreviousPillStrength;
    // No dosing was recorded: what the change replaced was the suggested
    // pattern, so that is what cancelling brings back (not seven zeros).
    if (state.LastDosing.isEmpty())
        return LoadSuggestedDosing(state, state.PillStrength, format);
    TDosingPattern p = patternOfLastDosing(state, format);
    fillTablets(state, p, format);
    return p;
}

TStrengthExit ExitStrengthCombo(TPatientState &state, const QString &comboText, const TDayTexts &milligramTexts,
                                const TNumberFormat &format)
{
    TStrengthExit exit;
    // Returns before anything is stored, so the patient's strengths stay as they were while the
    // message is shown.
    if (state.IsNewPatient == 1 && comboText.isEmpty()) {
        exit.Message = PillStrengthRequiredMessage();
        return exit;
    }
    // Saved before the new value is written, because a rejected entry is undone from it below.
    state.PreviousPillStrength = state.PillStrength;
    // The combo's items are written with "."; typed text uses the workstation's separator.
    std::optional<double> value = readNumber(comboText, format);
    if (!value)
        value = readNumber(comboText, WireNumberFormat());
    // Text that reads in neither format becomes 0, which fails the next test and brings the old
    // strength back.
    state.PillStrength = float(value.value_or(0));
    // Strengths below 1 are rejected: "0.5" restores the previous strength and leaves the tablets
    // uncomputed. The milligrams are the fixed side, so a new strength changes the tablets and not
    // the dose.
    if (state.PillStrength >= 1 && !comboText.isEmpty())
        exit.Tablets = TabletsFromMilligrams(state, milligramTexts, format);
    else
        state.PillStrength = state.PreviousPillStrength;
    return exit;
}

TStrengthChange ClinicChangedForNewPatient(TPatientState &state, const TDayTexts &milligramTexts,
                                           const TNumberFormat &format)
{
    // ExitStrengthCombo records the previous strength. Once that is above 0, a change of clinic
    // keeps the strength in use instead of taking the default.
    if (!(state.PreviousPillStrength > 0))
        state.PillStrength = state.DefaultPillStrength;
    TStrengthChange change;
    change.StrengthKey = StrengthKey(state.PillStrength, format);
    // Computed in both cases, so the tablets returned match the strength named by the key.
    change.Tablets = TabletsFromMilligrams(state, milligramTexts, format);
    return change;
}

TDosingGroupView DosingGroupView(TDosingMode mode, bool screenReaderActive)
{
    TDosingGroupView view;
    // Set for all modes first; ChangeOpen replaces it below.
    view.ButtonCaption = ChangeDosingCaption;
    switch (mode) {
    case TDosingMode::Current:
        view.GroupCaption = CurrentDosingCaption;
        break;
    case TDosingMode::Suggested:
        view.GroupCaption = SuggestedDosingCaption;
        break;
    case TDosingMode::ChangeOpen:
        view.DayBoxesEnabled = true;
        // The totals are enabled for a screen reader alone, while the day boxes open for everyone.
        view.TotalsEnabled = screenReaderActive;
        view.StrengthComboEnabled = false;
        view.ButtonCaption = AcceptDosingCaption;
        view.CancelVisible = true;
        view.GroupCaption = NewDosingCaption;
        view.FocusSundayTablets = true;
        break;
    // Sets just the group caption; the remaining fields keep the view's defaults, so the controls
    // look as they do in the Current mode.
    case TDosingMode::ChangeAccepted:
        view.GroupCaption = NewDosingCaption;
        break;
    }
    return view;
}

TDosingMode DosingButtonPressed(const QString &buttonCaption)
{
    // The caption on the button is what tells the two presses apart, so it must be the one
    // DosingGroupView set. Any text other than the change caption counts as accepting.
    return buttonCaption == ChangeDosingCaption ? TDosingMode::ChangeOpen : TDosingMode::ChangeAccepted;
}
