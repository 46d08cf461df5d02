#pragma once

#include "device/hid/HidAccess.h"

#include <cstdint>
#include <span>

namespace gm::device {

// The sequence number every report carries; it lives as long as the main
// window and is never reset by a connection or a factory reset.
class SequenceNumber {
public:
    std::uint8_t Peek() const { return m_next; }
    // The number for the report being built; the next one wraps 255 -> 0.
    std::uint8_t Take() { return m_next++; }
    void Set(std::uint8_t next) { m_next = next; }

private:
    std::uint8_t m_next = 1;
};

// One host-to-mouse report: id, constant byte, command, sequence number,
// packet numbering, payload length, then the payload from byte 7.
// Payload bytes beyond the frame are dropped; unused bytes stay zero.
hid::FeatureReport BuildCommandFrame(std::uint8_t command, std::uint8_t sequence,
                                     std::uint8_t packetByte, std::uint8_t lengthByte,
                                     std::span<const std::uint8_t> payload = {});

inline constexpr std::size_t kFramePayloadOffset = 7;

} // namespace gm::device
