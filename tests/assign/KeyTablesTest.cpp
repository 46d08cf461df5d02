/*
 * Checks the two tables that turn a key code into a display name and a usage byte, and the
 * functions built on them. KeyName puts a layout's name or a fallback ahead of the table's
 * "Undefined", and FormatShortcutText joins modifier names and key name into one text, along with
 * modifier bits and usage. Layout names are state kept between calls, so a test that sets them has
 * to clear them before it ends.
 */
#include "assign/KeyTables.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

// Name and usage vary independently: 0x7C has the name F13 but usage 0, while 0x0E is "Undefined"
// with usage 0x58.
struct KeyCase {
    std::uint8_t code;
    std::u16string_view name;
    std::uint8_t usage;
};

TEST(KeyTables, NamesAndUsagesOfRepresentativeKeys) {
    const KeyCase cases[] = {
        {0x41, u"A", 0x04},           {0x5A, u"Z", 0x1D},         {0x30, u"0", 0x27},
        {0x31, u"1", 0x1E},           {0x39, u"9", 0x26},         {0x60, u"Num0", 0x62},
        {0x61, u"Num1", 0x59},        {0x69, u"Num9", 0x61},      {0x70, u"F1", 0x3A},
        {0x7B, u"F12", 0x45},         {0x7C, u"F13", 0x00},       {0x87, u"F24", 0x00},
        {0xBC, u",", 0x36},           {0xA5, u"Alt_R", 0xE6},     {0xA2, u"Ctrl_L", 0xE0},
        {0xA4, u"Alt_L", 0xE2},       {0xDC, u"\\", 0x31},        {0x5C, u"Win_R", 0xE7},
        {0x0E, u"Undefined", 0x58},   {0x3B, u"Undefined", 0x29}, {0x07, u"Undefined", 0x00},
        {0xE0, u"L Key", 0xF0},       {0xE4, u"K5", 0xF4},        {0xE5, u"Mouse X", 0xF5},
        {0xE7, u"Mouse Wheel", 0xF7}, {0xF1, u"Undefined", 0x83}, {0xFB, u"Undefined", 0x91},
        {0xFF, u"Undefined", 0x00},   {0x00, u"Undefined", 0x00}, {0x2C, u"Print Screen", 0x46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Reads the raw table, so 0x0E is "Undefined" here although KeyName gives "Num Enter" for
        // it further down.
        EXPECT_EQ(VkNameTable[c.code], c.name);
        EXPECT_EQ(VkToHidUsage[c.code], c.usage);
    }
}

TEST(KeyTables, EveryCodeHasAName) {
    // The counter is wider than the code: an 8-bit one would wrap from 255 to 0 and never reach
    // 256.
    for (std::size_t code = 0; code < 256; ++code) {
        EXPECT_FALSE(VkNameTable[code].empty()) << code;
    }
}

TEST(KeyTables, KeysTheTableLeavesUndefinedButTheMouseCanSendHaveNames) {
    const std::pair<std::uint8_t, std::u16string_view> named[] = {
        {0x0E, u"Num Enter"}, {0xF3, u"<>"},    {0xF4, u"Num ,"},  {0xF5, u"Ro"},
        {0xF6, u"Kana"},      {0xF7, u"Yen"},   {0xF8, u"Henkan"}, {0xF9, u"Muhenkan"},
        {0xFA, u"Hangul"},    {0xFB, u"Hanja"}, {0xF0, u"Power"},  {0xF1, u"Wake Up"},
    };
    for (const auto& [code, name] : named) {
        EXPECT_EQ(KeyName(code), name) << int(code);
        EXPECT_NE(VkToHidUsage[code], 0) << int(code);
    }
    // Every key the mouse can be sent has a name now; the rest stay as they were.
    for (int code = 0; code < 256; ++code) {
        const auto vk = static_cast<std::uint8_t>(code);
        // 0x3B and 0xF2 are exempt; 0x3B, for one, has usage 0x29 although the table calls it
        // "Undefined".
        if (VkToHidUsage[vk] != 0 && vk != 0x3B && vk != 0xF2) {
            EXPECT_NE(KeyName(vk), u"Undefined") << code;
        }
    }
    EXPECT_EQ(KeyName(0x07), u"Undefined");
    EXPECT_EQ(KeyName(0x41), u"A");
}

TEST(KeyTables, LetterAndSymbolKeysTakeTheLayoutsNameAndKeepTheirUsage) {
    SetLayoutKeyName(0x51, u"A"); // the Q position on AZERTY
    SetLayoutKeyName(0xBA, u"M"); // the semicolon position on AZERTY
    SetLayoutKeyName(0xDB, u"Ü"); // German
    SetLayoutKeyName(0x31, u"&"); // digits keep their names
    SetLayoutKeyName(0x0E, u"x"); // and so does everything but letters and symbols
    EXPECT_EQ(KeyName(0x51), u"A");
    EXPECT_EQ(KeyName(0xBA), u"M");
    EXPECT_EQ(KeyName(0xDB), u"Ü");
    EXPECT_EQ(KeyName(0x31), u"1");
    EXPECT_EQ(KeyName(0x0E), u"Num Enter");
    // The text takes the layout's name A, while the usage still follows code 0x51 and gives 0x14.
    const ShortcutText text = FormatShortcutText({true, false, false, false}, 0x51);
    EXPECT_EQ(text.text, u"Ctrl+A");
    EXPECT_EQ(text.usage, 0x14) << "the code stays the key's position";
    // An empty name drops the override, so the table's "[" returns instead of a blank.
    SetLayoutKeyName(0xDB, u"");
    EXPECT_EQ(KeyName(0xDB), u"[");
    ClearLayoutKeyNames();
    EXPECT_EQ(KeyName(0x51), u"Q");
    EXPECT_EQ(KeyName(0xBA), u";");
}

// The bits add 1 for Ctrl, 2 for Shift, 4 for Alt and 8 for Win, so Alt+Win is 4 + 8 = 0x0C.
struct ShortcutCase {
    ShortcutModifiers modifiers;
    std::optional<std::uint8_t> key;
    std::u16string_view text;
    std::uint8_t bits;
    std::uint8_t usage;
};

TEST(ShortcutText, PrefixesInFixedOrderWithoutTrailingPlus) {
    const ShortcutCase cases[] = {
        {{true, true, false, false}, 0x41, u"Ctrl+Shift+A", 0x03, 0x04},
        {{true, false, false, false}, std::nullopt, u"Ctrl", 0x01, 0x00},
        {{true, true, true, true}, 0x74, u"Ctrl+Shift+Alt+Win+F5", 0x0F, 0x3E},
        {{false, false, true, true}, std::nullopt, u"Alt+Win", 0x0C, 0x00},
        {{false, false, false, false}, 0xBC, u",", 0x00, 0x36},
        {{false, false, false, false}, std::nullopt, u"", 0x00, 0x00},
        {{false, true, false, false}, 0xBB, u"Shift+=", 0x02, 0x2E},
    };
    for (const auto& c : cases) {
        // Without a key the usage is 0 and the text stops after the last modifier; with neither,
        // the text is empty.
        const ShortcutText result = FormatShortcutText(c.modifiers, c.key);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.modifierBits, c.bits);
        EXPECT_EQ(result.usage, c.usage);
    }
}

} // namespace
} // namespace gm
