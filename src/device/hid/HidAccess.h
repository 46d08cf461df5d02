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

// Why a call on the HID layer failed, as far as the system told us.
enum class HidErrorKind { None, PermissionDenied, Gone, TimedOut, Other };

struct HidError {
    HidErrorKind kind = HidErrorKind::None;
    int systemError = 0;   // errno of the failing call, 0 when there is none
    std::string operation; // "write", "read", or "open " followed by the path

    explicit operator bool() const { return kind != HidErrorKind::None; }
};

// One short line for people: "permission denied while opening /dev/hidraw3",
// "the device is gone (write)", "timed out (read)"; the system's text of the
// errno for any other failure.
std::string DescribeHidError(const HidError& error);

// The kind of a failure by its errno alone. A backend that can tell more
// (a node that hung up answers EIO rather than ENODEV) refines it.
HidErrorKind HidErrorKindOfErrno(int errnoValue);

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

    // The reason of the most recent failed setFeature, getFeature or
    // readInput (kind None when the last call succeeded). Called on the
    // thread that made the call.
    virtual HidError lastError() const = 0;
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
    // Null when the interface cannot be opened; *error (when given) says
    // why, and is cleared when the open succeeds.
    virtual std::unique_ptr<HidDevice> open(const std::string& path, HidError* error) = 0;
    // Derived backends bring this back with `using HidBackend::open;`.
    std::unique_ptr<HidDevice> open(const std::string& path) { return open(path, nullptr); }

    // A descriptor that becomes readable when arrivals or removals are
    // pending (for poll or a socket notifier); -1 when not supported.
    virtual int changeNotificationFd() const = 0;
    // Drains the pending arrivals and removals.
    virtual std::vector<HidChange> takeChanges() = 0;
};

} // namespace gm::hid
