// Recording a macro from the keyboard: the hook reports every key press and
// release, and each one is appended to the current macro, optionally with
// the pause since the previous one.

#include "base/TextIds.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/ScrollBar.h"

#include <QLineEdit>
#include <algorithm>

namespace gm {

namespace {

// The mouse keeps at most 12 bits of the pause after an event.
constexpr std::uint32_t kLongestRecordedPause = 4095;

} // namespace

void CMacroManagerDlg::ToggleRecording() {
    if (m_record->IsChecked()) {
        StartRecording();
    } else {
        StopRecording();
    }
}

void CMacroManagerDlg::StartRecording() {
    if (m_current == nullptr) {
        m_record->SetChecked(false);
        RepaintRect(m_record->GetBounds());
        Notice(textid::ChooseAMacro);
        return;
    }
    m_hook.StartHook(this);
    m_recording = true;
    m_lastKey = 0;
    m_lastTimeWord = 0;
    // A recording replaces what the macro held; its loop settings stay.
    m_current->actionCount = 0;
    m_current->commandActionCount = 0;
    MarkEdited();
    m_actions->SetSelectedRow(-1);
    m_actions->SetFirstRow(0);
    UpdateScrollBars();
    LockForRecording(true);
    RepaintAll();
}

void CMacroManagerDlg::StopRecording() {
    m_hook.StopHook();
    m_recording = false;
    LockForRecording(false);
    RepaintAll();
    WriteLibrary();
}

void CMacroManagerDlg::StopRecordingBecauseFull() {
    // The hook stops before the notice: the notice needs the keyboard, and
    // keys typed at it must not reach the full macro.
    m_hook.StopHook();
    m_recording = false;
    LockForRecording(false);
    m_record->SetChecked(false);
    RepaintAll();
    Notice(textid::RecordingMacroFull);
    WriteLibrary();
}

void CMacroManagerDlg::EndRecordingQuietly() {
    m_hook.StopHook();
    if (!m_recording) {
        return;
    }
    m_recording = false;
    LockForRecording(false);
    if (m_record != nullptr) {
        m_record->SetChecked(false);
    }
}

void CMacroManagerDlg::LockForRecording(bool locked) {
    for (int list = 1; list <= kControlListCount; ++list) {
        for (const auto& control : ControlList(list)) {
            if (control->Id() != macroid::Record && control->Id() != macroid::InsertSelector) {
                control->SetLocked(locked);
            }
        }
    }
    if (m_loopEdit == nullptr) {
        return;
    }
    m_loopEdit->setReadOnly(locked);
    if (locked) {
        m_loopEdit->clearFocus();
    } else {
        m_loopEdit->setFocus();
    }
}

void CMacroManagerDlg::RecordKey(std::uintptr_t wParam, std::uint32_t lParam) {
    const auto key = static_cast<std::uint8_t>(wParam & 0xFF);
    if (!m_recording || key <= 7 || m_current == nullptr) {
        return;
    }
    const bool release = HookEventIsRelease(lParam);
    // The same key in the same direction again: a repeat of a held key.
    if (key == m_lastKey && release == HookEventIsRelease(m_lastTimeWord)) {
        return;
    }
    MacroKey& macro = *m_current;
    const MacroAction action = MakeKeyAction(key, release);
    if (macro.actionCount == 0) {
        ++macro.commandActionCount;
        macro.InsertAction(macro.UsedActionCount(), action);
    } else if (macro.commandActionCount >= kMacroEventCapacity) {
        StopRecordingBecauseFull();
        return;
    } else {
        ++macro.commandActionCount;
        if (m_pauseBox->IsChecked()) {
            // The hook's clock wraps at 2^31 ms; the difference wraps with it.
            const std::uint32_t since =
                (HookEventTime(lParam) - HookEventTime(m_lastTimeWord)) & kHookTimeMask;
            macro.InsertAction(macro.UsedActionCount(),
                               MakePauseAction(std::min(since, kLongestRecordedPause)));
        }
        macro.InsertAction(macro.UsedActionCount(), action);
    }
    m_lastKey = key;
    m_lastTimeWord = lParam;
    MarkEdited();
    ScrollActionsToEnd();
    RepaintRect(m_actions->GetBounds());
    RepaintRect(m_actionScroll->GetBounds());
}

} // namespace gm
