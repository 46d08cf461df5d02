#pragma once

#include "macro/MacroKey.h"

#include <array>
#include <cstdint>
#include <vector>

namespace gm {

// Device form of one non-pause action: byte 0 holds the release flag (bit 7),
// the event type (bits 6..4) and bits 11..8 of the pause that follows; byte 1
// the low byte of that pause in milliseconds; byte 2 the code (key usage,
// modifier or button mask, or the signed move amount).
using MacroEvent = std::array<std::uint8_t, 3>;

// Event types of MacroEvent byte 0, bits 6..4.
enum class MacroEventType : std::uint8_t {
    MouseButton = 1,
    ModifierKey = 2,
    KeyboardKey = 3,
    HorizontalMove = 4,
    VerticalMove = 5,
    Wheel = 6,
};

// The event stream the mouse replays: one event per used non-pause action in
// order, each carrying the one pause directly after it (at most 4095 ms). The
// stream never holds more than kMacroEventCapacity events, whatever the record
// says, so it always fits the mouse's macro image.
std::vector<MacroEvent> BuildMacroEvents(const MacroKey& macro);

// Loop type 2 repeats the macro loop-count times; the mouse defines 1 and 4.
inline constexpr std::uint8_t kLoopTypeRepeatCount = 2;

// The function code of a button that replays the macro held in the mouse's
// macro memory `slot`: 0x90, (slot & 0x0F) | (loop type << 4), then the loop
// count for loop type 2 and 0 otherwise.
std::array<std::uint8_t, 3> MacroButtonCode(unsigned slot, const MacroKey& macro);

// One macro memory of the mouse as uploaded: 09 90 slot count, then the event
// stream, zero after it. The count in byte 3 is the macro's command action
// count, limited to kMacroEventCapacity so that 4 + 3 * count never passes the
// image end; uploaders take the number of event bytes to send from it.
inline constexpr std::size_t kMacroImageSize = 512;
using MacroImage = std::array<std::uint8_t, kMacroImageSize>;
MacroImage BuildMacroImage(const MacroKey& macro, std::uint8_t slot);

} // namespace gm
