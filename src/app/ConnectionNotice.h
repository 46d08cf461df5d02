#pragma once

#include "device/link/DeviceRequests.h"

#include <optional>
#include <string>

namespace gm {

// What the notice 2 s after start says about the connection; nullopt when
// the mouse can be reached. Without a usable handle it says why: the hidraw
// nodes exist but may not be opened (and that the udev rule is missing), they
// cannot be opened for another reason, or there is no mouse at all (the
// language's text, and how to try the program without one). The receiver
// alone, with a mouse that has not reported its presence flag, gets the
// language's "wake the mouse" text.
std::optional<std::u16string> ConnectionNoticeText(const device::ConnectionState& connection,
                                                   bool presenceFlag);

// Why the window stays away while the user asks for it: the connection
// notice's reason, or, with a mouse that can be reached but has not reported
// its presence, the language's "wake the mouse" text.
std::u16string InactiveWindowText(const device::ConnectionState& connection, bool presenceFlag);

} // namespace gm
