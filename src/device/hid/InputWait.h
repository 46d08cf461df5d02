#pragma once

#include "device/hid/HidAccess.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gm::hid {

// Blocks until the device descriptor has a report, the wake-up descriptor
// (an eventfd or the read end of a pipe) becomes readable, or the device
// hangs up. The device descriptor must be non-blocking, so a readiness that
// vanishes before the read only sends us back to poll. A wake-up is consumed
// by the call that reports it. No sleeping and no polling loop with a timeout:
// the call costs nothing while it waits. *error (when given) gets the reason
// of a Gone, and is cleared otherwise.
ReadResult ReadInputReport(int deviceFd, int wakeFd, std::vector<std::uint8_t>& report,
                           std::size_t maxLength, HidError* error = nullptr);

// The reason of a failed call on a device descriptor. A removed hidraw node
// answers EIO, and a USB transfer cut by the unplug EPROTO, before anything
// says ENODEV; the node's hang-up is what tells that it is gone.
HidError DeviceCallError(int deviceFd, int errnoValue, std::string operation);

// Makes the wake-up descriptor readable (eventfd or pipe write end).
void SignalWake(int wakeWriteFd);

} // namespace gm::hid
