#include "device/link/Pacer.h"

namespace gm::device {

void SleepingPacer::wait(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, duration, [this] { return interrupted_; });
}

void SleepingPacer::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    woken_.notify_all();
}

void RecordingPacer::wait(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    waits_.push_back(duration);
}

std::vector<std::chrono::milliseconds> RecordingPacer::waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

std::chrono::milliseconds RecordingPacer::total() const {
    std::lock_guard lock(mutex_);
    std::chrono::milliseconds sum{0};
    for (auto wait : waits_) {
        sum += wait;
    }
    return sum;
}

void RecordingPacer::clear() {
    std::lock_guard lock(mutex_);
    waits_.clear();
}

} // namespace gm::device
