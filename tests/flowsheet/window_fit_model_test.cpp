// Where the main window opens on a work area: its design size where that fits with the frame, smaller where it does
// not (never below its minimum), centred, and never above or left of the work area.
#include <gtest/gtest.h>

#include "flowsheet/mWindowFit.h"

TEST(PlaceWindow, OpensInsideTheWorkAreaFrameAndAll)
{
    const QSize design(1260, 960);
    const QSize minimum(1000, 700);
    const QMargins frame(4, 30, 4, 4);
    const struct {
        const char *name;
        QRect workArea;
        QRect client;
    } cases[] = {
        {"1920x1080: the design size, centred", QRect(0, 0, 1920, 1080), QRect(330, 73, 1260, 960)},
        {"1280x1024: as wide as the room", QRect(0, 0, 1280, 1024), QRect(10, 45, 1260, 960)},
        {"1024x768: cut to the room", QRect(0, 0, 1024, 768), QRect(4, 30, 1016, 734)},
        {"a panel on top", QRect(0, 28, 1024, 740), QRect(4, 58, 1016, 706)},
        {"a second screen to the right", QRect(1920, 0, 1024, 768), QRect(1924, 30, 1016, 734)},
        {"smaller than the minimum", QRect(0, 0, 800, 600), QRect(4, 30, 1000, 700)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect client = PlaceWindow(design, minimum, c.workArea, frame);
        EXPECT_EQ(client, c.client);
        if (c.workArea.width() >= minimum.width() + 8 && c.workArea.height() >= minimum.height() + 34)
            EXPECT_TRUE(c.workArea.contains(client.marginsAdded(frame))) << "outside";
    }
}
