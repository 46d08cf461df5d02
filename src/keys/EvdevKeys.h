#pragma once

#include <cstdint>

namespace gm {

// X11 and Wayland both number a key by its Linux evdev code plus 8.
inline constexpr std::uint32_t kNativeScanCodeOffset = 8;

// The Windows virtual-key code of the key at an evdev code's position, or 0
// for a key that has none here. Left and right modifiers stay apart; keys that
// Windows has no code for but the mouse can send (the non-US and language
// keys, system power and wake) come out as 0xF0 .. 0xFB, the codes the key
// tables give their HID usages.
std::uint8_t VirtualKeyFromEvdev(std::uint32_t evdevCode);

// The same for a window system's native scan code; 0 below the offset.
std::uint8_t VirtualKeyFromNativeScanCode(std::uint32_t nativeScanCode);

} // namespace gm
