#pragma once
// Where the main window opens on the screen's work area (the screen less its
// panels): inside it, frame and all.

#include <QMargins>
#include <QRect>
#include <QSize>

// The window's inner rectangle (without its frame) on workArea: the design
// size, made smaller where the work area cannot hold it with its frame, but
// never below the minimum; centred on the work area. A window whose minimum
// does not fit either is put at the work area's top left corner, so that its
// title bar can still be reached.
QRect PlaceWindow(const QSize &design, const QSize &minimum, const QRect &workArea, const QMargins &frame);
