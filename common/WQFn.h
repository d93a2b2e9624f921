// Small stateless helpers shared by every window: caret records, the server's
// date/time text, numbers, line lists, text measuring and wrapping, and the
// scaling of forms to the default font.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

class QFontMetrics;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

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
class EConvertError : public std::runtime_error
{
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
std::optional<Number> ReadDecimalNumber(const QString &text, const QString &decimal,
                                        bool allowExponent);
extern template std::optional<double> ReadDecimalNumber<double>(const QString &, const QString &,
                                                                bool);
extern template std::optional<long double> ReadDecimalNumber<long double>(const QString &,
                                                                          const QString &, bool);

int MaxOf(int a, int b);
int MinOf(int a, int b);

// ---------------------------------------------------------------------------
// Line lists

// Empties destination and gives it source's lines. A widget destination
// shows the lines as its whole text; a line holding CR LF, CR or LF breaks
// there into several lines, as text copied through a stream would.
void CopyLines(const QStringList &source, QStringList &destination);
void CopyLines(const QStringList &source, QPlainTextEdit *destination);
void CopyLines(const QStringList &source, QTextEdit *destination);

// Appends source's lines after destination's.
void AppendLines(const QStringList &source, QStringList &destination);
void AppendLines(const QStringList &source, QPlainTextEdit *destination);
void AppendLines(const QStringList &source, QTextEdit *destination);

// The lines of a memo's text (empty text: no lines).
QStringList LinesOf(const QPlainTextEdit *memo);
QStringList LinesOf(const QTextEdit *memo);

// ---------------------------------------------------------------------------
// Text measuring and wrapping

// Pixel extent of the text drawn in the font on the screen; the height is
// capped at 255.
int TextWidthOfFont(const QFont &font, const QString &text);
int TextHeightOfFont(const QFont &font, const QString &text);

// Words of a text: blank, tab and CR end a word and are dropped; a character
// of breakAfter ends the (non-empty) word it closes; a character of
// breakBefore starts a new word.
QStringList SplitWords(const QString &text, const QString &breakAfter, const QString &breakBefore);

// The words of SplitWords joined by single blanks into lines no wider than
// maxWidth pixels as measured by metrics. A word wider than maxWidth stands
// alone on its line and is never broken.
QStringList WrapWordsToWidth(const QString &text, int maxWidth, const QFontMetrics &metrics,
                             const QString &breakAfter, const QString &breakBefore);

// ---------------------------------------------------------------------------
// Fonts, form scaling and the screen

// The application main window's font, or "MS Sans Serif" 8 when there is no
// main window yet.
QFont DefaultFormFont();

// Pixel width of the 52 letters A-Z a-z in the font, divided by 52.
double AverageCharWidth(const QFont &font);

// value x newMeasure / oldMeasure, rounded half up (add 0.5, then truncate).
// A measure of 0 leaves the value unchanged.
int ScaleByRatio(int value, double newMeasure, double oldMeasure);

// x scaled by the ratio of the fonts' average character widths, and y by the
// ratio of their pixel heights, both rounded half up.
int ScaleHorizontal(const QFont &oldFont, const QFont &newFont, int x);
int ScaleVertical(const QFont &oldFont, const QFont &newFont, int y);

// The rectangle moved into the work area (bottom, then top, then clipped;
// then right, left, clipped). The one-argument form uses the work area of the
// screen that holds the rectangle's centre, else the primary screen.
QRect KeepInsideWorkArea(QRect rect);
QRect KeepInsideWorkArea(QRect rect, const QRect &workArea);

// Anchors of a child placed by geometry, as the dynamic property
// AnchorsProperty: a text of the letters "L", "T", "R", "B" (any order, any
// case). A child without the property is anchored left and top. Anchors say
// which edges of its container a child keeps its distance to while the form
// rescaling resizes that container.
inline constexpr char AnchorsProperty[] = "anchors";
// A widget with this dynamic property set to true places its own children;
// the form rescaling leaves their geometry to it.
inline constexpr char KeepsChildrenInProportionProperty[] = "keepsChildrenInProportion";

// Adapts a form designed for its own font to DefaultFormFont: the form's size
// is scaled and kept inside the work area, the children placed by geometry
// (inside a widget without a layout) are scaled by their anchors, list view
// columns and grid row heights follow, and every font of the old size takes
// the new size. Children placed by a Qt layout are left to the layout, which
// places them again once the fonts and the form's size have changed.
void RescaleFormToFont(QWidget *form);

// As RescaleFormToFont, but only the form's size and the fonts change: the
// children placed by geometry are neither moved nor resized by the form's new
// size (their anchors apply to later resizes), and layouts place theirs.
void RescaleAnchoredFormToFont(QWidget *form);

// Whether a screen reader (an assistive technology client) is running.
bool ScreenReaderActive();
// Tests pin the answer (the offscreen platform never reports a screen
// reader); std::nullopt returns to asking the platform.
void SetScreenReaderActiveForTesting(std::optional<bool> active);
