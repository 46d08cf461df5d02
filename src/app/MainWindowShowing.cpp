// Showing and hiding the main window (the tray, the task bar, a window that
// may not be used yet), handing over to a second start, and ending.

#include "app/ConnectionNotice.h"
#include "app/MainWindow.h"
#include "app/WindowPlatform.h"
#include "base/TextIds.h"
#include "pages/NoticeDialogs.h"
#include "settings/Language.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinImages.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace gm {

// ---- Showing and hiding ------------------------------------------------------------

bool CMainWindow::HiddenFromView() const {
    return !isVisible() || isMinimized();
}

void CMainWindow::ShowInFront() {
    // Wayland lets no client restore its minimised window or raise itself,
    // and does not even tell it that it is minimised: a window shown anew
    // is what comes up in front there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && isVisible() &&
        !isActiveWindow()) {
        hide();
    }
    showNormal();
    raise();
    activateWindow();
}

void CMainWindow::HideWindow() {
    if (m_platform != nullptr && m_platform->TrayAvailable()) {
        hide();
    } else {
        showMinimized();
    }
}

void CMainWindow::PutAwayWhileInactive() {
    if (m_platform != nullptr && m_platform->TrayAvailable()) {
        hide();
    } else if (!isMinimized()) {
        // Without a tray a hidden window would leave a process nobody can
        // see or reach: it waits in the task bar instead.
        showMinimized();
    }
}

// Whatever brought the window up while it may not be used, it goes again
// shortly after. Hooked to every way a window comes into view, so nothing
// has to look every 100 ms.
void CMainWindow::KeepHiddenWhileInactive() {
    if (!WindowActive() && isVisible() && !isMinimized()) {
        SetTimer(kTimerHideInactive, kHideDelayMs);
    }
}

void CMainWindow::showEvent(QShowEvent* event) {
    CDlgBase::showEvent(event);
    KeepHiddenWhileInactive();
    ScheduleStatusPoll(false);
}

void CMainWindow::hideEvent(QHideEvent* event) {
    CDlgBase::hideEvent(event);
    ScheduleStatusPoll(false);
    // Once the hide has been handled: a show in the same pass keeps it all.
    QTimer::singleShot(0, this, [this] { ReleaseWhileHidden(); });
}

void CMainWindow::ReleaseWhileHidden() {
    if (!HiddenFromView() || m_finished) {
        return;
    }
    if (!m_paintedOnce) {
        // Minimised at start until the mouse reports in, which it usually
        // does a moment later: letting go now would decode the pictures twice
        // on the way to the first one on screen. Still hidden a while later,
        // the window lets go all the same.
        if (!m_releaseAfterStartPending) {
            m_releaseAfterStartPending = true;
            QTimer::singleShot(kReleaseAfterStartMs, this, [this] {
                m_paintedOnce = true;
                ReleaseWhileHidden();
            });
        }
        return;
    }
    // Hidden in the tray or minimised, the window may stay so for days: the
    // pictures are read again when it is shown.
    ReleaseFrameImages();
    TrimSkinImageCache();
    ReleaseDecodedSkinImages();
    if (isVisible()) {
        // Minimised: the task bar keeps the native window.
#ifdef __GLIBC__
        ::malloc_trim(0);
#endif
        return;
    }
    // Qt keeps the backing store of a hidden window until its native window
    // goes; showing creates both again. Not while a window of ours on top of
    // it is open, which would go with it.
    const auto children = findChildren<QWidget*>();
    const bool childOpen = std::any_of(children.begin(), children.end(), [](const QWidget* w) {
        return w->isWindow() && w->isVisible();
    });
    if (!childOpen && testAttribute(Qt::WA_WState_Created)) {
        destroy();
    }
#ifdef __GLIBC__
    // Freed blocks stay with the process until told otherwise.
    ::malloc_trim(0);
#endif
}

void CMainWindow::changeEvent(QEvent* event) {
    CDlgBase::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (!isMinimized() && !WindowActive() && isVisible() && !m_finished) {
            // Restored from the task bar while it may not be used: the user
            // asks for the window, as a second start would.
            KeepHiddenWhileInactive();
            HandOver();
        }
        if (isMinimized() && !m_finished) {
            QTimer::singleShot(0, this, [this] { ReleaseWhileHidden(); });
        }
        ScheduleStatusPoll(false);
    }
}

void CMainWindow::closeEvent(QCloseEvent* event) {
    if (m_exited) {
        // Already ending: nothing may hold the end up.
        event->accept();
        return;
    }
    // The desktop's close request ends the program as the close button does.
    event->ignore();
    ExitProgram();
}

void CMainWindow::HandOver() {
    if (!m_link || m_exited) {
        return;
    }
    if (WindowActive() && m_link->PresenceFlag()) {
        ShowInFront();
        return;
    }
    // The answer shows the window when the mouse reports its presence;
    // otherwise the user is told why it stays away.
    m_handOverWaitsForStatus = true;
    m_link->QueryStatus();
}

void CMainWindow::ShowWhyInactive() {
    ShowModelessNotice(Text(textid::Attention),
                       InactiveWindowText(m_link->Connection(), m_link->PresenceFlag()));
}

// ---- Ending ---------------------------------------------------------------------------

void CMainWindow::ExitProgram(ExitCause cause) {
    if (m_exited) {
        if (cause == ExitCause::Signal && m_exitCause != ExitCause::Signal) {
            // The user's end waits on a notice of the final save: the signal
            // does not wait for anybody, and the end goes on at once.
            m_exitCause = ExitCause::Signal;
            CloseSecondaryWindows();
        }
        return;
    }
    m_exited = true;
    m_exitCause = cause;
    CloseSecondaryWindows();
    hide();
    // Everything the model holds, whether or not a pass has taken it to the
    // mouse yet; while a failure can still be shown to the user.
    SaveNow();
    FinishRun();
    if (m_onExit) {
        m_onExit();
    }
}

void CMainWindow::CloseSecondaryWindows() {
    for (QWidget* dialog : OpenDialogs()) {
        if (dialog != nullptr) {
            dialog->close();
        }
    }
    for (const auto& notice : m_notices) {
        notice->close();
    }
    if (COSDDialog* osd = m_osd.Window()) {
        osd->close();
    }
}

void CMainWindow::FinishRun() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    for (int id :
         {kTimerLeftButtonNotice, kTimerApply, kTimerHideInactive, kTimerOsdCountdown,
          kTimerProfileOperation, kTimerDeferredSave, kTimerConnectionNotice, kTimerStatusPoll}) {
        KillTimer(id);
    }
    for (int slot = 0; slot < mainid::ColourSlotCount; ++slot) {
        KillTimer(kFirstColourSlotTimer + slot);
    }
    m_buttons.ReleasePopups();
    SaveNow();
    // Closes the handles: nothing is sent after this.
    m_notifier.reset();
    if (m_link) {
        m_link->Shutdown();
    }
}

} // namespace gm
