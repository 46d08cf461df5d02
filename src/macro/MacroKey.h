#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gm {

// One macro step, always handled in the order byte 0 .. byte 3.
using MacroAction = std::array<std::uint8_t, 4>;

inline constexpr std::size_t kMacroActionCapacity = 336;
// Each non-pause action becomes one three-byte event in the mouse's memory.
inline constexpr std::size_t kMacroEventCapacity = 168;

// A macro (the system calls it a macro key). Every button assignment owns a
// copy, and the library owns the originals.
struct MacroKey {
    std::u16string name;
    std::uint32_t macroKeyIndex = 0;
    std::uint32_t actionCount = 0;
    std::array<MacroAction, kMacroActionCapacity> actions{};
    std::uint8_t loopType = 2;
    std::uint8_t loopCount = 1;
    std::uint8_t commandActionCount = 0;

    bool operator==(const MacroKey&) const = default;

    // None of these changes the command action count: the editors keep it.
    // Slot i; an index of 336 or more reads slot 0.
    MacroAction GetAction(std::size_t i) const;
    // Overwrites slot i; false for i above 335. The action count stays.
    bool SetAction(std::size_t i, const MacroAction& action);
    // Inserts before `position` (a position past the count appends); false
    // when the macro already holds 336 actions.
    bool InsertAction(std::size_t position, const MacroAction& action);
    // Removes used slot i and zeroes the last slot; false when i is not used.
    bool DeleteAction(std::size_t i);
    // Takes the name, index, loop settings, both counts and the used actions.
    void CopyMacroFrom(const MacroKey& source);
    // The action count limited to the slots that exist, for reading safely.
    std::size_t UsedActionCount() const;
};

// Byte 0 of a pause as the system writes it; every byte 0 in 0..7 is shown
// and edited as a pause, but only this value is a pause to the mouse.
inline constexpr std::uint8_t kPauseActionCode = 3;
// Bit 7 of byte 1 of key and button actions.
inline constexpr std::uint8_t kReleaseFlag = 0x80;

inline bool IsPauseForDisplay(const MacroAction& action) {
    return action[0] <= 7;
}
inline std::uint32_t PauseLength(const MacroAction& action) {
    return (std::uint32_t{action[1]} << 16) | (std::uint32_t{action[2]} << 8) | action[3];
}
// A pause action of `milliseconds` (kept to 24 bits).
MacroAction MakePauseAction(std::uint32_t milliseconds);
// A key or mouse-button action: byte 0 the code, byte 1 the release flag.
MacroAction MakeKeyAction(std::uint8_t code, bool release);
// A move or wheel action (0xE5, 0xE6, 0xE7) with its signed amount in byte 3.
MacroAction MakeMoveAction(std::uint8_t code, std::int8_t amount);

// The other half of the key or mouse-button action at i: for a press, the
// next release of the same code after it; for a release, the last press of
// the same code before it. None for pauses, moves, the wheel and an action
// without a partner, so that changing a key never leaves one held down.
std::optional<std::size_t> MatchingKeyAction(const MacroKey& macro, std::size_t i);

} // namespace gm
