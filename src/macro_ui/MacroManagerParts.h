#pragma once

// What the macro manager's source files share and no one else needs: the
// scaling of its design rectangles and the popup slots of its two lists.

#include "settings/Language.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinTypes.h"

namespace gm::macromanager {

// Popup slots of the two choice lists.
inline constexpr int kInsertListSlot = 1;
inline constexpr int kTreeMenuSlot = 2;

// A rectangle of the manager's design, at the scale of the screen.
inline SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

} // namespace gm::macromanager
