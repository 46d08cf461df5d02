#pragma once

#include <cstdint>

namespace gm {

inline constexpr std::uint32_t kRadioSelectionInitial = 0x00280282;
inline constexpr std::uint8_t kDpiLevelMaskInitial = 0x02;

// The choices the skinned windows share for the whole run. Dialogs come and
// go, but a checked radio button, the lit DPI levels and the chosen profile
// tab outlive them: the next dialog that shows the same control shows the
// same choice. Only the user-interface thread touches it.
struct SkinState {
    // Checked state of every radio button, one bit each; dialogs read and
    // write it to show and take their settings.
    std::uint32_t RadioSelection = kRadioSelectionInitial;
    // Highlighted DPI level buttons 3290..3297, bit k for button 3290 + k.
    std::uint8_t DpiLevelMask = kDpiLevelMaskInitial;
    // Selected profile tab among 2049..2053 (0..4).
    int ProfileTabIndex = 0;
};

// The one instance of the process, owned by the skin library: made on first
// use, it lives until the process ends. Controls read and change it; the
// windows above set it to show their settings and read it to take them.
SkinState& SharedSkinState();

} // namespace gm
