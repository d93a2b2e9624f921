// The helpers of common/WQFn.h that need a font, a screen or a widget: line
// lists of memos, text measuring and wrapping, fonts, form scaling, the screen
// and the screen-reader flag.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/WQFn.h"

class QFontMetrics;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// ---------------------------------------------------------------------------
// Line lists of memos

// Empties the memo and shows source's lines as its whole text; a line holding
// CR LF, CR or LF breaks there into several lines, as text copied through a
// stream would.
void CopyLines(const QStringList &source, QPlainTextEdit *destination);
void CopyLines(const QStringList &source, QTextEdit *destination);

// Appends source's lines after the memo's.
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

// The words of SplitWords joined by single blanks into lines no wider than
// maxWidth pixels as measured by metrics. A word wider than maxWidth stands
// alone on its line and is never broken.
QStringList WrapWordsToWidth(const QString &text, int maxWidth, const QFontMetrics &metrics, const QString &breakAfter,
                             const QString &breakBefore);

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
