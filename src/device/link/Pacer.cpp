/*
 * Serves a protocol wait in one of two ways: blocking on a condition variable until the time is up
 * or an interrupt flag is set, or merely logging the duration under a mutex.
 */
#include "device/link/Pacer.h"

namespace gm::device {

void SleepingPacer::Wait(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // The predicate is tested before blocking and after each wakeup, so an earlier Interrupt ends
    // this wait at once and a spurious wakeup does not.
    m_woken.wait_for(lock, duration, [this] { return m_interrupted; });
}

void SleepingPacer::Interrupt() {
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_woken.notify_all();
}

void RecordingPacer::Wait(std::chrono::milliseconds duration) {
    std::lock_guard lock(m_mutex);
    m_waits.push_back(duration);
}

std::vector<std::chrono::milliseconds> RecordingPacer::Waits() const {
    std::lock_guard lock(m_mutex);
    return m_waits;
}

std::chrono::milliseconds RecordingPacer::Total() const {
    std::lock_guard lock(m_mutex);
    std::chrono::milliseconds sum{0};
    for (auto wait : m_waits) {
        sum += wait;
    }
    return sum;
}

void RecordingPacer::Clear() {
    std::lock_guard lock(m_mutex);
    m_waits.clear();
}

} // namespace gm::device
