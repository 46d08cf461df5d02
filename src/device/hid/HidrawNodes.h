#pragma once

#include "device/hid/HidAccess.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm::hid {

// One hidraw node as udev and sysfs describe it, before any decision.
struct HidrawNode {
    std::string devnode; // /dev/hidrawN
    std::string sysname; // hidrawN
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<std::uint8_t> reportDescriptor;
    bool accessDenied = false; // opening it read/write failed with EACCES
    // udev has processed the node (its rules, the user's access among them,
    // are applied). Until then a refusal may only mean "not yet".
    bool initialized = true;
    // The USB device (or, off USB, the HID device) the node belongs to.
    std::string physicalDevice;
};

struct HidIds {
    std::uint16_t bus = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// The HID_ID property of a hid device: "BBBB:VVVVVVVV:PPPPPPPP" in hex.
std::optional<HidIds> ParseHidId(std::string_view text);

// N of "hidrawN" (or of a path ending in it); nullopt for anything else.
std::optional<unsigned> HidrawNumber(std::string_view sysnameOrPath);

// True for the vendor and product ids the utility talks to.
bool IsMouseInterface(std::uint16_t vendorId, std::uint16_t productId);

// The interfaces in the order the link numbers them: by hidraw number, so a
// member index names the same node as long as nothing is plugged in or out
// (udev's own order follows the sysfs directory and is not promised).
// Report lengths come from each descriptor; an unreadable descriptor gives
// lengths of 0, so the node is listed but never taken for the mouse.
std::vector<HidInterfaceInfo> BuildInterfaceList(std::vector<HidrawNode> nodes);

// The largest descriptor the kernel's HIDIOCGRDESC hands out: its size
// check leaves room for nothing above 4095 bytes.
inline constexpr int kMaxDescriptorIoctlSize = 4095;

// One notification as the monitor gives it.
struct MonitorEvent {
    std::string action;  // "add", "remove", ...
    std::string devnode; // empty for a device without a node
};

// Drains a monitor: `receive` gives the next event, or nullopt with *error
// set to the errno (EAGAIN when nothing is left). A lost-events error
// (ENOBUFS: the socket's buffer overflowed) becomes one Lost change and the
// draining goes on; any other error ends it.
template <typename Receive> std::vector<HidChange> DrainMonitor(Receive&& receive) {
    std::vector<HidChange> changes;
    bool lost = false;
    // A monitor that keeps failing must not hold the caller forever.
    for (int guard = 0; guard < 100000; ++guard) {
        int error = 0;
        const std::optional<MonitorEvent> event = receive(&error);
        if (!event) {
            if (error == ENOBUFS) {
                lost = true;
                continue;
            }
            break;
        }
        if (event->devnode.empty()) {
            continue;
        }
        if (event->action == "add") {
            changes.push_back({HidChangeKind::Arrival, event->devnode});
        } else if (event->action == "remove") {
            changes.push_back({HidChangeKind::Removal, event->devnode});
        }
    }
    if (lost) {
        changes.push_back({HidChangeKind::Lost, {}});
    }
    return changes;
}

} // namespace gm::hid
