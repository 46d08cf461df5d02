/*
 * Translates Windows virtual-key codes into display names and HID usages, and builds a shortcut's
 * text and code parts from them. Two 256-entry tables are computed at compile time from compact
 * lists, so a lookup is a plain index by the key code. On top of the fixed names lies a changeable
 * table of layout names, which KeyName consults first. FormatShortcutText joins the two sides:
 * names go into the text, usages into the code. The layout table is shared state without a lock.
 */
#include "assign/KeyTables.h"

namespace gm {
namespace {

// The views point at string literals, so they stay valid for the whole run.
struct NamedKey {
    std::uint8_t code;
    std::u16string_view name;
};

// Holds the codes outside the digit, letter, keypad and function-key runs that BuildNames fills by
// loop. None of them overlaps those runs, so the order of the passes does not change the result.
constexpr NamedKey kNamedKeys[] = {
    {0x01, u"LBUTTON"},
    {0x02, u"RBUTTON"},
    {0x03, u"CANCEL"},
    {0x04, u"MBUTTON"},
    {0x05, u"XBUTTON1"},
    {0x06, u"XBUTTON2"},
    {0x08, u"Backspace"},
    {0x09, u"Tab"},
    {0x0C, u"Clear"},
    {0x0D, u"Enter"},
    {0x10, u"Shift"},
    {0x11, u"Ctrl"},
    {0x12, u"Alt"},
    {0x13, u"Pause"},
    {0x14, u"CapsLock"},
    {0x15, u"Kana"},
    {0x17, u"junja"},
    {0x18, u"Final"},
    {0x19, u"Hanja"},
    {0x1B, u"Esc"},
    {0x1C, u"Convert"},
    {0x1D, u"Nonconvert"},
    {0x1E, u"Accept"},
    {0x1F, u"ModeChange"},
    {0x20, u"Space"},
    {0x21, u"Page Up"},
    {0x22, u"Page Down"},
    {0x23, u"End"},
    {0x24, u"Home"},
    {0x25, u"Left Arrow"},
    {0x26, u"Up Arrow"},
    {0x27, u"Right Arrow"},
    {0x28, u"Down Arrow"},
    {0x29, u"Select"},
    {0x2A, u"Print"},
    {0x2B, u"Execute"},
    {0x2C, u"Print Screen"},
    {0x2D, u"Ins"},
    {0x2E, u"Del"},
    {0x2F, u"Help"},
    {0x5B, u"Win_L"},
    {0x5C, u"Win_R"},
    {0x5D, u"App"},
    {0x5F, u"Sleep"},
    {0x6A, u"Multiply"},
    {0x6B, u"Add"},
    {0x6C, u"Separator"},
    {0x6D, u"Subtract"},
    {0x6E, u"Decimal"},
    {0x6F, u"Divide"},
    {0x90, u"Num Lock"},
    {0x91, u"Scroll Lock"},
    {0xA0, u"Shift_L"},
    {0xA1, u"Shift_R"},
    {0xA2, u"Ctrl_L"},
    {0xA3, u"Ctrl_R"},
    {0xA4, u"Alt_L"},
    {0xA5, u"Alt_R"},
    {0xBA, u";"},
    {0xBB, u"="},
    {0xBC, u","},
    {0xBD, u"-"},
    {0xBE, u"."},
    {0xBF, u"/"},
    {0xC0, u"~"},
    {0xDB, u"["},
    {0xDC, u"\\"},
    {0xDD, u"]"},
    {0xDE, u"'"},
    {0xE0, u"L Key"},
    {0xE1, u"R Key"},
    {0xE2, u"M Key"},
    {0xE3, u"K4"},
    {0xE4, u"K5"},
    {0xE5, u"Mouse X"},
    {0xE6, u"Mouse Y"},
    {0xE7, u"Mouse Wheel"},
};

constexpr std::u16string_view kDigits[] = {u"0", u"1", u"2", u"3", u"4",
                                           u"5", u"6", u"7", u"8", u"9"};
constexpr std::u16string_view kLetters[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I",
                                            u"J", u"K", u"L", u"M", u"N", u"O", u"P", u"Q", u"R",
                                            u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z"};
constexpr std::u16string_view kKeypad[] = {u"Num0", u"Num1", u"Num2", u"Num3", u"Num4",
                                           u"Num5", u"Num6", u"Num7", u"Num8", u"Num9"};
constexpr std::u16string_view kFunctionKeys[] = {
    u"F1",  u"F2",  u"F3",  u"F4",  u"F5",  u"F6",  u"F7",  u"F8",  u"F9",  u"F10", u"F11", u"F12",
    u"F13", u"F14", u"F15", u"F16", u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24"};

// Every slot gets "Undefined" first, since a default view would be empty. The loops then place the
// runs by offset: 0x70 + 11 is 0x7B, which gets "F12".
constexpr std::array<std::u16string_view, 256> BuildNames() {
    std::array<std::u16string_view, 256> names{};
    for (auto& name : names) {
        name = u"Undefined";
    }
    for (int i = 0; i < 10; ++i) {
        names[0x30 + i] = kDigits[i];
        names[0x60 + i] = kKeypad[i];
    }
    for (int i = 0; i < 26; ++i) {
        names[0x41 + i] = kLetters[i];
    }
    for (int i = 0; i < 24; ++i) {
        names[0x70 + i] = kFunctionKeys[i];
    }
    for (const auto& key : kNamedKeys) {
        names[key.code] = key.name;
    }
    return names;
}

// Both ends are inclusive, and the usage rises by one with each code.
struct UsageRun {
    std::uint8_t firstCode;
    std::uint8_t lastCode;
    std::uint8_t firstUsage;
};

// Runs of consecutive codes with consecutive usages (single keys are runs of one).
constexpr UsageRun kUsageRuns[] = {
    {0x41, 0x5A, 0x04}, {0x31, 0x39, 0x1E}, {0x30, 0x30, 0x27}, {0x70, 0x7B, 0x3A},
    {0x61, 0x69, 0x59}, {0x60, 0x60, 0x62}, {0x08, 0x08, 0x2A}, {0x09, 0x09, 0x2B},
    {0x0D, 0x0D, 0x28}, {0x0E, 0x0E, 0x58}, {0x13, 0x13, 0x48}, {0x14, 0x14, 0x39},
    {0x1B, 0x1B, 0x29}, {0x20, 0x20, 0x2C}, {0x21, 0x21, 0x4B}, {0x22, 0x22, 0x4E},
    {0x23, 0x23, 0x4D}, {0x24, 0x24, 0x4A}, {0x25, 0x25, 0x50}, {0x26, 0x26, 0x52},
    {0x27, 0x27, 0x4F}, {0x28, 0x28, 0x51}, {0x2C, 0x2C, 0x46}, {0x2D, 0x2D, 0x49},
    {0x2E, 0x2E, 0x4C}, {0x3B, 0x3B, 0x29}, {0x5B, 0x5B, 0xE3}, {0x5C, 0x5C, 0xE7},
    {0x5D, 0x5D, 0x65}, {0x5F, 0x5F, 0x82}, {0x6A, 0x6A, 0x55}, {0x6B, 0x6B, 0x57},
    {0x6D, 0x6D, 0x56}, {0x6E, 0x6E, 0x63}, {0x6F, 0x6F, 0x54}, {0x90, 0x90, 0x53},
    {0x91, 0x91, 0x47}, {0xA0, 0xA0, 0xE1}, {0xA1, 0xA1, 0xE5}, {0xA2, 0xA2, 0xE0},
    {0xA3, 0xA3, 0xE4}, {0xA4, 0xA4, 0xE2}, {0xA5, 0xA5, 0xE6}, {0xBA, 0xBA, 0x33},
    {0xBB, 0xBB, 0x2E}, {0xBC, 0xBC, 0x36}, {0xBD, 0xBD, 0x2D}, {0xBE, 0xBE, 0x37},
    {0xBF, 0xBF, 0x38}, {0xC0, 0xC0, 0x35}, {0xDB, 0xDB, 0x2F}, {0xDC, 0xDC, 0x31},
    {0xDD, 0xDD, 0x30}, {0xDE, 0xDE, 0x34}, {0xE0, 0xE7, 0xF0}, {0xF0, 0xF0, 0x81},
    {0xF1, 0xF1, 0x83}, {0xF2, 0xF2, 0x32}, {0xF3, 0xF3, 0x64}, {0xF4, 0xF4, 0x85},
    {0xF5, 0xF5, 0x87}, {0xF6, 0xF6, 0x88}, {0xF7, 0xF7, 0x89}, {0xF8, 0xF8, 0x8A},
    {0xF9, 0xF9, 0x8B}, {0xFA, 0xFA, 0x90}, {0xFB, 0xFB, 0x91},
};

// Codes in no run keep 0, meaning no usage; F13 to F24 are such keys although they have names.
// Within a run the offset carries over: 0x43 lies 2 past 0x41, so it gets 0x04 + 2 = 0x06. The
// digit 0 needs its own run because its usage, 0x27, comes after that of 9, while its code comes
// before that of 1.
constexpr std::array<std::uint8_t, 256> BuildUsages() {
    std::array<std::uint8_t, 256> usages{};
    for (const auto& run : kUsageRuns) {
        for (int code = run.firstCode; code <= run.lastCode; ++code) {
            usages[code] = static_cast<std::uint8_t>(run.firstUsage + (code - run.firstCode));
        }
    }
    return usages;
}

// Keys with a usage but no name in the fixed table.
constexpr NamedKey kKeysNamedHere[] = {
    {0x0E, u"Num Enter"}, {0xF0, u"Power"},    {0xF1, u"Wake Up"}, {0xF3, u"<>"},
    {0xF4, u"Num ,"},     {0xF5, u"Ro"},       {0xF6, u"Kana"},    {0xF7, u"Yen"},
    {0xF8, u"Henkan"},    {0xF9, u"Muhenkan"}, {0xFA, u"Hangul"},  {0xFB, u"Hanja"},
};

// Built on first use, so it is ready even when called during the start-up of other static objects.
// An empty string means that no layout name is set.
std::array<std::u16string, 256>& LayoutNames() {
    static std::array<std::u16string, 256> names;
    return names;
}

} // namespace

// constinit makes the build fail unless the table is computed at compile time, so other static
// initialisers can read it in any order.
constinit const std::array<std::u16string_view, 256> VkNameTable = BuildNames();

// Besides the letters and the two symbol ranges this admits 0xF3, the extra ISO key, whose
// fallback name "<>" is in kKeysNamedHere.
bool KeyNameFollowsLayout(std::uint8_t virtualKey) {
    return (virtualKey >= 0x41 && virtualKey <= 0x5A) ||
           (virtualKey >= 0xBA && virtualKey <= 0xC0) ||
           (virtualKey >= 0xDB && virtualKey <= 0xDE) || virtualKey == 0xF3;
}

// The filter keeps the slots of other keys empty, which is why KeyName can look in the layout
// table without testing the key again.
void SetLayoutKeyName(std::uint8_t virtualKey, std::u16string name) {
    if (KeyNameFollowsLayout(virtualKey)) {
        LayoutNames()[virtualKey] = std::move(name);
    }
}

void ClearLayoutKeyNames() {
    for (auto& name : LayoutNames()) {
        name.clear();
    }
}

// Looks in the layout names, then kKeysNamedHere, then the fixed table. The layout comes first so
// that 0xF3 can lose its fallback "<>" to the real name. The second list must precede the fixed
// table, where its keys read "Undefined": 0x0E gives "Num Enter" only by this order. A uint8_t
// cannot index outside the 256 slots.
std::u16string KeyName(std::uint8_t virtualKey) {
    if (const std::u16string& layout = LayoutNames()[virtualKey]; !layout.empty()) {
        return layout;
    }
    for (const auto& key : kKeysNamedHere) {
        if (key.code == virtualKey) {
            return std::u16string(key.name);
        }
    }
    return std::u16string(VkNameTable[virtualKey]);
}
constinit const std::array<std::uint8_t, 256> VkToHidUsage = BuildUsages();

// Builds the text and the bits side by side so that they agree. Ctrl and Shift with key 0x41 give
// "Ctrl+Shift+A" when no layout name is set, bits 0x01 | 0x02 = 0x03 and usage 0x04. With neither
// modifiers nor a key the text stays empty, which CShortcutDlg::Confirm takes as nothing chosen.
ShortcutText FormatShortcutText(const ShortcutModifiers& modifiers,
                                std::optional<std::uint8_t> virtualKey) {
    ShortcutText result;
    if (modifiers.ctrl) {
        result.text += u"Ctrl+";
        result.modifierBits |= kModifierCtrl;
    }
    if (modifiers.shift) {
        result.text += u"Shift+";
        result.modifierBits |= kModifierShift;
    }
    if (modifiers.alt) {
        result.text += u"Alt+";
        result.modifierBits |= kModifierAlt;
    }
    if (modifiers.win) {
        result.text += u"Win+";
        result.modifierBits |= kModifierWin;
    }
    // Usage 0 can mean that no key was given or that the key has no HID usage.
    if (virtualKey) {
        result.text += KeyName(*virtualKey);
        result.usage = VkToHidUsage[*virtualKey];
    }
    // Modifiers without a key leave a plus at the end, so "Ctrl+" becomes "Ctrl". The empty test
    // comes first because back() on an empty string is undefined.
    if (!result.text.empty() && result.text.back() == u'+') {
        result.text.pop_back();
    }
    return result;
}

} // namespace gm
