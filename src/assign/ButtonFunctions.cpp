/*
 * Supplies the constant tables behind a mouse button's function menu: the main list, its sub-lists
 * and two other popups built from the same entry type. A main-list entry either has an action on a
 * three-byte code or names a sub-list, which SubListOf turns into the messages and entries needed
 * to show it. Shown words come from the caller's language texts by index, so a table holds
 * indices, except for the DPI lock values. No state is kept between calls.
 */
#include "assign/ButtonFunctions.h"

#include "base/TextIds.h"

namespace gm {
namespace {

using A = FunctionEntryAction;
using L = FunctionSubList;

// A group entry's hover message must equal the openMessage SubListOf returns for the same list,
// such as 1040 for Dpi, or hovering would ask for the wrong list. Direct entries send 1033 on
// hover, which closes an open sub-list. Text indices do not follow the position: entry 15 uses
// text 36 and entry 16 text 34.
constexpr FunctionListEntry kFunctionList[] = {
    {1, 20, A::Assign, {0x10, 0x01, 0x00}, L::None, 1033, 1027},
    {2, 21, A::Assign, {0x10, 0x02, 0x00}, L::None, 1033, 1027},
    {3, 22, A::Assign, {0x10, 0x04, 0x00}, L::None, 1033, 1027},
    {4, 23, A::Assign, {0x10, 0x10, 0x00}, L::None, 1033, 1027},
    {5, 24, A::Assign, {0x10, 0x08, 0x00}, L::None, 1033, 1027},
    {6, 25, A::OpenSubList, {}, L::Dpi, 1040, 0},
    {7, 26, A::OpenFireKeyDialog, {0x30, 0x00, 0x00}, L::None, 1033, 1062},
    {8, 27, A::Assign, {0x30, 0x32, 0x03}, L::None, 1033, 1027},
    {9, 28, A::OpenMacroSelection, {0x90, 0x00, 0x00}, L::None, 1033, 1065},
    {10, 29, A::OpenShortcutDialog, {0x70, 0x00, 0x00}, L::None, 1033, 1035},
    {11, 30, A::OpenSubList, {}, L::Multimedia, 1043, 0},
    {12, 31, A::OpenSubList, {}, L::Office, 1160, 0},
    {13, 32, A::OpenSubList, {}, L::WindowsManage, 1157, 0},
    {14, 33, A::Assign, {0x60, 0x04, 0x00}, L::None, 1033, 1027},
    {15, 36, A::OpenSubList, {}, L::DpiLock, 1154, 0},
    {16, 34, A::Assign, {0x00, 0x00, 0x00}, L::None, 1033, 1027},
};

constexpr PopupEntry kDpiEntries[] = {
    {40, {}, {0x40, 0x02, 0x00}},
    {41, {}, {0x40, 0x03, 0x00}},
    {42, {}, {0x40, 0x01, 0x00}},
};

// Splits a 16-bit usage low byte first: 0x0183 becomes {0x80, 0x83, 0x01}.
constexpr FunctionCode Consumer(std::uint16_t usage) {
    return {0x80, static_cast<std::uint8_t>(usage & 0xFF), static_cast<std::uint8_t>(usage >> 8)};
}

constexpr PopupEntry kMultimediaEntries[] = {
    {45, {}, Consumer(0x0183)}, {46, {}, Consumer(0x00B6)}, {47, {}, Consumer(0x00B5)},
    {48, {}, Consumer(0x00B7)}, {49, {}, Consumer(0x00CD)}, {50, {}, Consumer(0x00E2)},
    {51, {}, Consumer(0x00E9)}, {52, {}, Consumer(0x00EA)}, {53, {}, Consumer(0x018A)},
    {54, {}, Consumer(0x0192)},
};

// Keyboard codes: modifier bits, then the HID usage. {0x70, 0x01, 0x06} is Ctrl with usage 0x06,
// the value VkToHidUsage gives for C.
constexpr PopupEntry kOfficeEntries[] = {
    {60, {}, {0x70, 0x01, 0x06}}, {61, {}, {0x70, 0x01, 0x19}}, {62, {}, {0x70, 0x01, 0x1B}},
    {63, {}, {0x70, 0x01, 0x04}}, {64, {}, {0x70, 0x01, 0x11}}, {65, {}, {0x70, 0x01, 0x16}},
    {66, {}, {0x70, 0x01, 0x13}}, {67, {}, {0x70, 0x08, 0x08}}, {68, {}, {0x70, 0x01, 0x1D}},
};

// Mixes consumer and keyboard codes; {0x70, 0x04, 0x3D} is Alt with F4.
constexpr PopupEntry kWindowsManageEntries[] = {
    {75, {}, Consumer(0x0194)},   {76, {}, {0x70, 0x04, 0x3D}}, {77, {}, {0x70, 0x08, 0x07}},
    {78, {}, {0x70, 0x08, 0x15}}, {79, {}, {0x70, 0x08, 0x51}}, {80, {}, {0x70, 0x08, 0x52}},
};

// The values are the same in every language, so they are literals with index -1. Byte 1 is the
// value divided by 100, less one: 500 gives 4.
constexpr PopupEntry kDpiLockEntries[] = {
    {-1, u"200", {0x50, 1, 0}},   {-1, u"300", {0x50, 2, 0}},   {-1, u"400", {0x50, 3, 0}},
    {-1, u"500", {0x50, 4, 0}},   {-1, u"600", {0x50, 5, 0}},   {-1, u"700", {0x50, 6, 0}},
    {-1, u"800", {0x50, 7, 0}},   {-1, u"900", {0x50, 8, 0}},   {-1, u"1000", {0x50, 9, 0}},
    {-1, u"1100", {0x50, 10, 0}}, {-1, u"1200", {0x50, 11, 0}},
};

// Byte 0 here is a menu result, not a function kind, so these codes must not be stored for a
// button.
constexpr PopupEntry kProfileMenuEntries[] = {{90, {}, {0, 0, 0}},
                                              {91, {}, {1, 0, 0}},
                                              {92, {}, {2, 0, 0}},
                                              {93, {}, {3, 0, 0}},
                                              // The programs that switch to the profile.
                                              {280, {}, {6, 0, 0}}};

constexpr PopupEntry kMacroListMenuEntries[] = {
    {245, {}, {0, 0, 0}}, {246, {}, {1, 0, 0}}, {247, {}, {2, 0, 0}}, {248, {}, {3, 0, 0}},
    {249, {}, {4, 0, 0}}, {250, {}, {5, 0, 0}}, {251, {}, {6, 0, 0}}, {252, {}, {7, 0, 0}},
};

// Tests for a negative index before the cast, which would turn it into a huge unsigned value. An
// index past the end gives an empty string, so a short language table shows blanks.
std::u16string TextAt(std::span<const std::u16string> texts, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) {
        return {};
    }
    return texts[static_cast<std::size_t>(index)];
}

} // namespace

std::span<const FunctionListEntry> FunctionList() {
    return kFunctionList;
}

// The returned entries view static tables and stay valid for the whole run. None leaves the switch
// and gets zero messages and no entries.
SubListInfo SubListOf(FunctionSubList list) {
    switch (list) {
    case L::Dpi:
        return {list, 1040, 1041, kDpiEntries};
    case L::Multimedia:
        return {list, 1043, 1044, kMultimediaEntries};
    case L::Office:
        return {list, 1160, 1161, kOfficeEntries};
    case L::WindowsManage:
        return {list, 1157, 1158, kWindowsManageEntries};
    case L::DpiLock:
        return {list, 1154, 1155, kDpiLockEntries};
    case L::None:
        break;
    }
    return {L::None, 0, 0, {}};
}

std::u16string PopupEntryText(const PopupEntry& entry, std::span<const std::u16string> texts) {
    if (entry.textIndex < 0) {
        return std::u16string(entry.literal);
    }
    return TextAt(texts, entry.textIndex);
}

// With text 36 reading "DPI Lock", the 800 entry gives "DPI Lock-800".
std::u16string SubListResultText(FunctionSubList list, const PopupEntry& entry,
                                 std::span<const std::u16string> texts) {
    if (list == L::DpiLock) {
        return TextAt(texts, textid::DpiLock) + u"-" + PopupEntryText(entry, texts);
    }
    return PopupEntryText(entry, texts);
}

std::span<const PopupEntry> ProfileMenuEntries() {
    return kProfileMenuEntries;
}
std::span<const PopupEntry> MacroListMenuEntries() {
    return kMacroListMenuEntries;
}

// Callers must test for -1 before using the result as an index. The fallback of 2 covers 2015 as
// well as ids outside the selector range.
int ButtonOfSelector(int controlId) {
    switch (controlId) {
    case 2013:
        return 0;
    case 2014:
        return 1;
    case 2016:
        return 3;
    case 2017:
        return 4;
    default:
        break;
    }
    if (controlId >= 2018 && controlId <= 2026) {
        return -1;
    }
    return 2;
}

} // namespace gm
