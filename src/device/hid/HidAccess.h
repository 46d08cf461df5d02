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

// One report a descriptor declares: its id (0 when the descriptor does not
// number its reports) and its length in bytes, the id byte included when
// reports are numbered.
struct ReportIdLength {
    std::uint8_t id = 0;
    std::uint16_t byteLength = 0;
    bool operator==(const ReportIdLength&) const = default;
};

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
    // Every report of each kind the interface declares. A hidraw node is a
    // whole USB interface with all its collections merged, so these (not
    // the largest lengths above) say which of the mouse's reports it carries.
    std::vector<ReportIdLength> inputReports;
    std::vector<ReportIdLength> featureReports;
    // The node exists but may not be opened by this user (no udev rule).
    bool permissionDenied = false;
    // udev has not finished with the node yet: its permissions may still
    // change, so a refusal now is not the user's to fix.
    bool pending = false;
    // The physical device the node belongs to (the USB device's path), so
    // two identical products are never mixed; empty when unknown.
    std::string physicalDevice;
    // The report descriptor as the system gave it; empty when unreadable.
    std::vector<std::uint8_t> reportDescriptor;

    bool DeclaresInputReport(std::uint8_t id) const;
    // The length of feature report `id`, 0 when it is not declared.
    std::uint16_t FeatureReportLength(std::uint8_t id) const;
};

// Why a call on the HID layer failed, as far as the system told us.
// Refused: the device is there and turned the request down (a stalled
// control transfer, an I/O error on a node that has not hung up). Short:
// fewer bytes moved than the report has, which counts as a failure.
enum class HidErrorKind { None, PermissionDenied, Gone, TimedOut, Refused, Short, Other };

struct HidError {
    HidErrorKind kind = HidErrorKind::None;
    int systemError = 0;        // errno of the failing call, 0 when there is none
    std::string operation;      // "write", "read", or "open " followed by the path
    std::size_t bytesMoved = 0; // for Short: how many bytes did move

    explicit operator bool() const { return kind != HidErrorKind::None; }
};

// One short line for people: "permission denied while opening /dev/hidraw3",
// "the device is gone (write)", "timed out (read)"; the system's text of the
// errno for any other failure.
std::string DescribeHidError(const HidError& error);

// The kind of a failure by its errno alone. A backend that can tell more
// (a node that hung up answers EIO rather than ENODEV) refines it.
HidErrorKind HidErrorKindOfErrno(int errnoValue);

// The reason of a transfer that moved fewer bytes than the report has.
HidError ShortTransferError(std::size_t moved, std::string operation);

enum class ReadResult {
    Report, // one input report was read
    Woken,  // wake() was called
    Gone,   // the device was unplugged or the read failed
};

// What one feature report exchange moved. It converts to true only when the
// whole report moved: a short answer is as unusable as none.
struct FeatureTransfer {
    std::size_t bytes = 0;
    bool failed = true; // the call itself failed; bytes is 0

    static FeatureTransfer Failed() { return {}; }
    static FeatureTransfer Moved(std::size_t count) { return {count, false}; }
    static FeatureTransfer Complete() { return Moved(kFeatureReportSize); }
    bool IsComplete() const { return !failed && bytes >= kFeatureReportSize; }
    explicit operator bool() const { return IsComplete(); }
};

// An open handle on one interface (read and write, shared).
class HidDevice {
public:
    virtual ~HidDevice() = default;

    // LastError() says why a transfer that is not complete failed (kind
    // Short when the call succeeded with fewer bytes).
    virtual FeatureTransfer SetFeature(const FeatureReport& report) = 0;
    // report[0] holds the report id on entry; the answer replaces the bytes
    // that moved, the others keep what they held.
    virtual FeatureTransfer GetFeature(FeatureReport& report) = 0;

    // Blocks until one input report arrives (report resized to its length),
    // wake() is called from another thread, or the device is gone.
    virtual ReadResult ReadInput(std::vector<std::uint8_t>& report) = 0;
    // Thread-safe: makes a blocked or the next ReadInput return Woken.
    virtual void Wake() = 0;

    // The reason of the most recent failed SetFeature, GetFeature or
    // ReadInput (kind None when the last call succeeded). Called on the
    // thread that made the call.
    virtual HidError LastError() const = 0;
};

// Lost: the system dropped notifications (its buffer overflowed), so what
// is present must be read again.
enum class HidChangeKind { Arrival, Removal, Lost };

struct HidChange {
    HidChangeKind kind;
    std::string path;
};

// The platform's HID layer: hidraw with libudev, or the emulated mouse.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The interfaces present now, in a stable order.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // Null when the interface cannot be opened; *error (when given) says
    // why, and is cleared when the open succeeds.
    virtual std::unique_ptr<HidDevice> Open(const std::string& path, HidError* error) = 0;
    // Derived backends bring this back with `using HidBackend::open;`.
    std::unique_ptr<HidDevice> Open(const std::string& path) { return Open(path, nullptr); }

    // A descriptor that becomes readable when arrivals or removals are
    // pending (for poll or a socket notifier); -1 when not supported.
    virtual int ChangeNotificationFd() const = 0;
    // Drains the pending arrivals and removals.
    virtual std::vector<HidChange> TakeChanges() = 0;
};

} // namespace gm::hid
