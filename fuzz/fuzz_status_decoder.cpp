// Status answers come from the mouse: any 33 bytes must decode without
// reading outside the answer, and what is decoded must keep its invariants.
#include "device/link/StatusAnswer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gm::hid::FeatureReport answer{};
    std::copy_n(data, std::min(size, answer.size()), answer.begin());
    (void)gm::device::StatusAnswerCarriesData(answer);
    const auto decoded = gm::device::DecodeStatusAnswer(answer);
    if (!decoded) {
        if (answer[2] == 0x20 && answer[3] == 0x00) {
            std::abort(); // an echo of the request must decode
        }
        return 0;
    }
    if (decoded->chargeState == gm::device::ChargeState::FullyCharged &&
        decoded->batteryLevel != 100) {
        std::abort();
    }
    if (decoded->presenceFlag && !decoded->hasTag) {
        std::abort();
    }
    if (const auto sensorId = gm::device::SensorIdForCode(decoded->sensorCode)) {
        if ((*sensorId >> 8) != 0x31 && (*sensorId >> 8) != 0x32 && (*sensorId >> 8) != 0x33) {
            std::abort();
        }
    }
    return 0;
}
