#pragma once

#include "settings/SensorDpiTable.h"
#include "settings/SettingsModel.h"

#include <array>
#include <cstdint>

namespace gm::device {

// The bytes the mouse should hold for each group of settings, built from one
// profile. The link compares them with what it last sent.
using ButtonsImage = std::array<std::uint8_t, 15>;
using DpiLevelsImage = std::array<std::uint8_t, 18>;
using DpiColoursImage = std::array<std::uint8_t, 24>;
// [0] is the number of bytes after it.
using LightingImage = std::array<std::uint8_t, 25>;
using PowerImage = std::array<std::uint8_t, 2>;

// Device buttons 3 and 4 are profile buttons 4 and 3.
inline constexpr std::array<int, 5> kProfileButtonOfDeviceButton{0, 1, 2, 4, 3};

ButtonsImage BuildButtonsImage(const ProfileRecord& profile);
// Step codes of levels whose step index lies beyond the table are those of
// the table's last step; nothing is read outside the table.
DpiLevelsImage BuildDpiLevelsImage(const ProfileRecord& profile, const SensorDpiTable& table);
DpiColoursImage BuildDpiColoursImage(const ProfileRecord& profile);
// The report interval in milliseconds: 8, 4, 2, or 1 for 1000 Hz and any
// other code.
std::uint8_t BuildReportRateByte(const ProfileRecord& profile);
std::uint8_t BuildLiftOffByte(const ProfileRecord& profile);
std::uint8_t BuildDebounceByte(const ProfileRecord& profile);
// A mode the mouse does not know has length 0 and no further bytes.
LightingImage BuildLightingImage(const ProfileRecord& profile);
PowerImage BuildPowerImage(const ProfileRecord& profile);
std::uint8_t BuildMotionWakeupByte(const ProfileRecord& profile);

// All of them at once, as the shadows hold them.
struct GroupImages {
    ButtonsImage buttons{};
    DpiLevelsImage dpiLevels{};
    DpiColoursImage dpiColours{};
    std::uint8_t reportRate = 0;
    std::uint8_t liftOff = 0;
    std::uint8_t debounce = 0;
    LightingImage lighting{};
    PowerImage power{};
    std::uint8_t motionWakeup = 0;

    bool operator==(const GroupImages&) const = default;
};

GroupImages BuildGroupImages(const ProfileRecord& profile, const SensorDpiTable& table);

// Images that differ from `images` in every byte, so that a pass compared
// with them sends every group.
GroupImages ImagesMatchingNothing(const GroupImages& images);

} // namespace gm::device
