// What the emulated mouse does with the command frames it takes: it
// stores each group as the mouse would, reassembles macro uploads into its
// macro memories, answers the status request, and resets to its factory
// settings.

#include "device/hid/EmulatedMouseCore.h"

#include <algorithm>

namespace gm::hid {

using namespace emulated;

namespace {

// The event bytes fill a frame from byte 8 to its end: 33 - 8 = 25.
constexpr std::size_t kPacketEventBytes = 25;
constexpr std::size_t kMacroImageSize = 512;
// The event area of a slot: the 512-byte image less its four header bytes.
constexpr std::size_t kMacroEventCapacity = kMacroImageSize - 4;

} // namespace

std::array<std::uint8_t, 512> EmulatedMacroSlot::Image(int slotNumber) const {
    std::array<std::uint8_t, 512> out{};
    out[0] = 0x09;
    out[1] = 0x90;
    out[2] = static_cast<std::uint8_t>(slotNumber);
    out[3] = static_cast<std::uint8_t>(EventCount());
    // Limiting the copy to 508 bytes keeps it inside the image after the four header bytes; a
    // shorter macro leaves zeros behind it.
    const std::size_t n = std::min(eventBytes.size(), kMacroEventCapacity);
    std::copy_n(eventBytes.begin(), n, out.begin() + 4);
    return out;
}

// Levels count from 0 and each code is stored low byte first from byte 2. Level 6 sits in bytes 14
// and 15: 0x3F and 0x01 give 319. A level out of range yields 0.
std::uint16_t EmulatedMouseState::DpiCode(int level) const {
    if (level < 0 || level > 7) {
        return 0;
    }
    return static_cast<std::uint16_t>(dpiImage[2 + 2 * level] | (dpiImage[3 + 2 * level] << 8));
}

EmulatedMouseState FactoryMouseState() {
    EmulatedMouseState s;
    s.buttons = {{{0x10, 0x01, 0x00},
                  {0x10, 0x02, 0x00},
                  {0x10, 0x04, 0x00},
                  {0x10, 0x08, 0x00},
                  {0x10, 0x10, 0x00}}};
    const std::array<std::uint16_t, 8> codes{15, 31, 47, 63, 127, 255, 319, 379};
    s.dpiImage[0] = 0x08 | (3 << 4); // eight levels, the third active
    s.dpiImage[1] = 0xFF;
    for (int i = 0; i < 8; ++i) {
        s.dpiImage[2 + 2 * i] = static_cast<std::uint8_t>(codes[i] & 0xFF);
        s.dpiImage[3 + 2 * i] = static_cast<std::uint8_t>(codes[i] >> 8);
    }
    s.dpiColours = {{{0xFF, 0x00, 0x00},
                     {0x00, 0xFF, 0x00},
                     {0x7E, 0xD2, 0xFF},
                     {0xFF, 0xFF, 0x00},
                     {0xF1, 0x9E, 0xC2},
                     {0xFF, 0xFF, 0xFF},
                     {0xFF, 0x00, 0xFF},
                     {0xFF, 0x7F, 0x27}}};
    s.reportInterval = 1;
    s.liftOff = 2;
    s.debounce = 12;
    s.lighting = {};
    // The first byte counts the bytes that follow, in the form the 0x08 command stores, so it must
    // change if more are set here.
    s.lighting[0] = 3; // breathing in one direction
    s.lighting[1] = 1;
    s.lighting[2] = 0x22;
    s.lighting[3] = 1;
    s.powerDownTime = 6;
    s.movingLighting = 1;
    s.motionWakeup = 1;
    return s;
}

FeatureReport EmulatedMouse::Core::StatusAnswer(std::uint8_t sequence) {
    FeatureReport a = EmptyFrame();
    a[2] = kStatusRequest;
    a[4] = sequence;
    std::optional<StatusFault> fault;
    // Each status request uses up one queued fault, in the order they were queued; with none left
    // the answer is normal.
    if (!statusFaults.empty()) {
        fault = statusFaults.front();
        statusFaults.pop_front();
    }
    if (fault == StatusFault::EmptyAnswer) {
        return a;
    }
    if (fault == StatusFault::Garbage) {
        // Starting at 1 keeps the report id intact. The sequence byte is overwritten as well: byte
        // 4 becomes 0xA5 ^ 0x94 = 0x31, whatever was asked.
        for (std::size_t i = 1; i < a.size(); ++i) {
            a[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
        }
        a[2] = 0x5A;
        a[3] = 0x3C;
        a[6] = 0x1B;
        return a;
    }
    a[6] = 0x0F; // bytes 7 to 21 carry data
    // Without the tag, bytes 8 to 11 stay zero while the remaining status fields are still filled
    // in.
    if (fault != StatusFault::MissingTag) {
        a[8] = 'M';
        a[9] = '2';
        a[10] = '6';
        a[11] = '5';
    }
    a[15] = state.sensorCode;
    a[18] = state.batteryLevel;
    a[19] = state.chargeState;
    a[21] = state.presenceFlag ? 1 : 0;
    return a;
}

void EmulatedMouse::Core::StoreMacroPacket(const FeatureReport& r) {
    const std::uint8_t slot = r[7];
    if (slot >= kMacroSlotCount) {
        return;
    }
    EmulatedMacroSlot& m = state.macroSlots[slot];
    // The high half of byte 5 is the packet's number from 0 and the low half the packet count:
    // 0x23 is the third packet of three.
    const int packetIndex = r[5] >> 4;
    const std::uint8_t count = r[5] & 0x0F;
    // Byte 6 also counts the slot byte, so 26 means 25 event bytes. Zero is handled apart because
    // subtracting 1 would wrap around and be clamped to a full packet.
    const std::size_t length = r[6] == 0 ? 0 : std::min<std::size_t>(r[6] - 1u, kPacketEventBytes);

    // A packet continues the upload only after a full one and with the next number modulo 16. With
    // 16 packets received, the next must be numbered 0; with one received, a packet numbered 0
    // starts over.
    const bool continues = m.written && lastPacketFull[slot] &&
                           packetIndex == (m.packetsReceived & 0x0F) && m.packetsReceived > 0;
    if (!continues) {
        // Only the first packet of an upload starts a slot afresh; a
        // stray packet from the middle of an upload is dropped.
        if (packetIndex != 0) {
            return;
        }
        // Clearing the slot keeps the tail of a longer, older macro from surviving behind a
        // shorter one.
        m = EmulatedMacroSlot{};
        m.written = true;
        m.packetCount = count;
    }
    // The position comes from the running count, not the packet number, which wraps: the 17th
    // packet lands at 25 * 16 = 400.
    const std::size_t offset = kPacketEventBytes * static_cast<std::size_t>(m.packetsReceived);
    if (offset < kMacroEventCapacity) {
        // The 21st packet starts at 500 and has room for only 8 bytes. Later ones store nothing
        // but are still counted.
        const std::size_t n = std::min(length, kMacroEventCapacity - offset);
        if (m.eventBytes.size() < offset + n) {
            m.eventBytes.resize(offset + n, 0);
        }
        std::copy_n(r.begin() + 8, n, m.eventBytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    ++m.packetsReceived;
    lastPacketFull[slot] = length == kPacketEventBytes;
    // A short packet ends the upload, as does reaching the count modulo 16. With a count of 4, the
    // flag is set after the 4th full packet, cleared by a 5th and set again at the 20th.
    m.complete = length < kPacketEventBytes || (m.packetsReceived & 0x0F) == count;
}

void EmulatedMouse::Core::FactoryReset() {
    EmulatedMouseState fresh = FactoryMouseState();
    // Sensor, battery, charge and presence values outlive a reset; the other stored state, macros
    // included, returns to factory values.
    fresh.sensorCode = state.sensorCode;
    fresh.batteryLevel = state.batteryLevel;
    fresh.chargeState = state.chargeState;
    fresh.presenceFlag = state.presenceFlag;
    state = fresh;
    // Cleared with the slots, so a packet arriving after the reset cannot continue an upload begun
    // before it.
    lastPacketFull = {};
}

void EmulatedMouse::Core::TakeCommand(const FeatureReport& r) {
    // The answer is replaced before the frame is checked, so even an unknown command is answered
    // by a frame echoing its command and sequence bytes.
    answer = EmptyFrame();
    answer[2] = r[2];
    answer[4] = r[4];
    if (r[1] != 0x01 || r[3] != 0x00) {
        return; // not a frame this mouse knows
    }
    switch (r[2]) {
    case 0x04:
        // A button index out of range changes nothing, though the frame still counts as delivered.
        if (r[7] < state.buttons.size()) {
            std::copy_n(r.begin() + 8, 3, state.buttons[r[7]].begin());
        }
        break;
    case 0x05:
        std::copy_n(r.begin() + 7, state.dpiImage.size(), state.dpiImage.begin());
        break;
    case 0x06:
        for (std::size_t i = 0; i < state.dpiColours.size(); ++i) {
            // Colours are packed three bytes each from byte 7, so the eighth comes from bytes 28
            // to 30.
            std::copy_n(r.begin() + 7 + 3 * static_cast<std::ptrdiff_t>(i), 3,
                        state.dpiColours[i].begin());
        }
        break;
    case 0x07:
        state.reportInterval = r[7];
        break;
    case 0x08: {
        const std::size_t length = std::min<std::size_t>(r[6], kLightingImageSize - 1);
        // The old image is cleared first so a shorter one leaves no stale bytes. The stored length
        // is the clamped one, matching what is copied.
        state.lighting = {};
        state.lighting[0] = static_cast<std::uint8_t>(length);
        std::copy_n(r.begin() + 7, length, state.lighting.begin() + 1);
        break;
    }
    case 0x09:
        state.liftOff = r[7];
        break;
    case 0x0A:
        state.debounce = r[7];
        break;
    case 0x0B:
        state.powerDownTime = r[7];
        state.movingLighting = r[8];
        break;
    case 0x0C:
        state.motionWakeup = r[7];
        break;
    case kMacroData:
        StoreMacroPacket(r);
        break;
    case kFactoryReset:
        if (r[7] == 0xFF) {
            FactoryReset();
        }
        break;
    case kStatusRequest:
        // The status is captured now, not when it is read, so later changes show only after
        // another request.
        answer = StatusAnswer(r[4]);
        break;
    default:
        break;
    }
}

} // namespace gm::hid
