#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace gm::device {

// A change the user made on the mouse itself.
struct DeviceEvent {
    // Active DPI level counted from 0 among the enabled levels.
    int dpiLevel = 0;
    // Report-rate code: 0 = 125 Hz, 1 = 250 Hz, 2 = 500 Hz, 3 = 1000 Hz.
    std::uint8_t rateCode = 3;

    bool operator==(const DeviceEvent&) const = default;
};

// Nullopt for reports with another id or event kind, and for reports too
// short to hold the event. The level byte counts from 1; a level outside
// 1..8 is clamped into that range because it indexes the profile's levels.
std::optional<DeviceEvent> DecodeInputReport(std::span<const std::uint8_t> report);

// "125Hz", "250Hz", "500Hz" or "1000Hz" (any other code).
const char16_t* RateNameOfCode(std::uint8_t rateCode);

} // namespace gm::device
