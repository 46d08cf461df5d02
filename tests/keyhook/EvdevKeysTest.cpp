/*
 * Checks the translation from Linux evdev key codes to Windows virtual-key codes against tables
 * written out by hand. The tables are grouped by kind of key and walked as one list, and each row
 * is looked up twice, by its evdev code and by the native scan code that lies a fixed offset above
 * it. A second pass ignores the tables and scans a whole range of evdev codes, looking for two
 * keys that give the same result. Together they catch wrong rows and copied ones.
 */
#include "keys/EvdevKeys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <map>
#include <span>

namespace gm {
namespace {

// One expected translation. A virtualKey of 0 means that the evdev code has no counterpart, so 0
// is never a real key in these tables.
struct KeyCase {
    unsigned evdev;
    std::uint8_t virtualKey;
};

// The kernel's own numbers against the Windows codes, so a slip in either
// column of the table shows up here.
// Letters and digits
constexpr KeyCase kLettersAndDigits[] = {
    {KEY_A, 'A'}, {KEY_B, 'B'}, {KEY_C, 'C'}, {KEY_D, 'D'}, {KEY_E, 'E'}, {KEY_F, 'F'},
    {KEY_G, 'G'}, {KEY_H, 'H'}, {KEY_I, 'I'}, {KEY_J, 'J'}, {KEY_K, 'K'}, {KEY_L, 'L'},
    {KEY_M, 'M'}, {KEY_N, 'N'}, {KEY_O, 'O'}, {KEY_P, 'P'}, {KEY_Q, 'Q'}, {KEY_R, 'R'},
    {KEY_S, 'S'}, {KEY_T, 'T'}, {KEY_U, 'U'}, {KEY_V, 'V'}, {KEY_W, 'W'}, {KEY_X, 'X'},
    {KEY_Y, 'Y'}, {KEY_Z, 'Z'}, {KEY_0, '0'}, {KEY_1, '1'}, {KEY_5, '5'}, {KEY_9, '9'}};

// Punctuation
constexpr KeyCase kPunctuation[] = {
    {KEY_MINUS, 0xBD},     {KEY_EQUAL, 0xBB},      {KEY_LEFTBRACE, 0xDB}, {KEY_RIGHTBRACE, 0xDD},
    {KEY_SEMICOLON, 0xBA}, {KEY_APOSTROPHE, 0xDE}, {KEY_GRAVE, 0xC0},     {KEY_BACKSLASH, 0xDC},
    {KEY_COMMA, 0xBC},     {KEY_DOT, 0xBE},        {KEY_SLASH, 0xBF}};

// Editing and control
constexpr KeyCase kEditingAndControl[] = {
    {KEY_ESC, 0x1B},   {KEY_BACKSPACE, 0x08}, {KEY_TAB, 0x09},     {KEY_ENTER, 0x0D},
    {KEY_SPACE, 0x20}, {KEY_CAPSLOCK, 0x14},  {KEY_NUMLOCK, 0x90}, {KEY_SCROLLLOCK, 0x91},
    {KEY_SYSRQ, 0x2C}, {KEY_PAUSE, 0x13},     {KEY_COMPOSE, 0x5D}};

// Modifiers, left and right apart
constexpr KeyCase kModifiers[] = {{KEY_LEFTSHIFT, 160}, {KEY_RIGHTSHIFT, 161}, {KEY_LEFTCTRL, 162},
                                  {KEY_RIGHTCTRL, 163}, {KEY_LEFTALT, 164},    {KEY_RIGHTALT, 165},
                                  {KEY_LEFTMETA, 91},   {KEY_RIGHTMETA, 92}};

// Function keys
constexpr KeyCase kFunctionKeys[] = {
    {KEY_F1, 0x70},  {KEY_F10, 0x79}, {KEY_F11, 0x7A}, {KEY_F12, 0x7B},
    {KEY_F13, 0x7C}, {KEY_F14, 0x7D}, {KEY_F15, 0x7E}, {KEY_F16, 0x7F},
    {KEY_F17, 0x80}, {KEY_F18, 0x81}, {KEY_F19, 0x82}, {KEY_F20, 0x83},
    {KEY_F21, 0x84}, {KEY_F22, 0x85}, {KEY_F23, 0x86}, {KEY_F24, 0x87}};

// Keypad
constexpr KeyCase kKeypad[] = {
    {KEY_KP0, 0x60},     {KEY_KP1, 0x61},   {KEY_KP2, 0x62},        {KEY_KP3, 0x63},
    {KEY_KP4, 0x64},     {KEY_KP5, 0x65},   {KEY_KP6, 0x66},        {KEY_KP7, 0x67},
    {KEY_KP8, 0x68},     {KEY_KP9, 0x69},   {KEY_KPASTERISK, 0x6A}, {KEY_KPPLUS, 0x6B},
    {KEY_KPMINUS, 0x6D}, {KEY_KPDOT, 0x6E}, {KEY_KPSLASH, 0x6F},    {KEY_KPENTER, 0x0E}};

// Arrows and navigation
constexpr KeyCase kNavigation[] = {{KEY_LEFT, 0x25},   {KEY_UP, 0x26},       {KEY_RIGHT, 0x27},
                                   {KEY_DOWN, 0x28},   {KEY_HOME, 0x24},     {KEY_END, 0x23},
                                   {KEY_PAGEUP, 0x21}, {KEY_PAGEDOWN, 0x22}, {KEY_INSERT, 0x2D},
                                   {KEY_DELETE, 0x2E}};

// Media, browser and launch keys
constexpr KeyCase kMediaKeys[] = {
    {KEY_MUTE, 0xAD},         {KEY_VOLUMEDOWN, 0xAE}, {KEY_VOLUMEUP, 0xAF},  {KEY_NEXTSONG, 0xB0},
    {KEY_PREVIOUSSONG, 0xB1}, {KEY_STOPCD, 0xB2},     {KEY_PLAYPAUSE, 0xB3}, {KEY_BACK, 0xA6},
    {KEY_FORWARD, 0xA7},      {KEY_REFRESH, 0xA8},    {KEY_STOP, 0xA9},      {KEY_SEARCH, 0xAA},
    {KEY_BOOKMARKS, 0xAB},    {KEY_HOMEPAGE, 0xAC},   {KEY_MAIL, 0xB4},      {KEY_CONFIG, 0xB5},
    {KEY_COMPUTER, 0xB6},     {KEY_CALC, 0xB7},       {KEY_SLEEP, 0x5F}};

// Keys the mouse knows by usage though Windows has no code for them
constexpr KeyCase kUsageOnlyKeys[] = {
    {KEY_POWER, 0xF0},    {KEY_WAKEUP, 0xF1},           {KEY_102ND, 0xF3}, {KEY_KPCOMMA, 0xF4},
    {KEY_RO, 0xF5},       {KEY_KATAKANAHIRAGANA, 0xF6}, {KEY_YEN, 0xF7},   {KEY_HENKAN, 0xF8},
    {KEY_MUHENKAN, 0xF9}, {KEY_HANGEUL, 0xFA},          {KEY_HANJA, 0xFB}};

// Keys without a code
constexpr KeyCase kNoCode[] = {{KEY_RESERVED, 0},     {KEY_MACRO, 0}, {KEY_KPEQUAL, 0},
                               {KEY_BRIGHTNESSUP, 0}, {0x2FF, 0},     {100000, 0}};

// The groups differ in length, so they are held as spans over the arrays above, without copying. A
// new group has to be added here too, or its rows are never checked.
constexpr std::span<const KeyCase> kKeyGroups[] = {
    kLettersAndDigits, kPunctuation, kEditingAndControl, kModifiers,     kFunctionKeys,
    kKeypad,           kNavigation,  kMediaKeys,         kUsageOnlyKeys, kNoCode};

TEST(EvdevKeys, EachKeyGetsTheVirtualKeyOfItsPosition) {
    for (std::span<const KeyCase> group : kKeyGroups) {
        for (const KeyCase& c : group) {
            // KEY_A, evdev 30, must give 'A' both directly and as scan code 30 plus the offset.
            // The rows expecting 0 include 100000, far beyond any key code, so a lookup has to
            // check its range before it indexes anything. A failed row does not stop the loop, so
            // one run reports every wrong row.
            EXPECT_EQ(VirtualKeyFromEvdev(c.evdev), c.virtualKey) << "evdev " << c.evdev;
            EXPECT_EQ(VirtualKeyFromNativeScanCode(c.evdev + kNativeScanCodeOffset), c.virtualKey)
                << "evdev " << c.evdev;
        }
    }
    // Below the offset is no key at all, not a wrapped-around one.
    for (std::uint32_t scan = 0; scan < kNativeScanCodeOffset; ++scan) {
        // The scan code is unsigned, so subtracting the offset from a smaller value would wrap
        // around to a huge evdev code. Such values have to be turned away before the subtraction
        // and give 0.
        EXPECT_EQ(VirtualKeyFromNativeScanCode(scan), 0) << scan;
    }
}

// A code given twice is a row copied without being changed.
TEST(EvdevKeys, NoTwoKeysShareACode) {
    // Maps each virtual key to the first evdev code that gave it. Windows uses 0x0D for both Enter
    // keys; the keypad one gets 0x0E in this project, which is what keeps the two apart here.
    std::map<int, unsigned> seen;
    // The scan runs to 0x2FF, the highest key code the kernel defines, so rows that the tables
    // above do not list are covered as well.
    for (unsigned evdev = 0; evdev < 0x300; ++evdev) {
        const int key = VirtualKeyFromEvdev(evdev);
        // Many evdev codes have no counterpart and share 0, which would otherwise count as a
        // clash.
        if (key == 0) {
            continue;
        }
        // emplace leaves an existing entry alone and returns it with fresh set to false. After a
        // clash at->second is therefore still the earlier evdev code, and the message can name
        // both keys.
        const auto [at, fresh] = seen.emplace(key, evdev);
        EXPECT_TRUE(fresh) << "evdev " << evdev << " and " << at->second << " both give " << key;
    }
}

} // namespace
} // namespace gm
