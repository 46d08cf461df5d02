#include "keyhook/KeyboardHook.h"

#include "keyhook/LayoutKeyNames.h"
#include "keys/EvdevKeys.h"
#include "skin/DlgBase.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace gm {

bool DesktopKeepsSomeKeys(QStringView platformName, QStringView waylandDisplay,
                          QStringView sessionType) {
    // "wayland", "wayland-egl" and the other Wayland plugins.
    return platformName.startsWith(u"wayland") || !waylandDisplay.isEmpty() ||
           sessionType == u"wayland";
}

bool DesktopKeepsSomeKeys() {
    return DesktopKeepsSomeKeys(QGuiApplication::platformName(),
                                qEnvironmentVariable("WAYLAND_DISPLAY"),
                                qEnvironmentVariable("XDG_SESSION_TYPE"));
}

CKeyboardHook::CKeyboardHook() {
    m_clock.start();
    m_releaseWait.setSingleShot(true);
    connect(&m_releaseWait, &QTimer::timeout, this, [this] { FlushPendingRelease(); });
}

CKeyboardHook::~CKeyboardHook() {
    StopHook();
}

int CKeyboardHook::StartHook(CDlgBase* window) {
    if (window == nullptr) {
        return 0;
    }
    if (m_window == window) {
        return 1;
    }
    StopHook();
    // The user may have switched layouts since keys were last named.
    ReadLayoutKeyNamesFromWindowSystem();
    m_window = window;
    window->installEventFilter(this);
    TakeKeyboard();
    return 1;
}

int CKeyboardHook::StopHook() {
    // A release held back to tell a repeat apart is the user's all the
    // same: a recording stopped right after it must not keep the key down.
    m_releaseWait.stop();
    FlushPendingRelease();
    if (CDlgBase* window = m_window.data(); window != nullptr) {
        window->removeEventFilter(this);
        if (m_grabbing && QWidget::keyboardGrabber() == window) {
            window->releaseKeyboard();
        }
    }
    m_grabbing = false;
    m_window = nullptr;
    m_releaseWait.stop();
    m_keys.Reset();
    return 1;
}

void CKeyboardHook::TakeKeyboard() {
    // Grabbing again is fine: a window system grab asked for before the
    // window was mapped may have failed, and activation is the moment to
    // retry it.
    if (m_window != nullptr && m_window->isVisible()) {
        m_window->grabKeyboard();
        m_grabbing = true;
    }
}

void CKeyboardHook::LoseKeyboard() {
    if (m_grabbing && QWidget::keyboardGrabber() == m_window.data()) {
        // Another window of ours (a notice) must get its keys again.
        m_window->releaseKeyboard();
    }
    m_grabbing = false;
    m_releaseWait.stop();
    for (const HookKeyMessage& release :
         m_keys.ReleaseAll(static_cast<std::uint64_t>(m_clock.elapsed()))) {
        if (!Deliver(release)) {
            return;
        }
    }
}

void CKeyboardHook::FlushPendingRelease() {
    if (const std::optional<HookKeyMessage> release = m_keys.FlushPendingRelease()) {
        Deliver(*release);
    }
}

bool CKeyboardHook::Deliver(const HookKeyMessage& message) {
    CDlgBase* window = m_window.data();
    if (window == nullptr) {
        return false;
    }
    window->SendMessage(kMessageKeyboardHook, message.virtualKey,
                        static_cast<std::intptr_t>(message.lParam));
    return m_window.data() == window;
}

bool CKeyboardHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window.data() || m_window == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!m_grabbing) {
            // Queued before the keyboard went: its release would never come.
            return true;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The name shown for the key follows the layout the user types with.
        LearnLayoutKeyName(*key);
        HookKeyEvent facts;
        facts.virtualKey = VirtualKeyFromNativeScanCode(key->nativeScanCode());
        facts.release = event->type() == QEvent::KeyRelease;
        facts.autoRepeat = key->isAutoRepeat();
        facts.timestampMs = key->timestamp();
        facts.receivedMs = static_cast<std::uint64_t>(m_clock.elapsed());
        for (const HookKeyMessage& message : m_keys.OnKey(facts)) {
            if (!Deliver(message)) {
                return true;
            }
        }
        if (m_keys.HasPendingRelease()) {
            m_releaseWait.start(kRepeatPairWaitMs);
        } else {
            m_releaseWait.stop();
        }
        return true; // the dialog itself never acts on a key while hooked
    }
    case QEvent::ShortcutOverride:
        // Ask for the key as a key event, so no shortcut takes it away.
        event->accept();
        return true;
    case QEvent::Show:
    case QEvent::WindowActivate:
        TakeKeyboard();
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        LoseKeyboard();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gm
