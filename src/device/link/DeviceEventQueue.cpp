/*
 * Collects events under a mutex until TakeAll empties the queue in arrival order.
 */
#include "device/link/DeviceEventQueue.h"

namespace gm::device {

void DeviceEventQueue::SetNotifier(std::function<void()> notifier) {
    std::lock_guard lock(m_mutex);
    m_notifier = std::move(notifier);
}

void DeviceEventQueue::Push(const DeviceEvent& event) {
    std::function<void()> notifier;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
        notifier = m_notifier;
    }
    // Called on a copy after the lock is released, so a notifier may call back into the queue
    // without a deadlock.
    if (notifier) {
        notifier();
    }
}

std::vector<DeviceEvent> DeviceEventQueue::TakeAll() {
    std::lock_guard lock(m_mutex);
    std::vector<DeviceEvent> taken(m_events.begin(), m_events.end());
    m_events.clear();
    return taken;
}

} // namespace gm::device
