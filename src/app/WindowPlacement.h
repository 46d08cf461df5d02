#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace gm {

// 2 above 2400 x 1600, 1.5 above 1800 x 1200, else 1; the area is the
// primary screen's available geometry in device-independent pixels, so
// Qt's own high-DPI scaling comes on top and stays right.
double ChooseUiScale(QSize area);

// The window's size at the scale (products truncated).
QSize MainWindowSize(double scale);

// Centred in the area, or at its left or top edge when the window does not
// fit; the centring works on the unrounded scaled size.
QPoint MainWindowPosition(const QRect& area, double scale);

} // namespace gm
