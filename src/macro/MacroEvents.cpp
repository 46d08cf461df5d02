/*
 * Packs the actions of a macro into three-byte events and lays these out behind a four-byte header
 * in a fixed-size image. A pause gets no event of its own: its length travels in the event of the
 * action just before it. Each event also holds type bits, a release flag and a code derived from
 * the key's HID usage.
 */
#include "macro/MacroEvents.h"

#include "assign/KeyTables.h"

#include <algorithm>

namespace gm {
namespace {

// The largest value that fits the 12 bits an event has for its pause.
constexpr std::uint32_t kLongestEventPause = 4095;

struct TypeAndCode {
    std::uint8_t typeBits;
    std::uint8_t code;
};

TypeAndCode ClassifyDeviceCode(std::uint8_t usage, const MacroAction& action) {
    const auto bit = static_cast<std::uint8_t>(1u << (usage & 7));
    if (usage <= 0x90) {
        return {0x30, usage};
    }
    if (usage <= 0xE7) {
        // Usage 0xE1 gives 1 << (0xE1 & 7), so the code is 0x02.
        return {0x20, bit};
    }
    switch (usage) {
    case 0xF5:
        return {0x40, action[3]};
    case 0xF6:
        return {0x50, action[3]};
    case 0xF7:
        return {0x60, action[3]};
    default:
        break;
    }
    if (usage >= 0xF0 && usage <= 0xF4) {
        return {0x10, bit};
    }
    // No key maps into 0xE8 .. 0xEF or 0xF8 .. 0xFF; such an event carries no
    // type the mouse knows, exactly as the encoding leaves it.
    return {0x00, 0};
}

} // namespace

std::vector<MacroEvent> BuildMacroEvents(const MacroKey& macro) {
    std::vector<MacroEvent> events;
    const std::size_t count = macro.UsedActionCount();
    for (std::size_t i = 0; i < count && events.size() < kMacroEventCapacity; ++i) {
        const MacroAction& action = macro.actions[i];
        // A pause that opens the macro or follows another pause is dropped, as only the one
        // directly after an action is read below.
        if (action[0] == kPauseActionCode) {
            continue;
        }
        std::uint32_t pause = 0;
        if (i + 1 < count && macro.actions[i + 1][0] == kPauseActionCode) {
            pause = std::min(PauseLength(macro.actions[i + 1]), kLongestEventPause);
        }
        const auto [typeBits, code] = ClassifyDeviceCode(VkToHidUsage[action[0]], action);
        // A pause of 300 is 0x12C: with type 0x30, byte 0 becomes 0x31, or 0xB1 for a release, and
        // byte 1 becomes 0x2C.
        std::uint8_t byte0 = static_cast<std::uint8_t>((pause >> 8) & 0x0F) | typeBits;
        if (action[1] & kReleaseFlag) {
            byte0 |= 0x80;
        }
        events.push_back({byte0, static_cast<std::uint8_t>(pause & 0xFF), code});
    }
    return events;
}

// Slot 2 with loop type 1 gives 0x12 in the second byte.
std::array<std::uint8_t, 3> MacroButtonCode(unsigned slot, const MacroKey& macro) {
    return {0x90, static_cast<std::uint8_t>((slot & 0x0F) | (macro.loopType << 4)),
            macro.loopType == kLoopTypeRepeatCount ? macro.loopCount : std::uint8_t{0}};
}

MacroImage BuildMacroImage(const MacroKey& macro, std::uint8_t slot) {
    // Zeroed first, so the bytes after the last event stay 0.
    MacroImage image{};
    image[0] = 0x09;
    image[1] = 0x90;
    image[2] = slot;
    image[3] = static_cast<std::uint8_t>(
        std::min<std::size_t>(macro.commandActionCount, kMacroEventCapacity));
    std::size_t at = 4;
    for (const MacroEvent& event : BuildMacroEvents(macro)) {
        std::copy(event.begin(), event.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
        at += event.size();
    }
    return image;
}

} // namespace gm
