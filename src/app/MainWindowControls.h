#pragma once

#include <cstdint>

namespace gm {

// The controls of the main window the controller itself answers or fills.
namespace ctl {

inline constexpr std::uint32_t kClose = 2001;
inline constexpr std::uint32_t kMinimise = 2002;
inline constexpr std::uint32_t kMinimiseAlt = 2048;
inline constexpr std::uint32_t kFactoryReset = 2045;
inline constexpr std::uint32_t kApplyAndHide = 2046;
inline constexpr std::uint32_t kApply = 2047;
inline constexpr std::uint32_t kMacroManager = 2062;
inline constexpr std::uint32_t kMouseSettings = 3330;
inline constexpr std::uint32_t kDocumentationLink = 3503;

// Profiles.
inline constexpr std::uint32_t kFirstProfileTab = 2049; // tab of profile 0
inline constexpr std::uint32_t kLastProfileTab = 2053;
inline constexpr std::uint32_t kProfileListButton = 3502;
inline constexpr std::uint32_t kProfileCombo = 3100;
inline constexpr std::uint32_t kEditProfile = 2068;
inline constexpr std::uint32_t kExportProfile = 2069;
inline constexpr std::uint32_t kImportProfile = 2070;
inline constexpr std::uint32_t kAddProfile = 2071;

// Button assignment: combos of buttons 0..4.
inline constexpr std::uint32_t kFirstButtonCombo = 2013;

// Section headers.
inline constexpr std::uint32_t kDpiHeader = 3001;
inline constexpr std::uint32_t kLightingHeader = 3002;
inline constexpr std::uint32_t kPointerHeader = 3003;
inline constexpr std::uint32_t kRateHeader = 3004;
inline constexpr std::uint32_t kLiftOffHeader = 3011;
inline constexpr std::uint32_t kDebounceHeader = 3012;

// DPI section, level k = id - first.
inline constexpr std::uint32_t kFirstDpiCheck = 3260;
inline constexpr std::uint32_t kFirstDpiColour = 3270;
inline constexpr std::uint32_t kFirstDpiSlider = 3280;
inline constexpr std::uint32_t kFirstDpiButton = 3290;
inline constexpr std::uint32_t kFirstDpiBar = 3300;

// Lighting section.
inline constexpr std::uint32_t kLightingCombo = 3120;
inline constexpr std::uint32_t kFirstColourSlot = 3180;
inline constexpr std::uint32_t kSpeedSlider = 3200;
inline constexpr std::uint32_t kSpeedText = 3210;
inline constexpr std::uint32_t kBrightnessSlider = 3220;
inline constexpr std::uint32_t kBrightnessText = 3230;
inline constexpr std::uint32_t kDirectionUp = 3240;
inline constexpr std::uint32_t kDirectionDown = 3250;
inline constexpr std::uint32_t kColourSlotsLabel = 3161;
inline constexpr std::uint32_t kBrightnessLabel = 3162;
inline constexpr std::uint32_t kSpeedLabel = 3163;
inline constexpr std::uint32_t kDirectionLabel = 3164;
inline constexpr std::uint32_t kSpeedTrack = 3190;
inline constexpr std::uint32_t kBrightnessTrack = 3191;

// Report rate, lift-off, debounce.
inline constexpr std::uint32_t kFirstRateRadio = 3030; // 125, 250, 500, 1000 Hz
inline constexpr std::uint32_t kFirstRateText = 3142;
inline constexpr std::uint32_t kLiftOffLow = 3510;
inline constexpr std::uint32_t kLiftOffHigh = 3511;
inline constexpr std::uint32_t kDebounceSlider = 3530;
inline constexpr std::uint32_t kDebounceText = 3532;

// Pointer section.
inline constexpr std::uint32_t kScrollLines = 2009;
inline constexpr std::uint32_t kScrollPage = 2010;
inline constexpr std::uint32_t kAcceleration = 2030;
inline constexpr std::uint32_t kScrollSpeedSlider = 2041;
inline constexpr std::uint32_t kTiltSpeedSlider = 2042;
inline constexpr std::uint32_t kPointerSpeedSlider = 2043;
inline constexpr std::uint32_t kDoubleClickSlider = 2044;
inline constexpr std::uint32_t kPointerSpeedText = 3130;
inline constexpr std::uint32_t kScrollSpeedText = 3131;
inline constexpr std::uint32_t kDoubleClickText = 3132;

// Power and battery.
inline constexpr std::uint32_t kPowerButton = 3500;
inline constexpr std::uint32_t kMovingLighting = 3501;
inline constexpr std::uint32_t kMotionWakeup = 3504;
inline constexpr std::uint32_t kPowerText = 3407;
inline constexpr std::uint32_t kBatteryText = 3405;
inline constexpr std::uint32_t kBattery = 3406;

constexpr bool IsSectionHeader(std::uint32_t id) {
    return id == kDpiHeader || id == kLightingHeader || id == kPointerHeader || id == kRateHeader ||
           id == kLiftOffHeader || id == kDebounceHeader;
}

constexpr bool IsProfileButton(std::uint32_t id) {
    return id >= kEditProfile && id <= kAddProfile;
}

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
