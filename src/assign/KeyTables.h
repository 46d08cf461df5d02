#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gm {

// Names of the Windows virtual-key codes 0..255 as shown to the user; codes
// without a name read "Undefined". 0xE0 .. 0xE7 are the mouse buttons and
// moves the macro recorder stores in place of keys.
extern const std::array<std::u16string_view, 256> VkNameTable;

// HID keyboard usage sent to the mouse for each virtual-key code, 0 when the
// key has none. The macro codes 0xE0 .. 0xE7 map to the device codes 0xF0 .. 0xF7.
extern const std::array<std::uint8_t, 256> VkToHidUsage;

// HID keyboard modifier bits of a shortcut code (kind 0x70, byte 1).
inline constexpr std::uint8_t kModifierCtrl = 0x01;
inline constexpr std::uint8_t kModifierShift = 0x02;
inline constexpr std::uint8_t kModifierAlt = 0x04;
inline constexpr std::uint8_t kModifierWin = 0x08;

struct ShortcutModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
};

struct ShortcutText {
    std::u16string text;           // "Ctrl+Shift+A"; never ends in "+"
    std::uint8_t modifierBits = 0; // kModifier* bits
    std::uint8_t usage = 0;        // VkToHidUsage of the key, 0 without one
};

// The display text and code parts of a keyboard shortcut: the prefixes in the
// order Ctrl, Shift, Alt, Win, then the key's name when a key was captured.
ShortcutText FormatShortcutText(const ShortcutModifiers& modifiers,
                                std::optional<std::uint8_t> virtualKey);

} // namespace gm
