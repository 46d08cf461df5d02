// The window's own actions that open something: the factory reset, the
// macro library's window, and the desktop's tools.

#include "app/MainWindow.h"
#include "app/WindowPlatform.h"
#include "app/WindowText.h"
#include "base/TextIds.h"
#include "macro/MacroLibraryFile.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/AssignButtonFunction.h"
#include "settings/Language.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileList.h"

#include <algorithm>
#include <utility>

namespace gm {

void CMainWindow::FactoryResetFromOutside(std::function<void(const device::ResetResult&)> done) {
    if (m_outsideReset) {
        // One at a time: the link answers only the reset it was sent.
        device::ResetResult busy;
        busy.failure = "a reset is already waiting for the mouse";
        done(busy);
        return;
    }
    m_outsideReset = std::move(done);
    m_link->SendFactoryReset();
}

void CMainWindow::FactoryReset() {
    if (!m_prompts->ConfirmFactoryReset(this)) {
        return;
    }
    // The profile follows once the mouse has taken the command.
    m_link->SendFactoryReset();
}

void CMainWindow::FinishFactoryReset() {
    const device::ResetResult& reset = m_link->LastReset();
    const auto outside = std::exchange(m_outsideReset, nullptr);
    if (outside) {
        outside(reset);
    }
    if (!reset.delivered) {
        if (outside) {
            // The program that asked has been told.
            return;
        }
        // Nothing changed on the mouse, so nothing changes here either.
        std::u16string text = u"The mouse was not reset, and the profile was left as it is: ";
        if (reset.noMouse) {
            text += u"no mouse is connected.";
        } else if (reset.failure.empty()) {
            text += u"the mouse did not take the command.";
        } else {
            text += Utf16(reset.failure) + u'.';
        }
        m_prompts->Notice(this, Text(textid::Attention), text);
        return;
    }
    SettingsStore& store = Store();
    const int index = GetCurrentProfile(store.AppConfig);
    ResetProfileToDefaults(store.CurrentProfile(), index, store.SensorId);
    if (!m_savingDisabled) {
        std::string error;
        if (!WriteProfileFile(store.CurrentProfile(),
                              ProfileSlotPath(store.AppConfig, static_cast<std::size_t>(index)),
                              &error)) {
            SaveFailed(error);
        }
    }
    // The mouse holds its factory settings, which the defaults describe.
    m_link->SyncShadowsToProfile();
    RefreshFromModel();
    RepaintAll();
    SetPollCounter(0);
    m_prompts->Progress(this, Text(textid::Sending));
}

void CMainWindow::RunMacroManager() {
    CMacroManagerDlg manager(Library(), Store(), m_prompts->MacroSeams(), this);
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
    m_link->MarkMacroLibraryChanged();
    if (macroButton) {
        m_link->Mark({.buttons = true});
        m_link->ApplySettings();
    }
    RefreshFromModel();
}

void CMainWindow::OpenDesktopTool(bool (CWindowPlatform::*open)(), const char16_t* failure) {
    if (m_platform == nullptr || !(m_platform->*open)()) {
        m_prompts->Notice(this, Text(textid::Attention), failure);
    }
}

} // namespace gm
