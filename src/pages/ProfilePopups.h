#pragma once

// The two profile popups of the main window: the list of shown profiles that
// the list button opens, and the menu of one profile (import, export, edit
// name, delete) that a right click on its tab or its list row opens. The
// main window opens them into popup slots of its choice and hands their
// messages to the decoders below, which say what the click asks for.

#include "pages/ProfileOperations.h"
#include "skin/ComboPopups.h"
#include "skin/ControlBase.h"

#include <cstdint>

namespace gm {

class SettingsStore;

namespace profilemsg {
// The list's result: first parameter kListLeftChoice or kListRightChoice,
// second the row code. The list's combo sends it too, with its own id first.
inline constexpr std::uint32_t ListChoice = 1124;
inline constexpr std::uint32_t ListDeactivated = 1126;
// The menu's result: first parameter the tab id of its profile, second the
// address of the popup's result record.
inline constexpr std::uint32_t MenuChoice = 1164;
inline constexpr std::uint32_t MenuDeactivated = 1165;

inline constexpr std::intptr_t kListLeftChoice = 2;
inline constexpr std::intptr_t kListRightChoice = 11;
} // namespace profilemsg

// Tab 2049 + i shows profile i.
inline constexpr std::uint32_t kFirstProfileTabId = 2049;
// The list's rows: codes 2..6 the shown profiles in tab order, 7 "New".
inline constexpr int kProfileListFirstCode = 2;
inline constexpr int kProfileListNewCode = 7;

// The menu of one profile; its choice is the operation's number (0..3) in
// byte 0 of the result record, sent with the profile's tab id.
class CProfileRKeyPopup : public CComboPopupBase {
public:
    static constexpr int kKind = 13;
    explicit CProfileRKeyPopup(PopupRowImages images);

protected:
    void FillItems() override;
    void OnChoose(int index) override;
};

// Closes what the slot holds and opens the list there, with the shown
// profiles' names, its top-left corner at `screenTopLeft`. `context` is the
// id of the control that opened it.
CComboProfilePopup* OpenProfileListPopup(CDlgBase& owner, int slot, QPoint screenTopLeft,
                                         std::int32_t context, const SettingsStore& store,
                                         PopupRowImages images = PopupRowImages::MenuImages());

// Closes what the slot holds and opens the menu of `profile` there.
CProfileRKeyPopup* OpenProfileMenuPopup(CDlgBase& owner, int slot, QPoint screenTopLeft,
                                        int profile,
                                        PopupRowImages images = PopupRowImages::MenuImages());

// Screen points beside a control of the owner and beside a row of the list
// (its top-right corner), where a menu opens.
QPoint BesideControl(const CDlgBase& owner, const CControlBase& control);
QPoint BesideListRow(const CComboProfilePopup& list, int code);

// What a click in a profile popup asks of the main window.
struct ProfilePopupAction {
    enum class Kind {
        None,     // nothing (a click the window ignores)
        Switch,   // make `profile` current, as a click on its tab
        Run,      // run `operation` on `profile` once the popups have closed
        OpenMenu, // open the menu of `profile` beside its list row
    };
    Kind kind = Kind::None;
    ProfileOperation operation = ProfileOperation::Import;
    int profile = -1;
    bool operator==(const ProfilePopupAction&) const = default;
};

// The list's result message (profilemsg::ListChoice). The rows follow the
// show list, which does not change while the list is open: every operation
// that changes it runs after the popups have closed.
ProfilePopupAction ProfileListChoice(const SettingsStore& store, std::intptr_t first,
                                     std::intptr_t second);
// The menu's result message (profilemsg::MenuChoice).
ProfilePopupAction ProfileMenuChoice(std::intptr_t first, std::intptr_t second);
// The add entry after the shown tabs and the list's "New" row: add the first
// hidden profile, or refuse when all five are shown.
ProfilePopupAction AddEntryChoice(const SettingsStore& store);

} // namespace gm
