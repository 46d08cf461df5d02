#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gm {

// A button function code as stored in a profile and sent to the mouse:
// byte 0 the kind, bytes 1 and 2 its parameters.
using FunctionCode = std::array<std::uint8_t, 3>;

enum class ButtonFunctionKind : std::uint8_t {
    Disabled = 0x00,
    MouseButton = 0x10,
    FireKey = 0x30,
    DpiFunction = 0x40,
    DpiLock = 0x50,
    FixedFunction = 0x60,
    KeyboardKey = 0x70,
    ConsumerControl = 0x80,
    Macro = 0x90,
};

inline ButtonFunctionKind KindOf(const FunctionCode& code) {
    return static_cast<ButtonFunctionKind>(code[0]);
}

// Button bits of kind 0x10.
inline constexpr std::uint8_t kMouseLeft = 0x01;
inline constexpr std::uint8_t kMouseRight = 0x02;
inline constexpr std::uint8_t kMouseMiddle = 0x04;
inline constexpr std::uint8_t kMouseBack = 0x08;
inline constexpr std::uint8_t kMouseForward = 0x10;

inline constexpr FunctionCode kLeftClickCode{0x10, kMouseLeft, 0x00};
inline constexpr FunctionCode kDisabledCode{0x00, 0x00, 0x00};
inline constexpr FunctionCode kMacroAssignedCode{0x90, 0x00, 0x00};

inline bool IsLeftClick(const FunctionCode& code) {
    return code[0] == kLeftClickCode[0] && code[1] == kLeftClickCode[1];
}

// What choosing a function-list entry does.
enum class FunctionEntryAction {
    Assign,             // store the entry's text and code at once
    OpenSubList,        // a group entry: its sub-list opens on hover
    OpenFireKeyDialog,  // code 30 and the dialog's two values
    OpenMacroSelection, // code 90 00 00 and the chosen macro
    OpenShortcutDialog, // code 70, modifier bits and key usage
};

enum class FunctionSubList { None, Dpi, Multimedia, Office, WindowsManage, DpiLock };

struct FunctionListEntry {
    int number;    // 1-based position in the list
    int textIndex; // language-table index of the shown text
    FunctionEntryAction action;
    FunctionCode code;       // the stored code of direct entries
    FunctionSubList subList; // group entries only
    int hoverMessage;        // sent to the main window when the pointer rests on it
    int clickMessage;        // sent when it is clicked (0: a group entry ignores clicks)
};

// The 16 entries offered for a programmable button, in display order.
std::span<const FunctionListEntry> FunctionList();

// Entries of the sub-lists and of the other popups built the same way. The
// shown text is the language text `textIndex`, or `literal` when textIndex is -1.
struct PopupEntry {
    int textIndex;
    std::u16string_view literal;
    FunctionCode code;
};

struct SubListInfo {
    FunctionSubList list;
    int openMessage;   // function list -> main window: open this list
    int resultMessage; // this list -> main window: an entry was clicked
    std::span<const PopupEntry> entries;
};

SubListInfo SubListOf(FunctionSubList list);

// The shown text of a popup entry.
std::u16string PopupEntryText(const PopupEntry& entry, std::span<const std::u16string> texts);

// The text stored as the button's name when a sub-list entry is chosen: the
// entry's text, except for DPI lock entries, which read "<text 36>-<value>".
std::u16string SubListResultText(FunctionSubList list, const PopupEntry& entry,
                                 std::span<const std::u16string> texts);

// The profile right-click menu (import, export, edit, delete: result byte 0
// is 0..3) and the macro manager's list menu (result byte 0 = text index - 245).
std::span<const PopupEntry> ProfileMenuEntries();
std::span<const PopupEntry> MacroListMenuEntries();
inline constexpr int kProfileMenuResultMessage = 1164;

// Messages between the function list and the main window.
inline constexpr int kMessageOpenFunctionList = 1028;
inline constexpr int kMessageFunctionChosen = 1027;
inline constexpr int kMessageCloseSubLists = 1033;

// Selector controls of buttons 0..4 on the main window; the selectors after
// them assign nothing.
inline constexpr int kFirstButtonSelectorId = 2013;
inline constexpr int kLastButtonSelectorId = 2017;

// The button a selector stores into: 2013 -> 0, 2014 -> 1, 2016 -> 3,
// 2017 -> 4, 2018 .. 2026 -> none (-1), any other id -> 2.
int ButtonOfSelector(int controlId);

} // namespace gm
