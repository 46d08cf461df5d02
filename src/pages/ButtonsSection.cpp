/*
 * Connects the button selectors with the settings store. A message from a function list goes
 * through OnMessage, which either stores the chosen function at once or runs a dialog that
 * completes it; each route to a new assignment ends in StoreButtonFunction, whose outcome decides
 * what is redrawn and whether the profile is sent. A macro takes a detour: the dialog leaves its
 * choice in m_macroSelection, and StoreChosenMacro reads it from there. The selector id travels
 * along the whole way and names both the combo and the button to store.
 */
#include "pages/ButtonsSection.h"

#include "assign_ui/FireKeyDlg.h"
#include "assign_ui/FunctionPopups.h"
#include "assign_ui/ShortcutDlg.h"
#include "base/TextIds.h"
#include "macro/MacroLibraryTree.h"
#include "macro_ui/MacroSelectDlg.h"
#include "pages/LayoutBuilder.h"
#include "settings/AssignButtonFunction.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"

namespace gm {

using namespace mainid;

CButtonsSection::CButtonsSection(CSectionHost& host) : CPageSection(host) {}

CButtonsSection::~CButtonsSection() = default;

void CButtonsSection::Build(layout::CLayoutBuilder& b) {
    b.Check(1, ButtonsHeader, b.R(36, 37, 266, 62), layout::kHeader2Pictures, true);
    // Each number is 19 high and starts one pixel below the top of its combo, which is 21 high, so
    // the two are centred on each other: 82 to 101 inside 81 to 102. The three tables need an
    // entry for each of the ButtonComboCount rows.
    constexpr int numberTops[] = {82, 112, 141, 170, 199, 228, 257, 286, 315};
    constexpr const char* numbers[] = {
        "mouse/serial_number1.png", "mouse/serial_number2.png", "mouse/serial_number3.png",
        "mouse/serial_number4.png", "mouse/serial_number5.png", "mouse/serial_number6.png",
        "mouse/serial_number7.png", "mouse/serial_number8.png", "mouse/serial_number9.png"};
    constexpr int comboTops[] = {81, 111, 140, 169, 198, 227, 256, 285, 314};
    for (int i = 0; i < ButtonComboCount; ++i) {
        const int top = numberTops[i];
        b.Image(1, ButtonNumber, b.R(52, top, 73, top + 19), layout::Name(numbers[i]),
                i < AssignableButtonCount);
    }
    for (int i = 0; i < ButtonComboCount; ++i) {
        const int top = comboTops[i];
        b.Combo(1, FirstButtonCombo + static_cast<std::uint32_t>(i), b.R(82, top, 244, top + 21),
                ButtonComboMessage, layout::kCombo2Pictures, i < AssignableButtonCount);
    }
    b.ImageButton(1, MacroManager, b.R(36, 320, 266, 345), layout::kButton1Pictures);
}

void CButtonsSection::Refresh() {
    const ProfileRecord& profile = Host().Store().CurrentProfile();
    for (std::size_t i = 0; i < ButtonCount; ++i) {
        if (auto* combo = Control<CComboButton>(FirstButtonCombo + static_cast<std::uint32_t>(i))) {
            combo->SetValueText(profile.Buttons[i].KeyName);
            Repaint(*combo);
        }
    }
}

CFunctionPopups& CButtonsSection::FunctionPopups() {
    // Created on first use; a call after ReleasePopups creates a new object, so the reference must
    // not be kept across a release.
    if (!m_functionPopups) {
        m_functionPopups = std::make_unique<CFunctionPopups>(Window());
    }
    return *m_functionPopups;
}

void CButtonsSection::ReleasePopups() {
    m_functionPopups.reset();
}

bool CButtonsSection::OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) {
    // Every selector reports under one number; a click opens the list.
    if (id == functionmsg::OpenList) {
        if (first < kFirstButtonSelectorId ||
            first >= kFirstButtonSelectorId + AssignableButtonCount) {
            // The selectors of buttons without a function of their own.
            return true;
        }
    }
    // The popups only report what was chosen; storing and running dialogs happen below, after they
    // have finished with the message.
    const FunctionPopupEvent chosen = FunctionPopups().OnMessage(id, first, event);
    const auto selector = static_cast<std::uint32_t>(chosen.selectorId);
    using Kind = FunctionPopupEvent::Kind;
    switch (chosen.kind) {
    case Kind::NotMine:
        return false;
    case Kind::Handled:
        return true;
    case Kind::Chosen:
        StoreButtonFunction(selector, ChosenFunction{chosen.name, chosen.code});
        return true;
    case Kind::RunShortcutDialog:
        RunShortcutDialog(selector);
        return true;
    case Kind::RunFireKeyDialog:
        RunFireKeyDialog(selector);
        return true;
    case Kind::RunMacroSelection:
        RunMacroSelection(selector);
        return true;
    }
    return true;
}

bool CButtonsSection::OnTimer(int id) {
    if (id != kTimerLeftButtonNotice) {
        return false;
    }
    // Stopped before the notice opens, so that the timer cannot bring up a second one while the
    // first is on screen.
    Window().KillTimer(id);
    Host().Notice(&Window(), Text(textid::Attention), Text(textid::KeepLeftClick));
    return true;
}

void CButtonsSection::RunShortcutDialog(std::uint32_t selectorId) {
    CShortcutDlg dialog(&Window());
    // OK alone is not enough: without a result the old assignment stays.
    if (Host().RunDialog(dialog) == kResultOk && dialog.Result()) {
        StoreButtonFunction(selectorId, *dialog.Result());
    }
}

void CButtonsSection::RunFireKeyDialog(std::uint32_t selectorId) {
    CFireKeyDlg dialog(&Window(), Teller());
    if (Host().RunDialog(dialog) == kResultOk && dialog.Result()) {
        StoreButtonFunction(selectorId, *dialog.Result());
    }
}

// The call inside is qualified with gm:: because this member hides the free function of the same
// name. The selector id goes along so that the answer can name its button.
void CButtonsSection::RunMacroSelection(std::uint32_t selectorId) {
    // The dialog answers with the chosen-macro message before it ends.
    gm::RunMacroSelection(&Window(), Host().Library(), m_macroSelection,
                          static_cast<std::intptr_t>(selectorId), Teller(), DialogRunner());
}

void CButtonsSection::StoreChosenShortcut(std::uint32_t comboId, std::intptr_t result) {
    if (result == 0) {
        return;
    }
    // The number is an address within this process, so the PopupResult must still be alive during
    // this call.
    const auto& chosen = *reinterpret_cast<const PopupResult*>(result);
    StoreButtonFunction(
        comboId, ChosenFunction{chosen.label, {chosen.value[0], chosen.value[1], chosen.value[2]}});
}

void CButtonsSection::StoreChosenMacro(std::uint32_t selectorId) {
    const MacroItem* item = Host().Library().ItemAt(m_macroSelection);
    // A location without an item, or an item without a macro, changes nothing. The macro key is
    // passed on below as a plain pointer and stays owned by the library's item.
    if (item == nullptr || !item->HoldsMacro()) {
        return;
    }
    // The slot and loop bytes follow when the settings are sent.
    StoreButtonFunction(selectorId,
                        ChosenFunction{Text(textid::MacroPrefix) + item->name, kMacroAssignedCode},
                        item->macro.get());
}

void CButtonsSection::StoreButtonFunction(std::uint32_t comboId, const ChosenFunction& chosen,
                                          const MacroKey* macro) {
    const LeftButtonRuleOutcome outcome = gm::StoreButtonFunction(
        Host().Store(), static_cast<int>(comboId), chosen.name, chosen.code, macro);
    switch (outcome) {
    case LeftButtonRuleOutcome::NotStored:
        // Nothing went into the store, so only this combo's text changes, and the next Refresh
        // replaces it with the stored name.
        if (auto* combo = Control<CComboButton>(comboId)) {
            combo->SetValueText(chosen.name);
            Repaint(*combo);
        }
        return;
    case LeftButtonRuleOutcome::SendProfile:
        Refresh();
        MarkAndApplySoon({.buttons = true});
        return;
    case LeftButtonRuleOutcome::RevertedToLeftClick:
        // The button has its left click back; the notice follows once the
        // menu that chose the function has gone.
        Refresh();
        Window().SetTimer(kTimerLeftButtonNotice, kLeftButtonNoticeDelayMs);
        return;
    }
}

} // namespace gm
