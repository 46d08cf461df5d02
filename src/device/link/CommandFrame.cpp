/*
 * Lays out one command report in a zero-filled frame, the header first and then as much payload as
 * fits.
 */
#include "device/link/CommandFrame.h"

#include "device/link/DeviceProtocol.h"

#include <algorithm>

namespace gm::device {

hid::FeatureReport BuildCommandFrame(std::uint8_t command, std::uint8_t sequence,
                                     std::uint8_t packetByte, std::uint8_t lengthByte,
                                     std::span<const std::uint8_t> payload) {
    hid::FeatureReport frame{};
    frame[0] = kCommandReportId;
    frame[1] = 0x01;
    frame[2] = command;
    frame[3] = 0x00;
    frame[4] = sequence;
    frame[5] = packetByte;
    // Sent as the caller gave it; only the payload's own size and the room left decide how many
    // bytes are copied.
    frame[6] = lengthByte;
    const std::size_t room = frame.size() - kFramePayloadOffset;
    std::copy_n(payload.begin(), std::min(room, payload.size()),
                frame.begin() + kFramePayloadOffset);
    return frame;
}

} // namespace gm::device
