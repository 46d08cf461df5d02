#pragma once

#include <cstdint>

namespace gm {

// Ids the controller answers that the layout does not build: the second
// minimise and the apply-and-hide commands, and a tilt slider, which the
// scroll speed slider stands in for.
namespace ctl {
inline constexpr std::uint32_t kMinimiseAlt = 2048;
inline constexpr std::uint32_t kApplyAndHide = 2046;
inline constexpr std::uint32_t kTiltSpeedSlider = 2042;
} // namespace ctl

// The level slot of the active level: the position of the (level + 1)-th
// set bit of the enabled mask, counted from bit 0; 0 when there are fewer.
constexpr int ActiveLevelSlot(std::uint8_t enabledMask, int level) {
    int seen = 0;
    for (int slot = 0; slot < 8; ++slot) {
        if ((enabledMask & (1u << slot)) != 0) {
            if (seen == level) {
                return slot;
            }
            ++seen;
        }
    }
    return 0;
}

} // namespace gm
