/*
 * Builds a pretend kernel from a umockdev device tree and an emulated mouse, so that a hidraw
 * backend can work on /dev nodes as on real ones. AddNode creates the USB, interface, HID and
 * hidraw levels and ties the node to the mouse in two ways: feature ioctls pass through OnIoctl,
 * Answer and Exchange, while a pump thread writes input reports into the node's pty. Queued faults
 * alter what Exchange answers. One mutex guards the fault queues, the gone flags and the request
 * log; it must not be held while a pump is joined, because the pump takes it too.
 */
#include "KernelTestbed.h"

#include "base/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <link.h>
#include <linux/hidraw.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sys/ioctl.h>
#include <thread>
#include <umockdev.h>
#include <unistd.h>

namespace gm::testbed {

namespace {

// hidraw's character devices; any major would do, this is the usual one.
constexpr unsigned kHidrawMajor = 245;

std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Each byte brings its own leading space, so 0c 01 becomes " 0c 01" and can be appended straight
// after the S or G of a request line.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", bytes[i]);
        text += byte;
    }
    return text;
}

std::vector<std::uint8_t> Fixture(const std::string& name) {
    const auto bytes = ReadFileBytes(std::string(GM_FIXTURE_DIR) + "/hid/" + name);
    if (!bytes) {
        throw std::runtime_error("missing fixture " + name);
    }
    return {bytes->begin(), bytes->end()};
}

// Any id but the secondary one counts as primary, even the keyboard's. That has no effect there,
// since a node with NodeRole::None opens no handle on the mouse.
hid::EmulatedProduct ProductOf(std::uint16_t productId) {
    return productId == hid::kSecondaryProductId ? hid::EmulatedProduct::Secondary
                                                 : hid::EmulatedProduct::Primary;
}

} // namespace

bool PreloadActive() {
    bool found = false;
    // The callback has to be a plain function pointer, so the lambda captures nothing and reports
    // through the data pointer. Returning 1 ends the walk over the loaded objects at the first
    // match.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("libumockdev-preload.so") != std::string::npos) {
                *static_cast<bool*>(data) = true;
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

std::string TestbedUnavailable() {
    if (!PreloadActive()) {
        return "the umockdev preload library is not active (run the test through "
               "umockdev-wrapper)";
    }
    return "";
}

struct KernelTestbed::Impl {
    struct Node {
        // Lets the static ioctl callback, which receives only the node, find its way back to the
        // Impl.
        Impl* owner = nullptr;
        NodeSpec spec;
        std::string syspath;
        std::string devnode;
        UMockdevIoctlBase* handler = nullptr;
        std::unique_ptr<hid::HidDevice> feature; // the mouse's side
        std::unique_ptr<hid::HidDevice> input;
        std::thread pump;
        // Guarded by the owner's mutex.
        std::deque<Fault> writeFaults;
        std::deque<Fault> readFaults;
        bool gone = false;
    };

    UMockdevTestbed* testbed = nullptr;
    // Declared before side and nodes, so it is destroyed after them: the nodes' handles go first,
    // then the backend that opened them, then the mouse.
    std::unique_ptr<hid::EmulatedMouse> mouse;
    std::unique_ptr<hid::HidBackend> side; // opens the mouse's own handles
    std::map<std::string, std::string> usbDevices;
    std::map<std::string, std::string> parents; // interface or HID key -> syspath
    // Held by pointer because the ioctl signal and the pump thread keep the raw Node address,
    // which must not move when the vector grows.
    std::vector<std::unique_ptr<Node>> nodes;
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    unsigned hidDeviceCount = 0;

    // Nodes naming the same USB device share one parent: hidraw 1 and 2, both on "1-2", become two
    // interfaces of a single device. The ids of the first spec stand for later ones.
    std::string UsbDevice(const NodeSpec& spec) {
        auto it = usbDevices.find(spec.usbDevice);
        if (it != usbDevices.end()) {
            return it->second;
        }
        // The variable arguments are two lists, each ended by its own null: sysfs attributes
        // first, then udev properties.
        gchar* path = umockdev_testbed_add_device(
            testbed, "usb", spec.usbDevice.c_str(), nullptr, "idVendor",
            Hex4(spec.vendorId).c_str(), "idProduct", Hex4(spec.productId).c_str(), nullptr,
            "DEVTYPE", "usb_device", "PRODUCT", "", nullptr);
        std::string syspath = path;
        g_free(path);
        usbDevices[spec.usbDevice] = syspath;
        return syspath;
    }

    std::string HidDevice(const NodeSpec& spec) {
        const std::string parent = UsbDevice(spec);
        const std::string interfaceName =
            spec.usbDevice + ":1." + std::to_string(spec.interfaceNumber);
        gchar* interfacePath =
            umockdev_testbed_add_device(testbed, "usb", interfaceName.c_str(), parent.c_str(),
                                        nullptr, "DEVTYPE", "usb_interface", nullptr);
        // The running count keeps names unique when several nodes carry the same ids: the first
        // node of 248A:5B2E is 0003:248A:5B2E.0001, a second one ends in .0002.
        const std::string hidName = "0003:" + Hex4(spec.vendorId) + ":" + Hex4(spec.productId) +
                                    "." + Hex4(static_cast<std::uint16_t>(++hidDeviceCount));
        const std::string hidId =
            "0003:0000" + Hex4(spec.vendorId) + ":0000" + Hex4(spec.productId);
        gchar* hidPath = umockdev_testbed_add_device(testbed, "hid", hidName.c_str(), interfacePath,
                                                     nullptr, "HID_ID", hidId.c_str(), nullptr);
        std::vector<std::uint8_t> descriptor = Fixture(spec.descriptorFile);
        umockdev_testbed_set_attribute_binary(testbed, hidPath, "report_descriptor",
                                              descriptor.data(), descriptor.size());
        std::string syspath = hidPath;
        g_free(interfacePath);
        g_free(hidPath);
        return syspath;
    }

    // Returns TRUE for every request, since Answer completes even the ones it does not know.
    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        static_cast<Node*>(data)->owner->Answer(*static_cast<Node*>(data), client);
        return TRUE;
    }

    // Each path completes the client exactly once; the caller's ioctl waits for that.
    void Answer(Node& node, UMockdevIoctlClient* client) {
        const gulong request = umockdev_ioctl_client_get_request(client);
        // Only the request number is compared, because the full code also contains the buffer
        // length, which varies with the caller.
        const bool set = _IOC_NR(request) == _IOC_NR(HIDIOCSFEATURE(0));
        const bool get = _IOC_NR(request) == _IOC_NR(HIDIOCGFEATURE(0));
        if (_IOC_TYPE(request) != 'H' || (!set && !get)) {
            umockdev_ioctl_client_complete(client, -1, ENOTTY);
            return;
        }
        const std::size_t size = _IOC_SIZE(request);
        GError* error = nullptr;
        UMockdevIoctlData* arg =
            umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
        if (!arg) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return;
        }
        // For a read, Exchange fills arg->data in place, so it has to run before the completion
        // hands the result back.
        const auto [result, errnoValue] = Exchange(node, set, arg->data, size);
        umockdev_ioctl_client_complete(client, result, errnoValue);
        g_object_unref(arg);
    }

    // What the kernel would answer for one feature request on the node.
    std::pair<long, int> Exchange(Node& node, bool set, std::uint8_t* buffer, std::size_t size) {
        std::lock_guard lock(mutex);
        // Logged before any fault or hang-up is looked at, so failed requests show too. A write
        // lists up to 33 bytes, as in "2 S 0c 01 07 ..."; a read lists just the report ID, as in
        // "2 G 0c".
        requests.push_back(std::to_string(node.spec.hidraw) + (set ? " S" : " G") +
                           HexBytes(buffer, set ? std::min<std::size_t>(size, 33) : 1));
        if (node.gone) {
            return {-1, ENODEV};
        }
        std::deque<Fault>& faults = set ? node.writeFaults : node.readFaults;
        Fault fault;
        // One fault is used up per request, in the order queued. A node already gone has returned
        // above and leaves its queue untouched.
        if (!faults.empty()) {
            fault = faults.front();
            faults.pop_front();
        }
        // With {EIO, -1, true} this request still returns EIO, but the node has hung up by then,
        // and later requests get ENODEV.
        if (fault.hangUpFirst) {
            HangUp(node);
        }
        if (fault.errnoValue != 0) {
            return {-1, fault.errnoValue};
        }
        // A device without the report stalls the control transfer.
        if (!node.feature || size < hid::kFeatureReportSize) {
            return {-1, EPIPE};
        }
        // A write cut short never reaches the mouse as a command.
        if (set && fault.bytes >= 0) {
            return {fault.bytes, 0};
        }
        hid::FeatureReport report{};
        // The size check above ensures a whole report can be read here. For a read, this carries
        // over the report ID the caller put in the first byte.
        std::copy_n(buffer, report.size(), report.begin());
        const hid::FeatureTransfer transfer =
            set ? node.feature->SetFeature(report) : node.feature->GetFeature(report);
        if (!transfer) {
            const int reason = node.feature->LastError().systemError;
            return {-1, reason != 0 ? reason : EPIPE};
        }
        // A negative count means no cut. Only reads get here with a cut: {0, 20} asks the mouse
        // for the full answer, passes on 20 of its 33 bytes and leaves the caller's other 13 as
        // they were. The count must not exceed the report size.
        const std::size_t moved =
            fault.bytes >= 0 ? static_cast<std::size_t>(fault.bytes) : report.size();
        if (!set) {
            std::copy_n(report.begin(), moved, buffer);
        }
        return {static_cast<long>(moved), 0};
    }

    // The node's far side closes: reads see the end and poll a hang-up, as
    // a hidraw node whose device went away does.
    void HangUp(Node& node) {
        // The caller must hold the mutex. The flag is set even if there is no descriptor to close,
        // so Exchange and PumpInput both stop serving the node.
        node.gone = true;
        const int master = umockdev_testbed_get_dev_fd(testbed, node.devnode.c_str());
        if (master >= 0) {
            const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            ::dup2(null, master); // closes the master; umockdev closes /dev/null later
            ::close(null);
        }
    }

    // Carries the mouse's input reports out of the node.
    void PumpInput(Node& node) {
        const int master = umockdev_testbed_get_dev_fd(testbed, node.devnode.c_str());
        std::vector<std::uint8_t> report;
        // Blocks without the mutex until the mouse sends a report; Wake from StopPump ends the
        // loop. Checking gone and writing then happen under one lock, so a hang-up cannot fall
        // between them.
        while (node.input->ReadInput(report) == hid::ReadResult::Report) {
            std::lock_guard lock(mutex);
            if (node.gone) {
                break;
            }
            [[maybe_unused]] const ssize_t written = ::write(master, report.data(), report.size());
        }
    }

    // Call without the mutex, or the join could wait forever for a pump that wants it. A second
    // call does nothing more than wake the handle, so the destructor may follow an unplug.
    void StopPump(Node& node) {
        if (node.input) {
            node.input->Wake();
        }
        if (node.pump.joinable()) {
            node.pump.join();
        }
    }
};

KernelTestbed::KernelTestbed(const hid::EmulatedMouseOptions& mouse)
    : m_impl(std::make_unique<Impl>()) {
    hid::EmulatedMouseOptions options = mouse;
    // Both products are always present on the mouse's side; which of them the backend can see is
    // decided by the nodes added later.
    options.primaryPresent = true;
    options.secondaryPresent = true;
    m_impl->mouse = std::make_unique<hid::EmulatedMouse>(options);
    m_impl->side = m_impl->mouse->MakeBackend();
    m_impl->testbed = umockdev_testbed_new();
}

KernelTestbed::~KernelTestbed() {
    // Pumps stop and handlers are detached while nodes and testbed still exist, since both work
    // with raw Node pointers. A thread left unjoined would end the process when its node is
    // destroyed.
    for (auto& node : m_impl->nodes) {
        m_impl->StopPump(*node);
        if (node->handler) {
            umockdev_testbed_detach_ioctl(m_impl->testbed, node->devnode.c_str(), nullptr);
            g_object_unref(node->handler);
        }
    }
    g_object_unref(m_impl->testbed);
}

void KernelTestbed::AddNode(const NodeSpec& spec) {
    Impl& impl = *m_impl;
    auto node = std::make_unique<Impl::Node>();
    node->owner = &impl;
    node->spec = spec;
    node->devnode = "/dev/hidraw" + std::to_string(spec.hidraw);
    const std::string hid = impl.HidDevice(spec);
    // Described as a recording is, so umockdev gives the node a pty: reads
    // block and poll as on a device, and the test writes the reports.
    const std::string name = "hidraw" + std::to_string(spec.hidraw);
    // The P: line wants the device path without the leading "/sys", hence the substr(4).
    const std::string record = "P: " + hid.substr(4) + "/hidraw/" + name + "\nN: " + name +
                               "\nE: DEVNAME=" + node->devnode +
                               "\nE: SUBSYSTEM=hidraw\nA: dev=" + std::to_string(kHidrawMajor) +
                               ":" + std::to_string(spec.hidraw) + "\n\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(impl.testbed, record.c_str(), &error)) {
        const std::string message = error ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("cannot add " + name + ": " + message);
    }
    node->syspath = hid + "/hidraw/" + name;

    const hid::EmulatedProduct product = ProductOf(spec.productId);
    if (spec.role == NodeRole::Feature || spec.role == NodeRole::Both) {
        node->feature = impl.side->Open(impl.mouse->FeaturePath(product));
    }
    if (spec.role == NodeRole::Input || spec.role == NodeRole::Both) {
        node->input = impl.side->Open(impl.mouse->InputPath(product));
    }
    node->handler = umockdev_ioctl_base_new();
    g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(Impl::OnIoctl), node.get());
    if (!umockdev_testbed_attach_ioctl(impl.testbed, node->devnode.c_str(), node->handler,
                                       &error)) {
        const std::string message = error ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("cannot answer the ioctls of " + name + ": " + message);
    }
    // Started after the steps that throw above, because destroying a node with a running thread
    // would terminate the process.
    if (node->input) {
        Impl::Node* raw = node.get();
        node->pump = std::thread([&impl, raw] { impl.PumpInput(*raw); });
    }
    impl.nodes.push_back(std::move(node));
}

void KernelTestbed::UnplugUsbDevice(const std::string& usbDevice) {
    Impl& impl = *m_impl;
    for (auto& node : impl.nodes) {
        if (node->spec.usbDevice != usbDevice || node->syspath.empty()) {
            continue;
        }
        {
            // The lock covers only the hang-up and is released before StopPump. The remove event
            // comes last but one, while the syspath still exists, so whoever reacts to it finds
            // the node already dead.
            std::lock_guard lock(impl.mutex);
            impl.HangUp(*node);
        }
        impl.StopPump(*node);
        umockdev_testbed_uevent(impl.testbed, node->syspath.c_str(), "remove");
        umockdev_testbed_remove_device(impl.testbed, node->syspath.c_str());
        // An empty syspath marks the node as unplugged, so a repeated call skips it. The node
        // stays in the list for the destructor to detach its handler.
        node->syspath.clear();
    }
}

// Applies to nodes already added; a number that matches none is ignored. Several calls queue up
// and hit successive writes.
void KernelTestbed::FailNextWrite(unsigned hidraw, Fault fault) {
    std::lock_guard lock(m_impl->mutex);
    for (auto& node : m_impl->nodes) {
        if (node->spec.hidraw == hidraw) {
            node->writeFaults.push_back(fault);
        }
    }
}

// Reads have their own queue, so a fault set here waits while writes to the same node go through.
void KernelTestbed::FailNextRead(unsigned hidraw, Fault fault) {
    std::lock_guard lock(m_impl->mutex);
    for (auto& node : m_impl->nodes) {
        if (node->spec.hidraw == hidraw) {
            node->readFaults.push_back(fault);
        }
    }
}

// The reference is valid only as long as this testbed, and the mutex here does not cover calls
// made through it.
hid::EmulatedMouse& KernelTestbed::Mouse() {
    return *m_impl->mouse;
}

// Returns a copy taken under the lock, as ioctls may still be adding lines.
std::vector<std::string> KernelTestbed::Requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

} // namespace gm::testbed
