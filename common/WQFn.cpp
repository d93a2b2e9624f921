// Caret records, the server's date/time text, numbers and line lists.
#include "common/WQFn.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <utility>

#include "common/Win1252.h"

namespace {

// Where piece n of a text lies, as [start, end); start is -1 when the text
// has fewer pieces. find(from) is the position of the next delimiter, or < 0.
template <typename Find> std::pair<qsizetype, qsizetype> pieceSpan(qsizetype size, int n, Find find)
{
    // Each step moves start just past the delimiter last found. For "a^b^c" and n = 2, found is 1,
    // start becomes 2 and the next delimiter is at 3, giving [2, 3). With n below 2 the loop does
    // not run, so the first piece is returned.
    qsizetype start = 0;
    qsizetype found = find(0);
    for (int counter = 1; counter < n; ++counter) {
        if (found < 0)
            return {-1, -1};
        start = found + 1;
        found = find(start);
    }
    return {start, found >= 0 ? found : size};
}

template <typename Char> bool isDigit(Char c)
{
    // Accepts ASCII digits only, unlike QChar::isDigit, which also takes the digits of other
    // scripts.
    return c >= '0' && c <= '9';
}

template <typename Text> bool hasServerDateTimeShape(const Text &text, qsizetype length)
{
    // Each length test comes before the index it protects, so a text may end right after the
    // seventh digit or right after the point.
    if (length < 7)
        return false;
    for (qsizetype i = 0; i < 7; ++i)
        if (!isDigit(text[i]))
            return false;
    if (length > 7 && text[7] != '.')
        return false;
    if (length > 8 && !isDigit(text[8]))
        return false;
    return true;
}

} // namespace

std::string Piece(const std::string &text, char delimiter, int n)
{
    const auto [start, end] = pieceSpan(static_cast<qsizetype>(text.size()), n, [&](qsizetype from) {
        // std::string::npos becomes -1 in the signed type, which pieceSpan takes as no further
        // delimiter.
        return static_cast<qsizetype>(text.find(delimiter, static_cast<std::size_t>(from)));
    });
    if (start < 0)
        return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

QString Piece(const QString &text, QChar delimiter, int n)
{
    const auto [start, end] = pieceSpan(text.size(), n, [&](qsizetype from) { return text.indexOf(delimiter, from); });
    return start < 0 ? QString() : text.mid(start, end - start);
}

std::string Pieces(const std::string &text, char delimiter, int first, int last)
{
    std::string result;
    // Every piece is followed by a delimiter and the last one is removed after the loop. Pieces 2
    // to 4 of "a^b" build "b^^^" and return "b^^". Each Piece call scans from the start of the
    // text, so cost grows with both the range and the text length.
    for (int i = first; i <= last; ++i) {
        result += Piece(text, delimiter, i);
        result += delimiter;
    }
    if (!result.empty())
        result.pop_back();
    return result;
}

QString Pieces(const QString &text, QChar delimiter, int first, int last)
{
    QString result;
    for (int i = first; i <= last; ++i) {
        result += Piece(text, delimiter, i);
        result += delimiter;
    }
    if (!result.isEmpty())
        result.chop(1);
    return result;
}

int CountOccurrences(const std::string &text, const std::string &pattern)
{
    // An empty pattern would match at the same position without advancing, and the loop below
    // would not end.
    if (pattern.empty())
        return 0;
    int count = 0;
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + pattern.size()))
        ++count;
    return count;
}

int CountOccurrences(const QString &text, const QString &pattern)
{
    if (pattern.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + pattern.size()))
        ++count;
    return count;
}

std::string PrintableText(const std::string &text, int tabWidth)
{
    // Keeps the remainder taken for tabs from dividing by zero.
    if (tabWidth < 1)
        tabWidth = 1;
    std::string result;
    result.reserve(text.size());
    for (const char ch : text) {
        // char may be signed, so bytes above 127 must be converted before they are compared with
        // the ranges below.
        const auto c = static_cast<unsigned char>(ch);
        // With tabWidth 8 and 5 characters in the result, 8 - 5 gives 3 blanks; at an exact
        // multiple a full 8 are added, so a tab never vanishes.
        if (c == 9)
            result.append(static_cast<std::size_t>(tabWidth - static_cast<int>(result.size() % tabWidth)), ' ');
        else if (c == 10 || c == 13 || c == 160)
            result.push_back(' ');
        else if ((c >= 32 && c <= 127) || c >= 161)
            result.push_back(ch);
        else if (c >= 128 && c <= 159)
            result.push_back('?');
        // every other control character is dropped
    }
    if (!result.empty() && result.back() == ' ') {
        // For a result of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so
        // everything is erased before the single blank is put back.
        result.erase(result.find_last_not_of(' ') + 1);
        result.push_back(' ');
    }
    return result;
}

QString PrintableText(const QString &text, int tabWidth)
{
    return Win1252ToUnicode(PrintableText(UnicodeToWin1252(text), tabWidth));
}

bool IsServerDateTime(const std::string &text)
{
    return hasServerDateTimeShape(text, static_cast<qsizetype>(text.size()));
}

bool IsServerDateTime(const QString &text)
{
    return hasServerDateTimeShape(text, text.size());
}

double ServerDateTimeValue(const std::string &text)
{
    if (text.empty() || !IsServerDateTime(text))
        return -1;
    // Seven digits, then optionally "." and digits: nothing else is a number.
    for (std::size_t i = 8; i < text.size(); ++i)
        if (!isDigit(text[i]))
            throw EConvertError("'" + text + "' is not a valid floating point value");
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

double ServerDateTimeValue(const QString &text)
{
    if (text.isEmpty() || !IsServerDateTime(text))
        return -1;
    // A non-ASCII character after the ninth position turns into UTF-8 bytes, which the digit loop
    // of the other overload rejects by throwing.
    return ServerDateTimeValue(text.toStdString());
}

long double TextToFloatOrDefault(const QString &text, long double defaultValue)
{
    return ReadDecimalNumber<long double>(text, QLocale::system().decimalPoint(), true).value_or(defaultValue);
}

QString TrimmedOfControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

template <typename Number>
std::optional<Number> ReadDecimalNumber(const QString &text, const QString &decimal, bool allowExponent)
{
    QString number = TrimmedOfControls(text);
    if (decimal != QLatin1String(".")) {
        // With "," as separator, "1,5" becomes "1.5" while "1.5" is refused. Without this test a
        // "." would be read as a decimal point too.
        if (number.contains(QLatin1Char('.')))
            return std::nullopt;
        number.replace(decimal, QLatin1String("."));
    }
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression withExponent(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // The pattern is checked first because from_chars alone would accept "inf" and "nan". It also
    // requires at least one digit, so bytes cannot be empty when front() is called below.
    if (!(allowExponent ? withExponent : plain).match(number).hasMatch())
        return std::nullopt;
    std::string bytes = number.toStdString();
    // from_chars accepts a leading minus but no plus.
    if (bytes.front() == '+')
        bytes.erase(0, 1);
    Number value = 0;
    const auto [ptr, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // A well-formed number outside the type's range, such as "1e999" for double, fails here and
    // also yields an empty result.
    if (ec != std::errc() || ptr != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

// The template's body is visible only in this source, so these two instantiations supply the code
// the header declares extern. Another number type needs a line in both places.
template std::optional<double> ReadDecimalNumber<double>(const QString &, const QString &, bool);
template std::optional<long double> ReadDecimalNumber<long double>(const QString &, const QString &, bool);

int MaxOf(int a, int b)
{
    return a > b ? a : b;
}

int MinOf(int a, int b)
{
    return a < b ? a : b;
}

void CopyLines(const QStringList &source, QStringList &destination)
{
    destination = source;
}

void AppendLines(const QStringList &source, QStringList &destination)
{
    destination += source;
}

QStringList SplitWords(const QString &text, const QString &breakAfter, const QString &breakBefore)
{
    QStringList words;
    QString word;
    // Empty words are skipped, so a run of blanks adds nothing to the list.
    const auto flush = [&] {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    // With "," in breakAfter and "(" in breakBefore, "ab,c(d" gives "ab,", "c" and "(d". A
    // breakAfter character met with no word open does not close anything: it is tested against
    // breakBefore and otherwise begins a word.
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
            flush();
        } else if (!word.isEmpty() && breakAfter.contains(c)) {
            word += c;
            flush();
        } else if (breakBefore.contains(c)) {
            flush();
            word = c;
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to end it.
    flush();
    return words;
}
