#include "keys/EvdevKeys.h"

#include <array>

namespace gm {
namespace {

struct EvdevToVirtualKey {
    std::uint16_t evdev;
    std::uint8_t virtualKey;
};

// Built from public key-code facts: the evdev numbers of the Linux input
// event codes (linux/input-event-codes.h), which key or consumer control of
// the USB HID Usage Tables each number stands for (the keyboard/keypad page,
// 0x07, and the consumer page, 0x0C, as the kernel's HID input layer assigns
// them), and the Windows virtual-key code list for those same keys. The
// mapping is by position, like a scan code: the keypad digits are Num0 ..
// Num9 whatever the Num Lock state, and a layout never moves a letter.
constexpr EvdevToVirtualKey kEvdevKeys[] = {
    // Main block, top row: Esc, 1 .. 9, 0, minus, equal, Backspace.
    {1, 0x1B},  // ESC
    {2, 0x31},  // 1
    {3, 0x32},  // 2
    {4, 0x33},  // 3
    {5, 0x34},  // 4
    {6, 0x35},  // 5
    {7, 0x36},  // 6
    {8, 0x37},  // 7
    {9, 0x38},  // 8
    {10, 0x39}, // 9
    {11, 0x30}, // 0
    {12, 0xBD}, // MINUS
    {13, 0xBB}, // EQUAL
    {14, 0x08}, // BACKSPACE
    // Tab, Q .. P, brackets, Enter.
    {15, 0x09}, // TAB
    {16, 0x51}, // Q
    {17, 0x57}, // W
    {18, 0x45}, // E
    {19, 0x52}, // R
    {20, 0x54}, // T
    {21, 0x59}, // Y
    {22, 0x55}, // U
    {23, 0x49}, // I
    {24, 0x4F}, // O
    {25, 0x50}, // P
    {26, 0xDB}, // LEFTBRACE
    {27, 0xDD}, // RIGHTBRACE
    {28, 0x0D}, // ENTER
    // Left Ctrl, A .. L, semicolon, apostrophe, grave.
    {29, 0xA2}, // LEFTCTRL
    {30, 0x41}, // A
    {31, 0x53}, // S
    {32, 0x44}, // D
    {33, 0x46}, // F
    {34, 0x47}, // G
    {35, 0x48}, // H
    {36, 0x4A}, // J
    {37, 0x4B}, // K
    {38, 0x4C}, // L
    {39, 0xBA}, // SEMICOLON
    {40, 0xDE}, // APOSTROPHE
    {41, 0xC0}, // GRAVE
    // Left Shift, backslash, Z .. M, comma, dot, slash, right Shift.
    {42, 0xA0}, // LEFTSHIFT
    {43, 0xDC}, // BACKSLASH
    {44, 0x5A}, // Z
    {45, 0x58}, // X
    {46, 0x43}, // C
    {47, 0x56}, // V
    {48, 0x42}, // B
    {49, 0x4E}, // N
    {50, 0x4D}, // M
    {51, 0xBC}, // COMMA
    {52, 0xBE}, // DOT
    {53, 0xBF}, // SLASH
    {54, 0xA1}, // RIGHTSHIFT
    // Keypad *, left Alt, Space, Caps Lock, F1 .. F10, Num Lock, Scroll Lock.
    {55, 0x6A}, // KPASTERISK
    {56, 0xA4}, // LEFTALT
    {57, 0x20}, // SPACE
    {58, 0x14}, // CAPSLOCK
    {59, 0x70}, // F1
    {60, 0x71}, // F2
    {61, 0x72}, // F3
    {62, 0x73}, // F4
    {63, 0x74}, // F5
    {64, 0x75}, // F6
    {65, 0x76}, // F7
    {66, 0x77}, // F8
    {67, 0x78}, // F9
    {68, 0x79}, // F10
    {69, 0x90}, // NUMLOCK
    {70, 0x91}, // SCROLLLOCK
    // Keypad 7 8 9 - 4 5 6 + 1 2 3 0 and the decimal point.
    {71, 0x67}, // KP7
    {72, 0x68}, // KP8
    {73, 0x69}, // KP9
    {74, 0x6D}, // KPMINUS
    {75, 0x64}, // KP4
    {76, 0x65}, // KP5
    {77, 0x66}, // KP6
    {78, 0x6B}, // KPPLUS
    {79, 0x61}, // KP1
    {80, 0x62}, // KP2
    {81, 0x63}, // KP3
    {82, 0x60}, // KP0
    {83, 0x6E}, // KPDOT
    // The non-US backslash (HID 0x64), F11, F12, Ro (HID International1).
    {86, 0xF3}, // 102ND
    {87, 0x7A}, // F11
    {88, 0x7B}, // F12
    {89, 0xF5}, // RO
    // Henkan, Katakana/Hiragana, Muhenkan (HID International4, 2 and 5).
    {92, 0xF8}, // HENKAN
    {93, 0xF6}, // KATAKANAHIRAGANA
    {94, 0xF9}, // MUHENKAN
    // Keypad Enter, right Ctrl, keypad /, Print Screen (SysRq), right Alt.
    {96, 0x0E},  // KPENTER
    {97, 0xA3},  // RIGHTCTRL
    {98, 0x6F},  // KPSLASH
    {99, 0x2C},  // SYSRQ
    {100, 0xA5}, // RIGHTALT
    // Navigation: Home, Up, Page Up, Left, Right, End, Down, Page Down,
    // Insert, Delete.
    {102, 0x24}, // HOME
    {103, 0x26}, // UP
    {104, 0x21}, // PAGEUP
    {105, 0x25}, // LEFT
    {106, 0x27}, // RIGHT
    {107, 0x23}, // END
    {108, 0x28}, // DOWN
    {109, 0x22}, // PAGEDOWN
    {110, 0x2D}, // INSERT
    {111, 0x2E}, // DELETE
    // Mute, volume down, volume up, Power (system power down).
    {113, 0xAD}, // MUTE
    {114, 0xAE}, // VOLUMEDOWN
    {115, 0xAF}, // VOLUMEUP
    {116, 0xF0}, // POWER
    // Pause, keypad comma (HID 0x85), Hangeul and Hanja (HID LANG1, LANG2),
    // Yen (HID International3).
    {119, 0x13}, // PAUSE
    {121, 0xF4}, // KPCOMMA
    {122, 0xFA}, // HANGEUL
    {123, 0xFB}, // HANJA
    {124, 0xF7}, // YEN
    // Left and right Windows keys, the application (menu) key.
    {125, 0x5B}, // LEFTMETA
    {126, 0x5C}, // RIGHTMETA
    {127, 0x5D}, // COMPOSE
    // Browser stop, Help, Calculator (launch application 2), Sleep, Wake up.
    {128, 0xA9}, // STOP
    {138, 0x2F}, // HELP
    {140, 0xB7}, // CALC
    {142, 0x5F}, // SLEEP
    {143, 0xF1}, // WAKEUP
    // Mail, favourites, My Computer (launch application 1), browser back and
    // forward.
    {155, 0xB4}, // MAIL
    {156, 0xAB}, // BOOKMARKS
    {157, 0xB6}, // COMPUTER
    {158, 0xA6}, // BACK
    {159, 0xA7}, // FORWARD
    // Next track, play/pause, previous track, stop.
    {163, 0xB0}, // NEXTSONG
    {164, 0xB3}, // PLAYPAUSE
    {165, 0xB1}, // PREVIOUSSONG
    {166, 0xB2}, // STOPCD
    // Media select (consumer control configuration), browser home, refresh.
    {171, 0xB5}, // CONFIG
    {172, 0xAC}, // HOMEPAGE
    {173, 0xA8}, // REFRESH
    // F13 .. F24.
    {183, 0x7C}, // F13
    {184, 0x7D}, // F14
    {185, 0x7E}, // F15
    {186, 0x7F}, // F16
    {187, 0x80}, // F17
    {188, 0x81}, // F18
    {189, 0x82}, // F19
    {190, 0x83}, // F20
    {191, 0x84}, // F21
    {192, 0x85}, // F22
    {193, 0x86}, // F23
    {194, 0x87}, // F24
    // Browser search, Select.
    {217, 0xAA},   // SEARCH
    {0x161, 0x29}, // SELECT
};

constexpr std::size_t kTableSize = 0x162;

constexpr std::array<std::uint8_t, kTableSize> BuildTable() {
    std::array<std::uint8_t, kTableSize> table{};
    for (const auto& key : kEvdevKeys) {
        table[key.evdev] = key.virtualKey;
    }
    return table;
}

constexpr std::array<std::uint8_t, kTableSize> kTable = BuildTable();

// The macro pseudo-keys 0xE0 .. 0xE7 stand for mouse buttons and moves; a
// keyboard key must never come out as one of them.
constexpr bool NoMousePseudoKeys() {
    for (const auto& key : kEvdevKeys) {
        if (key.virtualKey >= 0xE0 && key.virtualKey <= 0xE7) {
            return false;
        }
    }
    return true;
}
static_assert(NoMousePseudoKeys());

} // namespace

std::uint8_t VirtualKeyFromEvdev(std::uint32_t evdevCode) {
    return evdevCode < kTable.size() ? kTable[evdevCode] : 0;
}

std::uint8_t VirtualKeyFromNativeScanCode(std::uint32_t nativeScanCode) {
    if (nativeScanCode < kNativeScanCodeOffset) {
        return 0;
    }
    return VirtualKeyFromEvdev(nativeScanCode - kNativeScanCodeOffset);
}

} // namespace gm
