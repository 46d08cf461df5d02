// Numbered window messages and window timers of a skinned dialog.

#include "DlgBase.h"

#include <QMetaObject>
#include <QTimerEvent>

namespace gm {

// Runs the handler before returning and hands back its result, unlike PostMessage.
std::intptr_t CDlgBase::SendMessage(std::uint32_t message, std::intptr_t first,
                                    std::intptr_t second) {
    return OnMessage(message, first, second);
}

// The handler runs later from the event loop and its result is dropped. With the dialog as context
// object, Qt discards the call if the dialog is destroyed first.
void CDlgBase::PostMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second) {
    QMetaObject::invokeMethod(
        this, [this, message, first, second] { OnMessage(message, first, second); },
        Qt::QueuedConnection);
}

std::intptr_t CDlgBase::OnMessage(std::uint32_t message, std::intptr_t, std::intptr_t) {
    if (message == msg::Close) {
        close();
    }
    return 0;
}

void CDlgBase::SetTimer(int id, int intervalMs) {
    // The first use of an id creates its entry; starting a running timer again replaces its
    // interval.
    m_timers[id].start(intervalMs, this);
}

void CDlgBase::KillTimer(int id) {
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        it->second.stop();
        m_timers.erase(it);
    }
}

bool CDlgBase::IsTimerActive(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.isActive();
}

void CDlgBase::OnTimer(int) {}

void CDlgBase::timerEvent(QTimerEvent* event) {
    // The hover timer is separate from the numbered ones and is stopped here, so it fires once per
    // pause.
    if (event->timerId() == m_hoverTimer.timerId()) {
        m_hoverTimer.stop();
        HandleMouseHover(m_hoverPoint);
        return;
    }
    for (auto& [id, timer] : m_timers) {
        if (timer.timerId() == event->timerId()) {
            const int timerId = id; // the handler may stop or restart it
            OnTimer(timerId);
            // The handler may have erased this entry through KillTimer, so the loop must not go
            // on.
            return;
        }
    }
    QDialog::timerEvent(event);
}

} // namespace gm
