#pragma once

#include "device/hid/HidAccess.h"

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

} // namespace gm::hid
