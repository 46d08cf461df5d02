/*
 * Finds hidraw nodes through libudev, opens them for feature and input reports, and passes on
 * udev's arrivals and removals. Enumeration turns udev devices into HidrawNode records and leaves
 * ordering and permission verdicts to BuildInterfaceList. An opened device owns two descriptors,
 * the node and an eventfd, so that Wake on one thread can release another blocked in ReadInput.
 * Its transfers and reads leave their outcome under a mutex for LastError. The udev monitor is set
 * up once, in the constructor, and TakeChanges empties it whenever the caller asks.
 */
#include "device/hid/HidrawBackend.h"

#include "base/AtomicFile.h"
#include "device/hid/HidrawNodes.h"
#include "device/hid/InputWait.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <mutex>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace gm::hid {

namespace {

// The largest report the kernel's HID core hands to hidraw.
constexpr std::size_t kMaxInputReport = 16384;

// libudev objects are reference counted, and each overload drops the one reference a udev_*_new or
// receive call handed out. Parent devices are borrowed from their child, so they must stay raw
// pointers.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
template <typename T> using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Sole owner of one descriptor, with a negative value meaning none. Copies are forbidden because
// the second close could hit a number the process has since reused for another file.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Asks for the size first and then for the bytes. Any failure gives an empty vector, so one
// unreadable node does not stop an enumeration.
std::vector<std::uint8_t> DescriptorFromNode(const char* devnode) {
    // Needs read access; sysfs is tried first because it does not.
    FileDescriptor fd(::open(devnode, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        return {};
    }
    int size = 0;
    // The upper bound is the capacity of the value array in hidraw_report_descriptor, so the copy
    // at the end stays inside it.
    if (::ioctl(fd.Get(), HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 ||
        size > HID_MAX_DESCRIPTOR_SIZE) {
        return {};
    }
    // Asking for a full 4096 bytes fails outright; the largest answer the
    // kernel gives still holds every report of any real device.
    size = std::min(size, kMaxDescriptorIoctlSize);
    hidraw_report_descriptor descriptor{};
    // The kernel reads this field as the number of bytes wanted, so it has to be set before the
    // call.
    descriptor.size = static_cast<__u32>(size);
    if (::ioctl(fd.Get(), HIDIOCGRDESC, &descriptor) < 0) {
        return {};
    }
    return {descriptor.value, descriptor.value + size};
}

// Only a missing name, HID parent or readable HID_ID drops the node. A missing descriptor or
// refused access is recorded instead, so the node still gets listed.
std::optional<HidrawNode> DescribeNode(udev_device* device) {
    const char* devnode = udev_device_get_devnode(device);
    const char* sysname = udev_device_get_sysname(device);
    if (!devnode || !sysname) {
        return std::nullopt;
    }
    // The parent belongs to the child device: it is not released here, and its strings last only
    // as long as the child, which is why they are copied into the node.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    if (!hid) {
        return std::nullopt;
    }
    const char* hidId = udev_device_get_property_value(hid, "HID_ID");
    const auto ids = hidId ? ParseHidId(hidId) : std::nullopt;
    if (!ids) {
        return std::nullopt;
    }

    HidrawNode node;
    node.devnode = devnode;
    node.sysname = sysname;
    node.vendorId = ids->vendorId;
    node.productId = ids->productId;
    if (const char* syspath = udev_device_get_syspath(hid)) {
        if (auto bytes = ReadFileBytes(std::string(syspath) + "/report_descriptor", 65536)) {
            node.reportDescriptor.assign(bytes->begin(), bytes->end());
        }
    }
    if (node.reportDescriptor.empty()) {
        node.reportDescriptor = DescriptorFromNode(devnode);
    }
    // access tests the permission without opening the node. errno is looked at only after a
    // failure, and another reason, such as ENOENT for a node just unplugged, is not a denial.
    node.accessDenied = ::access(devnode, R_OK | W_OK) != 0 && errno == EACCES;
    node.initialized = udev_device_get_is_initialized(device) > 0;
    // Nodes of one product are grouped by the USB device they hang off, so
    // two receivers plugged in at once never lend each other an interface.
    udev_device* physical =
        udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!physical) {
        physical = udev_device_get_parent(hid); // another transport: the HID device's parent
    }
    if (!physical) {
        physical = hid;
    }
    if (const char* path = udev_device_get_syspath(physical)) {
        node.physicalDevice = path;
    }
    return node;
}

// Takes over both descriptors and closes them when destroyed, so no thread may still be inside
// ReadInput by then.
class HidrawDevice final : public HidDevice {
public:
    HidrawDevice(int fd, int wakeFd) : m_fd(fd), m_wake(wakeFd) {}

    FeatureTransfer SetFeature(const FeatureReport& report) override {
        FeatureReport copy = report; // the ioctl takes a writable buffer
        const int moved = ::ioctl(m_fd.Get(), HIDIOCSFEATURE(kFeatureReportSize), copy.data());
        return Record(moved, moved < 0 ? errno : 0, "write");
    }

    // The first byte of report must hold the wanted report id on entry, since the ioctl reads it
    // from there; copying the whole report carries it along. If 3 bytes come back, only the first
    // 3 of report change, and after a failure none do.
    FeatureTransfer GetFeature(FeatureReport& report) override {
        // The kernel copies back only what the device sent; the rest of our
        // buffer must not pass for an answer.
        FeatureReport answer = report;
        const int moved = ::ioctl(m_fd.Get(), HIDIOCGFEATURE(kFeatureReportSize), answer.data());
        if (moved > 0) {
            std::copy_n(answer.begin(), std::min<std::size_t>(moved, answer.size()),
                        report.begin());
        }
        return Record(moved, moved < 0 ? errno : 0, "read");
    }

    ReadResult ReadInput(std::vector<std::uint8_t>& report) override {
        HidError error;
        const ReadResult result =
            ReadInputReport(m_fd.Get(), m_wake.Get(), report, kMaxInputReport, &error);
        // Locked only after the wait is over. Holding the mutex while blocked would stall
        // LastError and the feature transfers of another thread until the next report.
        std::lock_guard lock(m_mutex);
        m_lastError = std::move(error);
        return result;
    }

    // Takes no lock, so it works while ReadInput is blocked. The eventfd keeps its count, so a
    // wake-up sent before ReadInput begins makes that next call return Woken.
    void Wake() override { SignalWake(m_wake.Get()); }

    HidError LastError() const override {
        std::lock_guard lock(m_mutex);
        return m_lastError;
    }

private:
    // Both ioctls answer the number of bytes that moved; fewer than the
    // whole report is a failure of its own kind.
    FeatureTransfer Record(int moved, int errnoValue, const char* operation) {
        HidError error;
        FeatureTransfer transfer = FeatureTransfer::Failed();
        if (moved < 0) {
            error = DeviceCallError(m_fd.Get(), errnoValue, operation);
        } else {
            transfer = FeatureTransfer::Moved(static_cast<std::size_t>(moved));
            // A short transfer is still returned with its byte count, not as Failed; the error
            // tells why it is not complete. A complete one stores an empty error, which clears the
            // previous reason.
            if (!transfer.IsComplete()) {
                error = ShortTransferError(transfer.bytes, operation);
            }
        }
        // The error is built before locking, because DeviceCallError may poll the device.
        std::lock_guard lock(m_mutex);
        m_lastError = std::move(error);
        return transfer;
    }

    FileDescriptor m_fd;
    FileDescriptor m_wake;
    // A reader thread and a command thread may share one handle; each reads
    // its own reason right after its call, but the record is shared.
    mutable std::mutex m_mutex;
    HidError m_lastError;
};

class HidrawBackend final : public HidBackend {
public:
    // Each failure only narrows what works: without a context nothing is found, and without a
    // monitor Enumerate and Open still work but no changes are reported.
    HidrawBackend() : m_udev(udev_new()) {
        if (!m_udev) {
            return;
        }
        // The "udev" source delivers events after udev has run its rules, whereas "kernel" would
        // announce nodes before their permissions are set.
        m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
        if (!m_monitor) {
            return;
        }
        // The filter must be added before receiving is enabled, as enabling is what installs it on
        // the socket.
        if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "hidraw", nullptr) <
                0 ||
            udev_monitor_enable_receiving(m_monitor.get()) < 0) {
            m_monitor.reset();
            return;
        }
        // TakeChanges drains until empty: the socket must not block.
        const int fd = udev_monitor_get_fd(m_monitor.get());
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        }
    }

    std::vector<HidInterfaceInfo> Enumerate() override {
        if (!m_udev) {
            return {};
        }
        UdevPtr<udev_enumerate> scan(udev_enumerate_new(m_udev.get()));
        if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "hidraw") < 0 ||
            udev_enumerate_scan_devices(scan.get()) < 0) {
            return {};
        }
        std::vector<HidrawNode> nodes;
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get())) {
            UdevPtr<udev_device> device(
                udev_device_new_from_syspath(m_udev.get(), udev_list_entry_get_name(entry)));
            // A node can vanish between the scan and this lookup; it is skipped and the rest are
            // kept.
            if (!device) {
                continue;
            }
            if (auto node = DescribeNode(device.get())) {
                nodes.push_back(std::move(*node));
            }
        }
        return BuildInterfaceList(std::move(nodes));
    }

    using HidBackend::Open;

    std::unique_ptr<HidDevice> Open(const std::string& path, HidError* error) override {
        const auto fail = [&](int errnoValue) -> std::unique_ptr<HidDevice> {
            if (error) {
                *error = {HidErrorKindOfErrno(errnoValue), errnoValue, "open " + path};
            }
            return nullptr;
        };
        // ReadInputReport relies on O_NONBLOCK: a report that is gone by the time of the read must
        // give EAGAIN, not block where Wake cannot reach.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return fail(errno);
        }
        // Non-blocking as well, since a wake-up is drained by reading until nothing is left.
        const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0) {
            // Saved first, because close may overwrite errno.
            const int failure = errno;
            ::close(fd);
            return fail(failure);
        }
        if (error) {
            *error = {};
        }
        return std::make_unique<HidrawDevice>(fd, wakeFd);
    }

    // The monitor keeps ownership of this descriptor: callers may poll it but must not close it.
    // It is -1 when there is no monitor.
    int ChangeNotificationFd() const override {
        return m_monitor ? udev_monitor_get_fd(m_monitor.get()) : -1;
    }

    std::vector<HidChange> TakeChanges() override {
        if (!m_monitor) {
            return {};
        }
        return DrainMonitor([this](int* error) -> std::optional<MonitorEvent> {
            // A null device means either an empty queue or a failure, and only errno tells them
            // apart. Clearing it keeps a stale value from being taken for this call's error; if it
            // stays 0, EAGAIN ends the drain.
            errno = 0;
            UdevPtr<udev_device> device{udev_monitor_receive_device(m_monitor.get())};
            if (!device) {
                *error = errno != 0 ? errno : EAGAIN;
                return std::nullopt;
            }
            const char* action = udev_device_get_action(device.get());
            const char* devnode = udev_device_get_devnode(device.get());
            return MonitorEvent{action ? action : "", devnode ? devnode : ""};
        });
    }

private:
    // Declared before the monitor so that it is destroyed after it.
    UdevPtr<udev> m_udev;
    UdevPtr<udev_monitor> m_monitor;
};

} // namespace

std::unique_ptr<HidBackend> MakeHidrawBackend() {
    return std::make_unique<HidrawBackend>();
}

} // namespace gm::hid
