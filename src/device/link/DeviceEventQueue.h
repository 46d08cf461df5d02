#pragma once

#include "device/link/InputEvent.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace gm::device {

// Hands decoded events from the reader threads to the user-interface
// thread, which alone touches the profile and the window.
class DeviceEventQueue {
public:
    // Called on the reader's thread after every push; the window uses it to
    // post itself a wake-up, the command-line tool to signal its loop.
    // Set it before the readers start.
    void SetNotifier(std::function<void()> notifier);

    void Push(const DeviceEvent& event);
    std::vector<DeviceEvent> TakeAll();

private:
    std::mutex m_mutex;
    std::deque<DeviceEvent> m_events;
    std::function<void()> m_notifier;
};

} // namespace gm::device
