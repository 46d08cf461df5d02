#pragma once

#include "device/hid/HidAccess.h"

#include <cstdint>

namespace gm::device {

using hid::kMouseVendorId;
// The primary product takes every command whenever both are present.
using hid::kPrimaryProductId;
using hid::kSecondaryProductId;

// Both interfaces of interest carry 33-byte reports (id byte included).
inline constexpr std::uint16_t kMouseReportByteLength = 33;
// Interfaces beyond this member index are never examined.
inline constexpr int kMemberIndexLimit = 100;

using hid::kCommandReportId;
using hid::kInputReportId;
inline constexpr std::uint8_t kInputEventDpiAndRate = 0x06;

namespace command {
inline constexpr std::uint8_t kButtonFunction = 0x04;
inline constexpr std::uint8_t kDpiLevels = 0x05;
inline constexpr std::uint8_t kDpiColours = 0x06;
inline constexpr std::uint8_t kReportRate = 0x07;
inline constexpr std::uint8_t kLighting = 0x08;
inline constexpr std::uint8_t kLiftOff = 0x09;
inline constexpr std::uint8_t kDebounce = 0x0A;
inline constexpr std::uint8_t kPowerSaving = 0x0B;
inline constexpr std::uint8_t kMotionWakeup = 0x0C;
inline constexpr std::uint8_t kMacroData = 0x0E;
inline constexpr std::uint8_t kFactoryReset = 0x0F;
inline constexpr std::uint8_t kStatusRequest = 0x20;
} // namespace command

// Pauses the mouse needs between reports.
inline constexpr int kSettingReportWaitMs = 60;
inline constexpr int kStatusAnswerWaitMs = 10;

enum class Product { Primary, Secondary };

inline constexpr std::uint16_t ProductIdOf(Product product) {
    return product == Product::Primary ? kPrimaryProductId : kSecondaryProductId;
}

} // namespace gm::device
