/*
 * Turns a raw status report into a StatusAnswer and looks up sensor codes in a fixed table.
 * Decoding checks the echoed request before it reads any other field. The lookup is a separate
 * step, so a code the table lacks does not make the decoding fail.
 */
#include "device/link/StatusAnswer.h"

#include "device/link/DeviceProtocol.h"

#include <array>
#include <utility>

namespace gm::device {

namespace {

constexpr std::array<std::pair<int, std::uint16_t>, 10> kSensorCodes{{
    {4, 0x3104},
    {18, 0x3212},
    {37, 0x3325},
    {39, 0x3327},
    {53, 0x3335},
    {96, 0x3360},
    {112, 0x3370},
    {137, 0x3389},
    {149, 0x3395},
    {153, 0x3399},
}};

constexpr std::array<std::uint8_t, 4> kPresenceTag{0x4D, 0x32, 0x36, 0x35}; // "M265"

} // namespace

bool StatusAnswerCarriesData(const hid::FeatureReport& answer) {
    return answer[6] != 0;
}

std::optional<StatusAnswer> DecodeStatusAnswer(const hid::FeatureReport& answer) {
    if (answer[2] != command::kStatusRequest || answer[3] != 0x00) {
        return std::nullopt;
    }
    StatusAnswer decoded;
    decoded.hasTag = answer[8] == kPresenceTag[0] && answer[9] == kPresenceTag[1] &&
                     answer[10] == kPresenceTag[2] && answer[11] == kPresenceTag[3];
    // Byte 21 counts only behind the tag. Without it presenceFlag stays false, so hasTag must be
    // read too to tell that from a tagged zero.
    decoded.presenceFlag = decoded.hasTag && answer[21] != 0;
    decoded.sensorCode = answer[15];
    decoded.batteryLevel = answer[18];
    switch (answer[19]) {
    case 1:
        decoded.chargeState = ChargeState::Charging;
        break;
    case 2:
        decoded.chargeState = ChargeState::FullyCharged;
        // Replaces the level from byte 18: an answer with 97 there and 2 in byte 19 decodes as
        // 100.
        decoded.batteryLevel = 100;
        break;
    default:
        decoded.chargeState = ChargeState::NotCharging;
        break;
    }
    return decoded;
}

std::optional<std::uint16_t> SensorIdForCode(int sensorCode) {
    for (const auto& [code, sensorId] : kSensorCodes) {
        if (code == sensorCode) {
            return sensorId;
        }
    }
    return std::nullopt;
}

} // namespace gm::device
