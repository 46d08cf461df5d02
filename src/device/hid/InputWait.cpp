#include "device/hid/InputWait.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace gm::hid {

namespace {

void DrainWake(int wakeFd) {
    // Eight bytes empties an eventfd in one read; a pipe may hold several
    // wake-ups, and one Woken answers them all.
    std::uint64_t buffer[8];
    while (::read(wakeFd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

ReadResult ReadInputReport(int deviceFd, int wakeFd, std::vector<std::uint8_t>& report,
                           std::size_t maxLength) {
    for (;;) {
        pollfd fds[2] = {{deviceFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::Gone;
        }
        // A wake-up wins over pending data: shutdown must not wait for the
        // user to stop moving the mouse.
        if (fds[1].revents & POLLIN) {
            DrainWake(wakeFd);
            return ReadResult::Woken;
        }
        if (fds[1].revents & (POLLERR | POLLNVAL))
            return ReadResult::Gone;
        if (fds[0].revents & POLLIN) {
            report.resize(maxLength);
            const ssize_t n = ::read(deviceFd, report.data(), report.size());
            if (n > 0) {
                report.resize(static_cast<std::size_t>(n));
                return ReadResult::Report;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            // 0 bytes or ENODEV/EIO: the node is gone.
            return ReadResult::Gone;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            return ReadResult::Gone;
    }
}

void SignalWake(int wakeWriteFd) {
    const std::uint64_t one = 1;
    // A full pipe or a saturated eventfd already holds a wake-up.
    [[maybe_unused]] const auto written = ::write(wakeWriteFd, &one, sizeof one);
}

} // namespace gm::hid
