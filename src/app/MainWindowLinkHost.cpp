// The device link's side of the window: the descriptor's handler, the
// link's callbacks, and saving what a pass (or any change) leaves in the model.

#include "app/MainWindow.h"
#include "app/WindowText.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"

#include <QSocketNotifier>
#include <cstdio>

namespace gm {

// ---- Saving ---------------------------------------------------------------------------

void CMainWindow::SaveNow() {
    KillTimer(kTimerDeferredSave);
    if (m_savingDisabled || !m_data) {
        return;
    }
    std::string configError;
    std::string profileError;
    if (SaveSettingsFiles(Store(), &configError, &profileError)) {
        m_deferredSavePending = false;
        m_reportedSaveFailure.clear();
        return;
    }
    SaveFailed(configError + (configError.empty() || profileError.empty() ? "" : "\n") +
               profileError);
}

void CMainWindow::SaveFailed(const std::string& reasons) {
    // Kept pending: the retry, the next change or the end of the program
    // tries again.
    m_deferredSavePending = true;
    if (!m_exited && !m_finished) {
        SetTimer(kTimerDeferredSave, kSaveRetryMs);
    }
    if (m_finished || reasons == m_reportedSaveFailure) {
        return;
    }
    m_reportedSaveFailure = reasons;
    if (m_exited && m_exitCause == ExitCause::Signal) {
        // Nobody may be there to answer a notice (the session is ending):
        // stderr reaches the journal or the session's log.
        std::fprintf(stderr, "gaming-mouse: the settings could not be saved:\n%s\n",
                     reasons.c_str());
        return;
    }
    m_prompts->Notice(this, Text(textid::Attention),
                      u"The settings could not be saved (they are tried again in a few seconds "
                      u"and with the next change):\n" +
                          Utf16(reasons));
}

// ---- Device link -------------------------------------------------------------------

void CMainWindow::ProcessDeviceNotifications() {
    if (m_link && !m_finished) {
        m_link->ProcessNotifications();
        NotifyStateObserver();
    }
}

void CMainWindow::ShowWindowInFront() {
    ShowInFront();
}

void CMainWindow::MinimiseWindow() {
    showMinimized();
}

void CMainWindow::HideAfterMouseGone() {
    hide();
}

void CMainWindow::ShowProgressNotice() {
    // Not inside the link's callback: the notice runs its own event loop.
    PostMessage(kMsgRunProgress, 0, 0);
}

void CMainWindow::SetPollCounter(int seconds) {
    m_pollCounter = seconds;
    ScheduleStatusPoll(true);
}

void CMainWindow::StartStatusPollTimer() {
    m_pollRunning = true;
    ScheduleStatusPoll(true);
}

void CMainWindow::StartApplyTimer() {
    SetTimer(kTimerApply, kApplyDelayMs);
}

void CMainWindow::SaveSettings() {
    // Not inside the link's callback: a failure shows a modal notice.
    PostMessage(kMsgSave, 0, 0);
}

void CMainWindow::FactoryResetFinished() {
    PostMessage(kMsgResetFinished, 0, 0);
}

void CMainWindow::StatusQueryFinished() {
    if (!m_handOverWaitsForStatus) {
        return;
    }
    m_handOverWaitsForStatus = false;
    // A second start always brings something to the front: the window, or
    // the reason it cannot come.
    if (!WindowActive() && !m_exited) {
        ShowWhyInactive();
    }
}

void CMainWindow::SensorTableChanged() {
    ShowSensorDependentControls();
    RefreshFromModel();
    RepaintAll();
    // The files the change wrote are checked once the link has its result.
    PostMessage(kMsgSensorChanged, 0, 0);
}

void CMainWindow::CloseDialogsAndQuit() {
    PostMessage(kMsgExit, 0, 0);
}

} // namespace gm
