#pragma once

#include "keys/HookKeyState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace gm {

class CDlgBase;

// Whether the desktop keeps some keys for itself (the Windows key, Print,
// Alt+Tab), so that no program can capture them: true in a Wayland session,
// where a client only ever sees the keys the compositor passes on, and that
// holds for a program on the session's X server too.
bool DesktopKeepsSomeKeys();
// The same from the Qt platform name, WAYLAND_DISPLAY and XDG_SESSION_TYPE.
bool DesktopKeepsSomeKeys(QStringView platformName, QStringView waylandDisplay,
                          QStringView sessionType);

// Reports every key press and release to one dialog as the message
// kMessageKeyboardHook (wParam the virtual-key code, lParam the time and the
// release flag), sent on the interface thread.
//
// While started, the dialog takes the keyboard whenever it is shown or
// activated, so keys the dialog or the desktop would act on (Enter, Escape, Tab,
// and on X11 also Alt+Tab) are captured; the hook consumes every key event
// the dialog receives. A key is named by its position (the evdev code behind
// the native scan code), repeats are dropped, and keys still held when the
// dialog loses the keyboard are reported released at that moment. The hook
// is stopped (or destroyed) before its dialog is: it calls into the dialog.
class CKeyboardHook : public QObject {
public:
    // How long a release waits for the press that would make it an X11
    // repeat; the pair is sent together, so this only covers delivery.
    static constexpr int kRepeatPairWaitMs = 40;

    CKeyboardHook();
    ~CKeyboardHook() override;
    CKeyboardHook(const CKeyboardHook&) = delete;
    CKeyboardHook& operator=(const CKeyboardHook&) = delete;

    // Starts reporting to `window` (a started hook moves over to it); 0 when
    // there is no window.
    int StartHook(CDlgBase* window);
    // Stops reporting and gives the keyboard back. A release still held back
    // is reported first; keys still held are forgotten without a report.
    // Harmless when not started.
    int StopHook();

    bool IsStarted() const { return !m_window.isNull(); }
    // Whether the dialog holds the keyboard right now.
    bool HasKeyboard() const { return m_grabbing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeKeyboard();
    void LoseKeyboard();
    // False when the handler stopped the hook or moved it elsewhere.
    bool Deliver(const HookKeyMessage& message);
    void FlushPendingRelease();

    QPointer<CDlgBase> m_window;
    HookKeyState m_keys;
    QElapsedTimer m_clock;
    QTimer m_releaseWait;
    bool m_grabbing = false;
};

} // namespace gm
