// Widget-free rules of the list controls: which pieces of a caret record a
// list shows, tab positions and how tabbed display texts are laid out.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <stdexcept>
#include <string>

class QFont;
class QFontMetrics;
class QPainter;
class QRect;

// The error a list control raises for a property value it cannot take.
class EWQListError : public std::runtime_error {
public:
    explicit EWQListError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace WQList {

// At most this many piece numbers and tab positions are taken from a list.
inline constexpr int MaxEntries = 40;

// Piece numbers from a comma-separated list: blanks around numbers are
// ignored; numbers below 1 and entries that are no number are dropped; only
// the first MaxEntries numbers count.
QList<int> parsePieceList(const QString &pieces);
QString formatNumberList(const QList<int> &numbers);

// The text a list shows for a record: the whole record when no pieces are
// chosen, otherwise each chosen piece followed by a tab (tabSeparated) or a
// blank, with trailing blanks and tabs removed.
QString displayText(const QString &record, QChar delimiter, const QList<int> &pieces, bool tabSeparated);

// Tab positions from a comma-separated list of integers (zeros dropped, at
// most MaxEntries). A negative position marks a right-aligned column. Each
// position's absolute value must be at least the previous one's and no
// position may equal the previous one; otherwise, and for an entry that is
// no integer, this throws EWQListError.
QList<int> parseTabPositions(const QString &text);
inline const char *const TabOrderError = "Tab positions must be in ascending order";

// The list's character: the pixel width of "A".."Z" and "a".."z" divided by
// 52, truncated, plus 1.
int charWidth(const QFont &font);

// Pixel tab stops: positions in characters multiplied by the character
// width, or taken as they are when they are already pixels. Signs are kept.
QList<int> pixelTabStops(const QList<int> &positions, bool inPixels, int charWidth);

// One tab-separated part of a display text and where it starts, in pixels
// from the start of the text.
struct Segment {
    QString text;
    int x = 0;
};

// Places the tab-separated parts of text: the first at 0, each further part
// at the next tab stop beyond the end of the previous part (right-aligned
// at a negative stop); past the last stop, at the next multiple of eight
// characters.
QList<Segment> layoutTabbedText(const QString &text, const QFontMetrics &metrics, const QList<int> &pixelStops,
                                int charWidth);
int tabbedTextWidth(const QString &text, const QFontMetrics &metrics, const QList<int> &pixelStops, int charWidth);
// Draws text laid out as above, starting at rect's left edge, vertically
// centred in rect, with the painter's current font and pen.
void drawTabbedText(QPainter &painter, const QRect &rect, const QString &text, const QList<int> &pixelStops,
                    int charWidth);

} // namespace WQList
