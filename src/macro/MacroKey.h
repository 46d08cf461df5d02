#pragma once

#include <array>
#include <cstdint>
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
};

} // namespace gm
