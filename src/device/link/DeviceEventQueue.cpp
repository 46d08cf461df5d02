#include "device/link/DeviceEventQueue.h"

namespace gm::device {

void DeviceEventQueue::setNotifier(std::function<void()> notifier) {
    std::lock_guard lock(mutex_);
    notifier_ = std::move(notifier);
}

void DeviceEventQueue::push(const DeviceEvent& event) {
    std::function<void()> notifier;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        notifier = notifier_;
    }
    if (notifier) {
        notifier();
    }
}

std::vector<DeviceEvent> DeviceEventQueue::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<DeviceEvent> taken(events_.begin(), events_.end());
    events_.clear();
    return taken;
}

} // namespace gm::device
