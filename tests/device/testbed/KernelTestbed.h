#pragma once

// A kernel-like test bed for the real hidraw backend: umockdev fakes the
// sysfs tree (USB device, interface, HID device with its report descriptor,
// hidraw node), the /dev/hidraw* nodes and udev's add and remove events. The
// feature ioctls of each node are answered by the emulated mouse's device
// side, and its input reports come out of the node as reads, so discovery,
// the readers and the device thread run as they would over a kernel.

#include "device/hid/EmulatedMouse.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gm::testbed {

// Empty when the test bed can run here; otherwise why it cannot (the
// preload library is not active, umockdev is missing).
std::string TestbedUnavailable();
// umockdev's preload library is loaded into this process.
bool PreloadActive();

// What the mouse's side of one node does with the host's traffic.
enum class NodeRole {
    None,    // not the mouse's input or command interface
    Input,   // the product's input interface: carries report 5
    Feature, // the product's command interface: answers report 12
    Both,    // one node with both
};

struct NodeSpec {
    unsigned hidraw = 0;   // N of /dev/hidrawN
    std::string usbDevice; // sysfs name of the USB device, "1-2"
    int interfaceNumber = 0;
    std::uint16_t vendorId = hid::kMouseVendorId;
    std::uint16_t productId = hid::kPrimaryProductId;
    std::string descriptorFile; // under tests/fixtures/hid
    NodeRole role = NodeRole::None;
};

// How the next feature request on a node goes wrong.
struct Fault {
    int errnoValue = 0;       // the ioctl fails with this errno
    int bytes = -1;           // or succeeds moving only this many bytes
    bool hangUpFirst = false; // the node hangs up (unplug) before failing
};

class KernelTestbed {
public:
    explicit KernelTestbed(const hid::EmulatedMouseOptions& mouse = {});
    ~KernelTestbed();
    KernelTestbed(const KernelTestbed&) = delete;
    KernelTestbed& operator=(const KernelTestbed&) = delete;

    // Adds the node with its USB device, interface and HID device as
    // needed, and announces it as udev would.
    void AddNode(const NodeSpec& spec);
    // Every node of the USB device hangs up and goes away, with its events.
    void UnplugUsbDevice(const std::string& usbDevice);

    // The next feature write (SET) or read (GET) on the node fails so.
    void FailNextWrite(unsigned hidraw, Fault fault);
    void FailNextRead(unsigned hidraw, Fault fault);

    // The device side all the nodes of the mouse speak for.
    hid::EmulatedMouse& Mouse();
    // The feature requests the nodes received, in order ("S 0c 01 ..." for
    // a write, "G 0c" for a read), with the hidraw number in front.
    std::vector<std::string> Requests() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace gm::testbed
