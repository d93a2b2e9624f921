// Small stateless helpers shared by every layer: caret records, the server's
// date/time text, numbers, line lists and words. What needs a font, a screen
// or a widget is in common/widgets/WQFnWidgets.h.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

// ---------------------------------------------------------------------------
// Caret records

// Piece number n of a record whose pieces are separated by delimiter. Pieces
// count from 1; n below 1 gives the first piece; a piece beyond the last one
// is empty.
std::string Piece(const std::string &text, char delimiter, int n);
QString Piece(const QString &text, QChar delimiter, int n);

// Pieces first..last joined by the delimiter. Missing pieces contribute empty
// pieces (their delimiters stay); last < first gives an empty text.
std::string Pieces(const std::string &text, char delimiter, int first, int last);
QString Pieces(const QString &text, QChar delimiter, int first, int last);

// Number of non-overlapping occurrences of pattern, scanning left to right and
// resuming after each match. An empty pattern occurs 0 times.
int CountOccurrences(const std::string &text, const std::string &pattern);
int CountOccurrences(const QString &text, const QString &pattern);

// The text made safe for a memo or note: tabs expanded to the next multiple of
// tabWidth (counted on the result), line breaks and the no-break space become
// blanks, the characters 128-159 become "?", other control characters are
// dropped, and trailing blanks shrink to exactly one. The QString form works
// on the text's Windows-1252 bytes (as the server holds it), so a character
// the code page cannot hold also shows as "?". A tabWidth below 1 counts as 1.
std::string PrintableText(const std::string &text, int tabWidth);
QString PrintableText(const QString &text, int tabWidth);

// ---------------------------------------------------------------------------
// Server date/time text and numbers

// Raised by ServerDateTimeValue for a text that has the date/time shape but is
// not a number as a whole.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the text has the server's date/time shape: seven digits, then
// optionally "." and, when more follows, a digit. Characters after the ninth
// are not examined.
bool IsServerDateTime(const std::string &text);
bool IsServerDateTime(const QString &text);

// The text read as a decimal number when it has the date/time shape, -1
// otherwise. Throws EConvertError for a text of that shape that is not a
// number as a whole (e.g. '3240115.1x').
double ServerDateTimeValue(const std::string &text);
double ServerDateTimeValue(const QString &text);

// The text as a number (blanks around it allowed, the workstation's decimal
// separator, an optional exponent), or defaultValue when it is no number.
// Never throws.
long double TextToFloatOrDefault(const QString &text, long double defaultValue);

// The text without the blanks and control characters (codes up to 32) at
// either end.
QString TrimmedOfControls(const QString &text);

// The text as a decimal number: blanks and control characters around it
// allowed, an optional sign, digits with at most one `decimal` separator, and
// an exponent ("1e3") only when allowExponent. Where the separator is not ".",
// a text holding "." is no number. Empty when the text is no such number
// (nor "inf", "nan" or hexadecimal). For double and long double.
template <typename Number>
std::optional<Number> ReadDecimalNumber(const QString &text, const QString &decimal, bool allowExponent);
extern template std::optional<double> ReadDecimalNumber<double>(const QString &, const QString &, bool);
extern template std::optional<long double> ReadDecimalNumber<long double>(const QString &, const QString &, bool);

int MaxOf(int a, int b);
int MinOf(int a, int b);

// ---------------------------------------------------------------------------
// Line lists

// Empties destination and gives it source's lines.
void CopyLines(const QStringList &source, QStringList &destination);

// Appends source's lines after destination's.
void AppendLines(const QStringList &source, QStringList &destination);

// ---------------------------------------------------------------------------
// Words

// Words of a text: blank, tab and CR end a word and are dropped; a character
// of breakAfter ends the (non-empty) word it closes; a character of
// breakBefore starts a new word.
QStringList SplitWords(const QString &text, const QString &breakAfter, const QString &breakBefore);
