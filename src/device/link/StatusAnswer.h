#pragma once

#include "device/hid/HidAccess.h"

#include <cstdint>
#include <optional>

namespace gm::device {

enum class ChargeState : int { NotCharging = 0, Charging = 1, FullyCharged = 2 };

// What one status answer says, before it is applied to the link's state.
struct StatusAnswer {
    // The "M265" tag vouches for the presence flag; without it the flag and
    // the window are left alone.
    bool hasTag = false;
    bool presenceFlag = false;
    std::uint8_t sensorCode = 0;
    std::uint8_t batteryLevel = 0; // already 100 when fully charged
    ChargeState chargeState = ChargeState::NotCharging;
};

// Byte 6 tells whether the answer carries data at all; an empty answer is
// asked for again once.
bool StatusAnswerCarriesData(const hid::FeatureReport& answer);

// Nullopt when the answer does not echo the status request (byte 2 0x20,
// byte 3 0x00): such an answer changes nothing at all.
std::optional<StatusAnswer> DecodeStatusAnswer(const hid::FeatureReport& answer);

// The sensor part number a status answer's sensor code stands for; nullopt
// for a code the table does not know.
std::optional<std::uint16_t> SensorIdForCode(int sensorCode);

} // namespace gm::device
