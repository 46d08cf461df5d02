/*
 * Turns the raw facts about hidraw nodes into the numbered interface list that callers see. The
 * parsers accept a string only when all of it fits the expected form, and give nullopt otherwise.
 * BuildInterfaceList sorts by the number HidrawNumber finds, takes report lengths from
 * ParseReportDescriptor and decides what a refused access means. Nothing here keeps state or
 * touches a device.
 */
#include "device/hid/HidrawNodes.h"

#include "device/hid/ReportDescriptor.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace gm::hid {

namespace {

// Eight digits are the most that fit 32 bits. The end check refuses trailing text, so "12G4" fails
// instead of giving 0x12.
std::optional<std::uint32_t> Hex(std::string_view text) {
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// "0003:00001234:0000ABCD" gives bus 3, vendor 0x1234 and product 0xABCD. A third colon lands in
// the product part, where Hex refuses it.
std::optional<HidIds> ParseHidId(std::string_view text) {
    const auto first = text.find(':');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const auto second = text.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto bus = Hex(text.substr(0, first));
    const auto vendor = Hex(text.substr(first + 1, second - first - 1));
    const auto product = Hex(text.substr(second + 1));
    if (!bus || !vendor || !product) {
        return std::nullopt;
    }
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint16_t>::max();
    // Checked before narrowing: 0x00011234 would otherwise be cut to 0x1234 and pass for another
    // vendor.
    if (*bus > kMax || *vendor > kMax || *product > kMax) {
        return std::nullopt;
    }
    return HidIds{static_cast<std::uint16_t>(*bus), static_cast<std::uint16_t>(*vendor),
                  static_cast<std::uint16_t>(*product)};
}

// "/dev/hidraw12" gives 12, while "hidraw", "hidraw1a" and a number too big for unsigned give
// nullopt.
std::optional<unsigned> HidrawNumber(std::string_view sysnameOrPath) {
    const auto slash = sysnameOrPath.rfind('/');
    if (slash != std::string_view::npos) {
        sysnameOrPath.remove_prefix(slash + 1);
    }
    constexpr std::string_view kPrefix = "hidraw";
    if (!sysnameOrPath.starts_with(kPrefix)) {
        return std::nullopt;
    }
    sysnameOrPath.remove_prefix(kPrefix.size());
    if (sysnameOrPath.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* end = sysnameOrPath.data() + sysnameOrPath.size();
    const auto [stop, error] = std::from_chars(sysnameOrPath.data(), end, value, 10);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

bool IsMouseInterface(std::uint16_t vendorId, std::uint16_t productId) {
    return vendorId == kMouseVendorId &&
           (productId == kPrimaryProductId || productId == kSecondaryProductId);
}

std::vector<HidInterfaceInfo> BuildInterfaceList(std::vector<HidrawNode> nodes) {
    // Nodes whose name is not hidrawN cannot be ordered by number; they go
    // last, by name, so the order still never depends on udev's.
    const auto key = [](const HidrawNode& n) {
        const auto number = HidrawNumber(n.sysname.empty() ? n.devnode : n.sysname);
        // false sorts before true, which puts numbered nodes first. Comparing numbers rather than
        // text places hidraw2 before hidraw10.
        return std::make_tuple(!number.has_value(), number.value_or(0), n.sysname, n.devnode);
    };
    std::sort(nodes.begin(), nodes.end(),
              [&](const HidrawNode& a, const HidrawNode& b) { return key(a) < key(b); });

    std::vector<HidInterfaceInfo> list;
    list.reserve(nodes.size());
    for (HidrawNode& node : nodes) {
        HidInterfaceInfo info;
        // Read before the push, so it equals the node's position in the sorted list, starting at
        // 0.
        info.memberIndex = static_cast<int>(list.size());
        info.path = std::move(node.devnode);
        info.vendorId = node.vendorId;
        info.productId = node.productId;
        // Must run before the descriptor is moved out below. When parsing fails, the lengths and
        // report lists keep their defaults.
        if (const auto layout = ParseReportDescriptor(node.reportDescriptor)) {
            info.inputReportByteLength = layout->inputReportByteLength;
            info.featureReportByteLength = layout->featureReportByteLength;
            info.inputReports = layout->inputReports;
            info.featureReports = layout->featureReports;
        }
        info.reportDescriptor = std::move(node.reportDescriptor);
        info.physicalDevice = std::move(node.physicalDevice);
        // Only the mouse's own nodes matter to the user: any other device
        // this user may not open is none of our business. A node udev is
        // still working on gets its access from the rule in a moment; its
        // arrival notification comes once it has.
        const bool denied = node.accessDenied && IsMouseInterface(node.vendorId, node.productId);
        // A refused mouse node gets exactly one of the two flags, depending on whether udev has
        // finished with it; other nodes get neither.
        info.permissionDenied = denied && node.initialized;
        info.pending = denied && !node.initialized;
        list.push_back(std::move(info));
    }
    return list;
}

} // namespace gm::hid
