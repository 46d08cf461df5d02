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
// the call costs nothing while it waits.
ReadResult ReadInputReport(int deviceFd, int wakeFd, std::vector<std::uint8_t>& report,
                           std::size_t maxLength);

// Makes the wake-up descriptor readable (eventfd or pipe write end).
void SignalWake(int wakeWriteFd);

} // namespace gm::hid
