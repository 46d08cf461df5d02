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

// The name a key is shown and stored by. Letter and symbol keys take the
// name the active keyboard layout gives the key at their position, once the
// window side has told it (SetLayoutKeyName); keys the fixed table leaves
// "Undefined" but the mouse can send (keypad Enter, the ISO key beside left
// Shift, keypad comma, the Japanese and Korean keys, power and wake) have
// names of their own; every other key reads as in VkNameTable. The code sent
// to the mouse stays the key's position whatever its name.
std::u16string KeyName(std::uint8_t virtualKey);

// Whether a key's name follows the keyboard layout: the letters and the
// symbol keys (not the digits, whose names stay numbers on every layout).
bool KeyNameFollowsLayout(std::uint8_t virtualKey);

// Sets the active layout's name of a key whose name follows the layout; an
// empty name returns it to the fixed one. Other keys are left alone. Window
// code only, on its own thread.
void SetLayoutKeyName(std::uint8_t virtualKey, std::u16string name);
// Returns every key to its fixed name.
void ClearLayoutKeyNames();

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
