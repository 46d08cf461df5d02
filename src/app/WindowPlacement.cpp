/*
 * Picks the main window's scale from the screen area and derives its size and centred position
 * from that scale.
 */
#include "app/WindowPlacement.h"

#include "pages/MainWindowLayout.h"

namespace gm {

double ChooseUiScale(QSize area) {
    // Both sides must exceed the limits, and the larger pair is tested first: 2560 x 1440 fails
    // here on its height and gets 1.5, as does exactly 2400 x 1600.
    if (area.width() > 2400 && area.height() > 1600) {
        return 2.0;
    }
    if (area.width() > 1800 && area.height() > 1200) {
        return 1.5;
    }
    return 1.0;
}

QSize MainWindowSize(double scale) {
    return QSize(static_cast<int>(kMainWindowDesignWidth * scale),
                 static_cast<int>(kMainWindowDesignHeight * scale));
}

QPoint MainWindowPosition(const QRect& area, double scale) {
    const double width = kMainWindowDesignWidth * scale;
    const double height = kMainWindowDesignHeight * scale;
    const int x = area.width() > width ? static_cast<int>((area.width() - width) * 0.5) : 0;
    const int y = area.height() > height ? static_cast<int>((area.height() - height) * 0.5) : 0;
    // The offset is relative to the area, whose corner need not be at 0, 0.
    return area.topLeft() + QPoint(x, y);
}

} // namespace gm
