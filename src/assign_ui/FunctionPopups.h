#pragma once

// The function choice of a mouse button: the function list that opens under
// a button's selector, the five sub-lists that open beside it while the
// pointer rests on their group rows, and the hand-over to the dialogs that
// complete a fire key, a macro or a shortcut.
//
// The main window owns one CFunctionPopups, opens the list through it when a
// selector is clicked and hands it every message of the family; the event it
// gets back says what is left to do. Storing a choice (and keeping a left
// click on the mouse) stays with the window, which owns the profile.

#include "assign/ButtonFunctions.h"
#include "skin/ComboPopups.h"

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

namespace gm {

class CDlgBase;
struct MacroKey;

namespace functionmsg {
// Selector -> window: second parameter the control's event code; a click
// opens the list.
inline constexpr std::uint32_t OpenList = kMessageOpenFunctionList;
// Function list -> window: a direct row was chosen (second parameter the
// result record), or both parameters 0 when a press only asks to bring the
// open sub-list to the front.
inline constexpr std::uint32_t Chosen = kMessageFunctionChosen;
inline constexpr std::uint32_t ListDeactivated = 1029;
// Function list -> window: the pointer is on a row that opens nothing.
inline constexpr std::uint32_t CloseSubList = kMessageCloseSubLists;
// Function list -> window: a dialog row was clicked (first parameter the
// selector). The window posts itself the matching run message, so the
// dialog runs once the click has left the list.
inline constexpr std::uint32_t ShortcutHandOver = 1035;
inline constexpr std::uint32_t RunShortcutDialog = 1034;
inline constexpr std::uint32_t FireKeyHandOver = 1062;
inline constexpr std::uint32_t RunFireKeyDialog = 1061;
inline constexpr std::uint32_t MacroHandOver = 1065;
inline constexpr std::uint32_t RunMacroSelection = 1064;
// Sent by no list of ours, but within the family's range.
inline constexpr std::uint32_t UnusedDeactivation = 1057;
} // namespace functionmsg

// One sub-list of the function list. Its rows and codes come from the
// button function tables; a click hands the owner the stored name and code.
class CFunctionSubPopup : public CComboPopupBase {
public:
    CFunctionSubPopup(FunctionSubList list, PopupRowImages images);

    FunctionSubList List() const { return m_info.list; }
    // The message a click sends, and the popup kind (which decides the
    // message sent when the list loses activation).
    std::uint32_t ChoiceMessage() const { return static_cast<std::uint32_t>(m_info.resultMessage); }
    static int KindOf(FunctionSubList list);

protected:
    void FillItems() override;
    void OnChoose(int index) override;

private:
    SubListInfo m_info;
};

class CDPIPopup final : public CFunctionSubPopup {
public:
    explicit CDPIPopup(PopupRowImages images)
        : CFunctionSubPopup(FunctionSubList::Dpi, std::move(images)) {}
};

class CMultimediaPopup final : public CFunctionSubPopup {
public:
    explicit CMultimediaPopup(PopupRowImages images)
        : CFunctionSubPopup(FunctionSubList::Multimedia, std::move(images)) {}
};

class COfficePopup final : public CFunctionSubPopup {
public:
    explicit COfficePopup(PopupRowImages images)
        : CFunctionSubPopup(FunctionSubList::Office, std::move(images)) {}
};

class CWindowsManagePopup final : public CFunctionSubPopup {
public:
    explicit CWindowsManagePopup(PopupRowImages images)
        : CFunctionSubPopup(FunctionSubList::WindowsManage, std::move(images)) {}
};

class CDPILockPopup final : public CFunctionSubPopup {
public:
    explicit CDPILockPopup(PopupRowImages images)
        : CFunctionSubPopup(FunctionSubList::DpiLock, std::move(images)) {}
};

// The sub-list class of a group row.
CFunctionSubPopup* NewFunctionSubPopup(FunctionSubList list, PopupRowImages images);

// The owner's popup slots the lists live in; the sub-lists share one, as only
// one of them is open at a time.
struct FunctionPopupSlots {
    int list = 1;
    int subList = 2;
};

// What a message of the family leaves for the main window to do.
struct FunctionPopupEvent {
    enum class Kind {
        NotMine,           // not a message of the function popups
        Handled,           // the popups took care of it
        Chosen,            // store `name` and `code` for `selectorId`; the lists are closed
        RunShortcutDialog, // run the dialog for `selectorId` now
        RunFireKeyDialog,
        RunMacroSelection,
    };
    Kind kind = Kind::NotMine;
    int selectorId = 0;
    std::u16string name;
    FunctionCode code{};
    // The lists never choose a macro; the field keeps one shape for every
    // assignment the window stores.
    const MacroKey* macro = nullptr;
};

// The owner outlives it. In the owner's message handler:
//   FunctionPopupEvent e = m_functionPopups.OnMessage(message, first, second);
//   if (e.kind == Kind::Chosen) store e.name and e.code for e.selectorId;
//   if (e.kind == Kind::Run...) run that dialog for e.selectorId;
//   if (e.kind == Kind::NotMine) route the message elsewhere.
class CFunctionPopups {
public:
    explicit CFunctionPopups(CDlgBase& owner, FunctionPopupSlots slots = {},
                             PopupRowImages images = PopupRowImages::MenuImages());
    ~CFunctionPopups();
    CFunctionPopups(const CFunctionPopups&) = delete;
    CFunctionPopups& operator=(const CFunctionPopups&) = delete;

    // Opens the function list under the owner's selector control
    // `selectorId` (above it when the screen ends below), closing any list
    // open before. Nothing opens for an id the owner has no control for.
    CComboPopup* OpenFunctionList(int selectorId);

    // Routes one message of the family; anything else answers NotMine.
    FunctionPopupEvent OnMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second);

    // Closes the list and its sub-list and lets the selector look closed again.
    void CloseAll();

    CComboPopup* FunctionListPopup() const;
    CFunctionSubPopup* SubListPopup() const;
    // The selector whose dialog was handed over last.
    int PendingSelector() const { return m_pendingSelector; }

private:
    FunctionPopupEvent Choose(std::intptr_t selector, std::intptr_t record);
    FunctionPopupEvent HandOver(std::intptr_t selector, std::uint32_t runMessage);
    void OpenSubList(FunctionSubList list, int entryNumber);
    void CloseSubList();
    void SetSelectorOpen(bool open);
    void CheckActivationLater();
    bool IsOurs(const QWidget* window) const;

    CDlgBase& m_owner;
    FunctionPopupSlots m_slots;
    PopupRowImages m_images;
    int m_selector = 0;
    int m_pendingSelector = 0;
    // Queued checks die with the controller.
    std::unique_ptr<QObject> m_queue;
};

} // namespace gm
