// The button assignment on the main window: the function list under a
// button's selector, the dialogs that complete a shortcut or a fire key, and
// storing what was chosen under the rule that one button keeps the left click.

#include "app/MainWindow.h"
#include "assign_ui/FireKeyDlg.h"
#include "assign_ui/FunctionPopups.h"
#include "assign_ui/ShortcutDlg.h"
#include "base/TextIds.h"
#include "macro/MacroLibraryFile.h"
#include "macro_ui/MacroManagerDlg.h"
#include "macro_ui/MacroSelectDlg.h"
#include "pages/MainWindowIds.h"
#include "settings/AssignButtonFunction.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"

#include <algorithm>

namespace gm {

CFunctionPopups& CMainWindow::FunctionPopups() {
    if (!m_functionPopups) {
        m_functionPopups = std::make_unique<CFunctionPopups>(*this);
    }
    return *m_functionPopups;
}

bool CMainWindow::OnFunctionPopupMessage(std::uint32_t message, std::intptr_t first,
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

void CMainWindow::RunShortcutDialog(std::uint32_t selectorId) {
    CShortcutDlg dialog(this);
    if (m_prompts->RunDialog(dialog) == kResultOk && dialog.Result()) {
        StoreButtonFunction(selectorId, *dialog.Result());
    }
}

void CMainWindow::RunFireKeyDialog(std::uint32_t selectorId) {
    CFireKeyDlg dialog(
        this, [this](QWidget* parent, const std::u16string& title, const std::u16string& text) {
            m_prompts->Notice(parent, title, text);
        });
    if (m_prompts->RunDialog(dialog) == kResultOk && dialog.Result()) {
        StoreButtonFunction(selectorId, *dialog.Result());
    }
}

void CMainWindow::RunMacroSelection(std::uint32_t selectorId) {
    // The dialog answers with the chosen-macro message before it ends.
    gm::RunMacroSelection(
        this, Library(), m_macroSelection, static_cast<std::intptr_t>(selectorId),
        [this](QWidget* parent, const std::u16string& title, const std::u16string& text) {
            m_prompts->Notice(parent, title, text);
        },
        [this](CDlgBase& dialog) { return m_prompts->RunDialog(dialog); });
}

void CMainWindow::RunMacroManager() {
    MacroManagerSeams seams;
    seams.showNotice = [this](QWidget* parent, const std::u16string& title,
                              const std::u16string& text) {
        m_prompts->Notice(parent, title, text);
    };
    seams.askQuestion = [this](QWidget* parent, const std::u16string& title,
                               const std::u16string& text) {
        return m_prompts->Ask(parent, title, text);
    };
    seams.runDialog = [this](CDlgBase& dialog) { return m_prompts->RunDialog(dialog); };
    seams.chooseFile = [this](QWidget* parent, const MacroFileRequest& request) {
        return m_prompts->ChooseMacroFile(parent, request);
    };
    CMacroManagerDlg manager(Library(), Store(), std::move(seams), this);
    m_prompts->RunDialog(manager);
    if (m_finished) {
        return;
    }
    const MacroManagerOutcome outcome = manager.Outcome();
    if (outcome.libraryWritten && !outcome.libraryEdited) {
        // What the manager wrote, as every later start will read it.
        ReadMacroLibraryFile(manager.LibraryFilePath(), Library());
    }
    // Edits the file did not take stay in memory rather than being thrown
    // away by reading it again.
    const auto& buttons = Store().CurrentProfile().Buttons;
    const bool macroButton = std::any_of(buttons.begin(), buttons.end(), [](const auto& button) {
        return button.KeyValue[0] == kMacroAssignedCode[0];
    });
    // Before the pass, so that it takes the edited macros into the buttons'
    // copies and uploads them now rather than with some later change.
    m_link->markMacroLibraryChanged();
    if (macroButton) {
        m_link->mark({.buttons = true});
        m_link->ApplySettings();
    }
    RefreshFromModel();
}

void CMainWindow::StoreChosenMacro(std::uint32_t selectorId) {
    const MacroItem* item = Library().ItemAt(m_macroSelection);
    if (item == nullptr || !item->holdsMacro()) {
        return;
    }
    // The slot and loop bytes follow when the settings are sent.
    StoreButtonFunction(selectorId,
                        ChosenFunction{Text(textid::MacroPrefix) + item->name, kMacroAssignedCode},
                        item->macro.get());
}

void CMainWindow::StoreButtonFunction(std::uint32_t comboId, const ChosenFunction& chosen,
                                      const MacroKey* macro) {
    const LeftButtonRuleOutcome outcome = gm::StoreButtonFunction(
        Store(), static_cast<int>(comboId), chosen.name, chosen.code, macro);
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
