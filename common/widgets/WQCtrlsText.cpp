// Widget-free rules of the list controls: piece lists, display texts, tab
// positions and the layout of tabbed texts.
#include "common/widgets/WQCtrlsText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <cstdlib>

#include "common/WQFn.h"

namespace WQList {

namespace {

// Turns a list's comma-separated settings into numbers and uses them to build and place its
// display text. displayText picks pieces of a record and separates them; parseTabPositions and
// pixelTabStops turn the tab setting into pixel stops, with charWidth as the unit.
// layoutTabbedText decides where the parts start, and both measuring and drawing go through it, so
// they agree as long as they get the same font, stops and character width.
const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// Where a part starts when it lies beyond every tab stop: the next multiple
// of eight characters after x.
int defaultStopAfter(int x, int charWidth)
{
    // At least 1, so a zero width cannot cause a division by zero. With charWidth 7 the step is
    // 56: x = 50 gives 56, and x = 56 gives 112, because the result must lie beyond x.
    const int step = 8 * std::max(1, charWidth);
    return (x / step + 1) * step;
}

} // namespace

QList<int> parsePieceList(const QString &pieces)
{
    QList<int> result;
    const QStringList entries = pieces.split(QLatin1Char(','));
    for (const QString &entry : entries) {
        // The limit counts accepted numbers, so dropped entries use up no place. Order and
        // duplicates are kept.
        if (result.size() >= MaxEntries)
            break;
        bool ok = false;
        const int n = entry.trimmed().toInt(&ok);
        if (ok && n >= 1)
            result.append(n);
    }
    return result;
}

QString formatNumberList(const QList<int> &numbers)
{
    QStringList texts;
    texts.reserve(numbers.size());
    for (int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QLatin1Char(','));
}

QString displayText(const QString &record, QChar delimiter, const QList<int> &pieces, bool tabSeparated)
{
    if (pieces.isEmpty())
        return record;
    const QChar separator = tabSeparated ? QLatin1Char('\t') : QLatin1Char(' ');
    QString text;
    for (int n : pieces) {
        text += Piece(record, delimiter, n);
        text += separator;
    }
    int end = text.size();
    // Control characters are trimmed too, but just at the end: an empty piece in the middle keeps
    // its separator, so later columns stay in place.
    while (end > 0 && text.at(end - 1).unicode() <= ' ')
        --end;
    text.truncate(end);
    return text;
}

QList<int> parseTabPositions(const QString &text)
{
    QList<int> result;
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString &entry : entries) {
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty())
            continue;
        bool ok = false;
        const int n = trimmed.toInt(&ok);
        if (!ok)
            throw EWQListError(QStringLiteral("'%1' is not a valid tab position").arg(trimmed));
        if (n == 0)
            continue;
        if (!result.isEmpty()) {
            const int previous = result.last();
            // 10,-10 passes because the signs differ; 10,10 and 20,-10 throw. Once MaxEntries are
            // stored, later entries are still checked against the last stored one, though not
            // added.
            if (std::abs(n) < std::abs(previous) || n == previous)
                throw EWQListError(QString::fromLatin1(TabOrderError));
        }
        if (result.size() < MaxEntries)
            result.append(n);
    }
    return result;
}

int charWidth(const QFont &font)
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(kAlphabet) / 52 + 1;
}

QList<int> pixelTabStops(const QList<int> &positions, bool inPixels, int charWidth)
{
    QList<int> stops;
    stops.reserve(positions.size());
    for (int p : positions)
        stops.append(inPixels ? p : p * charWidth);
    return stops;
}

QList<Segment> layoutTabbedText(const QString &text, const QFontMetrics &metrics, const QList<int> &pixelStops,
                                int charWidth)
{
    QList<Segment> segments;
    const QStringList parts = text.split(QLatin1Char('\t'));
    int x = 0;
    int nextStop = 0; // index of the first stop not used yet
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const int width = metrics.horizontalAdvance(part);
        int start = x;
        if (i > 0) {
            // Stops the previous part has reached are skipped for good. With stops 50 and -120 and
            // parts 30, 40 and 20 wide, the starts are 0, 50 and 100, the last part ending at 120.
            while (nextStop < pixelStops.size() && std::abs(pixelStops.at(nextStop)) <= x)
                ++nextStop;
            if (nextStop < pixelStops.size()) {
                const int stop = pixelStops.at(nextStop++);
                // A right-aligned part too wide for the room before its stop starts at x and runs
                // past the stop instead of overlapping.
                start = stop > 0 ? stop : std::max(x, -stop - width);
            } else {
                start = defaultStopAfter(x, charWidth);
            }
        }
        segments.append({part, start});
        x = start + width;
    }
    return segments;
}

int tabbedTextWidth(const QString &text, const QFontMetrics &metrics, const QList<int> &pixelStops, int charWidth)
{
    const QList<Segment> segments = layoutTabbedText(text, metrics, pixelStops, charWidth);
    if (segments.isEmpty())
        return 0;
    // No part starts before the previous one ends, so the last part's end is the right edge.
    const Segment &last = segments.last();
    return last.x + metrics.horizontalAdvance(last.text);
}

void drawTabbedText(QPainter &painter, const QRect &rect, const QString &text, const QList<int> &pixelStops,
                    int charWidth)
{
    const QFontMetrics metrics(painter.font());
    const QList<Segment> segments = layoutTabbedText(text, metrics, pixelStops, charWidth);
    for (const Segment &segment : segments) {
        const QRect target(rect.left() + segment.x, rect.top(), metrics.horizontalAdvance(segment.text) + 1,
                           rect.height());
        painter.drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, segment.text);
    }
}

} // namespace WQList
