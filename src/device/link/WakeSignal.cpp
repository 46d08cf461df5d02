/*
 * Keeps the pending signals in the counter of a nonblocking eventfd, so threads meet in the kernel
 * and no lock is needed here.
 */
#include "device/link/WakeSignal.h"

#include "device/hid/InputWait.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace gm::device {

WakeSignal::WakeSignal() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void WakeSignal::Signal() {
    hid::SignalWake(m_fd);
}

void WakeSignal::Clear() {
    std::uint64_t count = 0;
    // One read takes the whole counter and zeroes it. With nothing pending it fails with EAGAIN,
    // which ends the loop.
    while (::read(m_fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

bool WakeSignal::WaitFor(int timeoutMs) const {
    pollfd entry{m_fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace gm::device
