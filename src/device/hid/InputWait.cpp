#include "device/hid/InputWait.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace gm::hid {

namespace {

void DrainWake(int wakeFd) {
    // Eight bytes empties an eventfd in one read; a pipe may hold several
    // wake-ups, and one Woken answers them all.
    std::uint64_t buffer[8];
    while (::read(wakeFd, buffer, sizeof buffer) > 0) {
    }
}

bool HungUp(int deviceFd) {
    pollfd fd{deviceFd, 0, 0}; // hang-ups and errors are reported unasked
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLERR)) != 0;
}

ReadResult Fail(HidError* error, HidError reason) {
    if (error) {
        *error = std::move(reason);
    }
    return ReadResult::Gone;
}

ReadResult Succeed(HidError* error, ReadResult result) {
    if (error) {
        *error = {};
    }
    return result;
}

} // namespace

HidError DeviceCallError(int deviceFd, int errnoValue, std::string operation) {
    HidErrorKind kind = HidErrorKindOfErrno(errnoValue);
    if (kind != HidErrorKind::PermissionDenied && HungUp(deviceFd)) {
        kind = HidErrorKind::Gone;
    } else if (kind == HidErrorKind::None) {
        kind = HidErrorKind::Other; // failed all the same
    }
    return {kind, errnoValue, std::move(operation)};
}

ReadResult ReadInputReport(int deviceFd, int wakeFd, std::vector<std::uint8_t>& report,
                           std::size_t maxLength, HidError* error) {
    for (;;) {
        pollfd fds[2] = {{deviceFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            const int failure = errno;
            if (failure == EINTR) {
                continue;
            }
            return Fail(error, DeviceCallError(deviceFd, failure, "read"));
        }
        // A wake-up wins over pending data: shutdown must not wait for the
        // user to stop moving the mouse.
        if (fds[1].revents & POLLIN) {
            DrainWake(wakeFd);
            return Succeed(error, ReadResult::Woken);
        }
        // Our own wake-up descriptor broke: nothing the device did.
        if (fds[1].revents & (POLLERR | POLLNVAL)) {
            return Fail(error, {HidErrorKind::Other, EBADF, "read"});
        }
        if (fds[0].revents & POLLIN) {
            report.resize(maxLength);
            const ssize_t n = ::read(deviceFd, report.data(), report.size());
            if (n > 0) {
                report.resize(static_cast<std::size_t>(n));
                return Succeed(error, ReadResult::Report);
            }
            const int failure = n < 0 ? errno : 0;
            if (failure == EAGAIN || failure == EWOULDBLOCK || failure == EINTR) {
                continue;
            }
            // The end of the stream is a removed node; a read error may be one.
            if (n == 0) {
                return Fail(error, {HidErrorKind::Gone, 0, "read"});
            }
            return Fail(error, DeviceCallError(deviceFd, failure, "read"));
        }
        if (fds[0].revents & POLLNVAL) {
            return Fail(error, {HidErrorKind::Other, EBADF, "read"});
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            return Fail(error, {HidErrorKind::Gone, 0, "read"});
        }
    }
}

void SignalWake(int wakeWriteFd) {
    const std::uint64_t one = 1;
    // A full pipe or a saturated eventfd already holds a wake-up.
    [[maybe_unused]] const auto written = ::write(wakeWriteFd, &one, sizeof one);
}

} // namespace gm::hid
