#include "app/platform/X11FocusWatcher.h"

#include "app/platform/X11ProgramFocus.h"

#include <QSocketNotifier>

namespace gm {

CX11FocusWatcher::CX11FocusWatcher(std::string display, QObject* parent)
    : QObject(parent), m_display(std::move(display)) {}

CX11FocusWatcher::~CX11FocusWatcher() = default;

bool CX11FocusWatcher::Connect(std::string* why) {
    if (m_x11 && !m_x11->Broken()) {
        return true;
    }
    Disconnect();
    m_x11 = X11ProgramFocus::Open(m_display.empty() ? nullptr : m_display.c_str(), why);
    if (!m_x11) {
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_x11->Fd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    return true;
}

void CX11FocusWatcher::Disconnect() {
    m_notifier.reset();
    m_x11.reset();
    m_lastPid = -1;
}

bool CX11FocusWatcher::Watch(std::function<void(int pid)> observer, std::string* why) {
    m_observer = std::move(observer);
    if (!m_observer) {
        // Nothing to tell: the connection goes, so root window changes no
        // longer wake the program.
        if (!m_picked) {
            Disconnect();
        }
        return true;
    }
    if (!Connect(why)) {
        m_observer = nullptr;
        return false;
    }
    m_lastPid = m_x11->ActivePid();
    // Events that came in with the answer would otherwise wait for the next wake.
    OnReadable();
    m_observer(m_lastPid);
    return true;
}

bool CX11FocusWatcher::PickWindow(std::function<void(int pid)> picked) {
    std::string why;
    if (!Connect(&why) || !m_x11->StartPicking()) {
        return false;
    }
    m_picked = std::move(picked);
    return true;
}

void CX11FocusWatcher::CancelPick() {
    if (m_x11) {
        m_x11->StopPicking();
    }
    m_picked = nullptr;
    if (!m_observer) {
        Disconnect();
    }
}

void CX11FocusWatcher::OnReadable() {
    if (!m_x11) {
        return;
    }
    // Asking for the active window's process reads the socket too, and
    // events read then sit in the connection's queue: go on until none is left.
    for (;;) {
        const X11ProgramFocus::Events events = m_x11->ReadEvents();
        if (!events.any) {
            break;
        }
        if (events.picked && m_picked) {
            auto picked = std::move(m_picked);
            m_picked = nullptr;
            picked(*events.picked);
            if (!m_x11) {
                return;
            }
        }
        if (events.activeChanged && m_observer) {
            const int pid = m_x11->ActivePid();
            if (pid != m_lastPid) {
                m_lastPid = pid;
                m_observer(pid);
                if (!m_x11) {
                    return;
                }
            }
        }
    }
    if (m_x11->Broken()) {
        // The X server ended (the session with it): stay quiet from now on.
        if (m_picked) {
            auto picked = std::move(m_picked);
            m_picked = nullptr;
            picked(-1);
        }
        Disconnect();
    }
}

} // namespace gm
