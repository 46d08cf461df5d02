#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gm::hid {

// The mouse on the bus: its cable (primary product) or its wireless receiver
// (secondary product). Commands go out as feature report 12; the mouse's own
// changes come in as input report 5.
inline constexpr std::uint16_t kMouseVendorId = 0x248A;
inline constexpr std::uint16_t kPrimaryProductId = 0x5B2E;
inline constexpr std::uint16_t kSecondaryProductId = 0x5B2F;
inline constexpr std::uint8_t kCommandReportId = 0x0C;
inline constexpr std::uint8_t kInputReportId = 0x05;

// Every command and status answer is a feature report of this many bytes,
// byte 0 being the report id.
inline constexpr std::size_t kFeatureReportSize = 33;
using FeatureReport = std::array<std::uint8_t, kFeatureReportSize>;

// One HID interface present on the system.
struct HidInterfaceInfo {
    int memberIndex = 0; // position in a stable enumeration order
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // As the Windows HID stack reports them: the largest report of that kind
    // in bytes, plus one for the report id when the device numbers its reports.
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;
    // The node exists but may not be opened by this user (no udev rule).
    bool permissionDenied = false;
};

enum class ReadResult {
    Report, // one input report was read
    Woken,  // wake() was called
    Gone,   // the device was unplugged or the read failed
};

// An open handle on one interface (read and write, shared).
class HidDevice {
public:
    virtual ~HidDevice() = default;

    virtual bool setFeature(const FeatureReport& report) = 0;
    // report[0] holds the report id on entry; the answer replaces the bytes.
    virtual bool getFeature(FeatureReport& report) = 0;

    // Blocks until one input report arrives (report resized to its length),
    // wake() is called from another thread, or the device is gone.
    virtual ReadResult readInput(std::vector<std::uint8_t>& report) = 0;
    // Thread-safe: makes a blocked or the next readInput return Woken.
    virtual void wake() = 0;
};

enum class HidChangeKind { Arrival, Removal };

struct HidChange {
    HidChangeKind kind;
    std::string path;
};

// The platform's HID layer: hidraw with libudev, or the emulated mouse.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The interfaces present now, in a stable order.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;
    // Null when the interface cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const std::string& path) = 0;

    // A descriptor that becomes readable when arrivals or removals are
    // pending (for poll or a socket notifier); -1 when not supported.
    virtual int changeNotificationFd() const = 0;
    // Drains the pending arrivals and removals.
    virtual std::vector<HidChange> takeChanges() = 0;
};

} // namespace gm::hid
