#pragma once

#include <QIcon>
#include <QImage>

namespace gm {

// The program's icon: a mouse seen from above. Painted rather than loaded, so
// the window, the tray and the installed desktop icon (drawn by the build
// from the same painter) never disagree and no image file can go missing.
QImage PaintAppIcon(int size);

// The icon at the sizes a tray and a title bar ask for.
QIcon AppIcon();

} // namespace gm
