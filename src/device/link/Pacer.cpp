#include "device/link/Pacer.h"

#include <thread>

namespace gm::device {

void SleepingPacer::wait(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

std::chrono::milliseconds RecordingPacer::total() const {
    std::chrono::milliseconds sum{0};
    for (auto wait : waits_) {
        sum += wait;
    }
    return sum;
}

} // namespace gm::device
