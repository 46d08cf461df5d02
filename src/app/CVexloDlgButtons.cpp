// The button assignment on the main window: the function list under a
// button's selector, the dialogs that complete a shortcut or a fire key, and
// storing what was chosen under the rule that one button keeps the left click.

#include "app/CVexloDlg.h"
#include "assign/ui/FireKeyDlg.h"
#include "assign/ui/FunctionPopups.h"
#include "assign/ui/ShortcutDlg.h"
#include "pages/MainWindowIds.h"
#include "settings/AssignButtonFunction.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"

namespace gm {

CFunctionPopups& CVexloDlg::FunctionPopups() {
    if (!m_functionPopups) {
        m_functionPopups = std::make_unique<CFunctionPopups>(*this);
    }
    return *m_functionPopups;
}

bool CVexloDlg::OnFunctionPopupMessage(std::uint32_t message, std::intptr_t first,
                                       std::intptr_t second) {
    // Every selector reports under one number; a click opens the list.
    if (message == functionmsg::OpenList) {
        if (first < kFirstButtonSelectorId ||
            first >= kFirstButtonSelectorId + mainid::AssignableButtonCount) {
            // The selectors of buttons without a function of their own.
            return true;
        }
    }
    const FunctionPopupEvent event = FunctionPopups().OnMessage(message, first, second);
    using Kind = FunctionPopupEvent::Kind;
    switch (event.kind) {
    case Kind::NotMine:
        return false;
    case Kind::Handled:
        return true;
    case Kind::Chosen:
        StoreButtonFunction(static_cast<std::uint32_t>(event.selectorId),
                            ChosenFunction{event.name, event.code});
        return true;
    case Kind::RunShortcutDialog:
        RunShortcutDialog(static_cast<std::uint32_t>(event.selectorId));
        return true;
    case Kind::RunFireKeyDialog:
        RunFireKeyDialog(static_cast<std::uint32_t>(event.selectorId));
        return true;
    case Kind::RunMacroSelection:
        RunMacroSelection(static_cast<std::uint32_t>(event.selectorId));
        return true;
    }
    return true;
}

void CVexloDlg::RunShortcutDialog(std::uint32_t selectorId) {
    CShortcutDlg dialog(this);
    if (m_prompts->RunDialog(dialog) == kResultOk && dialog.Result()) {
        StoreButtonFunction(selectorId, *dialog.Result());
    }
}

void CVexloDlg::RunFireKeyDialog(std::uint32_t selectorId) {
    CFireKeyDlg dialog(
        this, [this](QWidget* parent, const std::u16string& title, const std::u16string& text) {
            m_prompts->Notice(parent, title, text);
        });
    if (m_prompts->RunDialog(dialog) == kResultOk && dialog.Result()) {
        StoreButtonFunction(selectorId, *dialog.Result());
    }
}

void CVexloDlg::RunMacroSelection(std::uint32_t selectorId) {
    // The macro windows complete this choice.
    m_pendingMacroSelector = selectorId;
}

void CVexloDlg::StoreButtonFunction(std::uint32_t comboId, const ChosenFunction& chosen) {
    const LeftButtonRuleOutcome outcome =
        gm::StoreButtonFunction(Store(), static_cast<int>(comboId), chosen.name, chosen.code);
    switch (outcome) {
    case LeftButtonRuleOutcome::NotStored:
        if (auto* combo = Control<CComboButton>(comboId)) {
            combo->SetValueText(chosen.name);
            RepaintRect(combo->GetBounds());
        }
        return;
    case LeftButtonRuleOutcome::SendProfile:
        RefreshButtons();
        m_link->mark({.buttons = true});
        SetTimer(kTimerApply, kApplyDelayMs);
        return;
    case LeftButtonRuleOutcome::RevertedToLeftClick:
        // The button has its left click back; the notice follows once the
        // menu that chose the function has gone.
        RefreshButtons();
        SetTimer(kTimerLeftButtonNotice, kLeftButtonNoticeDelayMs);
        return;
    }
}

} // namespace gm
