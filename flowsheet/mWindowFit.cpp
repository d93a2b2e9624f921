// Where the main window opens on the screen's work area.
#include "flowsheet/mWindowFit.h"

#include <algorithm>

QRect PlaceWindow(const QSize &design, const QSize &minimum, const QRect &workArea, const QMargins &frame)
{
    const int roomWidth = workArea.width() - frame.left() - frame.right();
    const int roomHeight = workArea.height() - frame.top() - frame.bottom();
    const QSize size(std::max(minimum.width(), std::min(design.width(), roomWidth)),
                     std::max(minimum.height(), std::min(design.height(), roomHeight)));
    // The frame's outer rectangle centred, but never above or left of the
    // work area.
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    const int x = workArea.left() + std::max(0, (workArea.width() - outerWidth) / 2);
    const int y = workArea.top() + std::max(0, (workArea.height() - outerHeight) / 2);
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}
