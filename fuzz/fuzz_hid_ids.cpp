// The ids a hidraw node is known by, from lines as udev and sysfs give them
// (a uevent's HID_ID=, a node's name): no crash, and what was read writes
// back to text that reads the same.
#include "device/hid/HidrawNodes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void CheckLine(std::string_view line) {
    using namespace gm::hid;
    std::string_view value = line;
    if (value.starts_with("HID_ID=")) {
        value.remove_prefix(7);
    }
    if (const auto ids = ParseHidId(value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%04X:%08X:%08X", ids->bus, ids->vendorId, ids->productId);
        const auto again = ParseHidId(text);
        if (!again || again->bus != ids->bus || again->vendorId != ids->vendorId ||
            again->productId != ids->productId) {
            std::abort();
        }
    }
    if (const auto number = HidrawNumber(line)) {
        if (HidrawNumber("/dev/hidraw" + std::to_string(*number)) != number) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckLine(text);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        CheckLine(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return 0;
}
