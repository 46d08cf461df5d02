#pragma once

#include "device/hid/HidAccess.h"
#include "device/link/DeviceEventQueue.h"
#include "device/link/DeviceProtocol.h"
#include "device/link/InputReader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gm::device {

// How the enumeration read one interface, for the command-line listing.
struct ProbedInterface {
    hid::HidInterfaceInfo info;
    std::string role; // "primary input", "secondary feature", "not the mouse", ...
};

// Finds the mouse's input and feature interfaces, keeps one open feature
// handle per product and starts one input reader per product.
class DeviceDiscovery {
public:
    DeviceDiscovery(hid::HidBackend& backend, DeviceEventQueue& queue);
    ~DeviceDiscovery();

    // The interfaces at member indexes 0..99: a node that declares input
    // report 5 is an input interface, one that declares 33-byte feature
    // report 12 a feature interface, and one node may be both. A recorded
    // path stays while its interface is present, a feature interface at
    // another path is ignored, and a product's input comes from the same
    // physical device as its feature interface. Starts the readers and
    // opens or closes the feature handles.
    void EnumerateDevices();

    bool DeviceConnected() const { return m_deviceConnected; }
    bool Present(Product product) const { return Slot(product).present; }
    const std::string& FeaturePath(Product product) const { return Slot(product).featurePath; }
    int FeatureIndex(Product product) const { return Slot(product).featureIndex; }
    std::string InputPath(Product product) const { return Slot(product).reader->InputPath(); }
    int InputIndex(Product product) const { return Slot(product).reader->InputIndex(); }
    bool ReaderRunning(Product product) const { return Slot(product).reader->Running(); }
    bool FeatureHandleOpen(Product product) const { return Slot(product).featureHandle != nullptr; }

    // Opens the feature handle at the product's recorded index; leaves it
    // null when the interface there is no longer this product's.
    void OpenFeatureHandle(Product product);

    // The primary handle when open, else the secondary one, else null.
    hid::HidDevice* SelectCommandHandle() const;

    // A node of the mouse was present but could not be opened for lack of
    // permission at the last enumeration (the udev rule is missing).
    bool PermissionDenied() const { return m_permissionDenied; }
    // Why the last open of a mouse interface failed since the last
    // enumeration began (kind None when every one opened). A permission
    // failure is kept over later failures of other kinds: it is the one the
    // user can fix.
    const hid::HidError& LastOpenError() const { return m_lastOpenError; }
    const std::vector<ProbedInterface>& LastProbe() const { return m_lastProbe; }
    // A node of the mouse was refused while udev had not finished with it;
    // its arrival notification brings the next enumeration.
    bool Pending() const { return m_pending; }

    // Wakes and joins both readers; used at shutdown.
    void StopReaders();

private:
    struct ProductSlot {
        bool present = false;
        std::string featurePath;
        int featureIndex = 0;
        std::string physicalDevice; // of the feature interface
        std::unique_ptr<hid::HidDevice> featureHandle;
        std::unique_ptr<InputReader> reader;
    };

    ProductSlot& Slot(Product product) {
        return product == Product::Primary ? m_primary : m_secondary;
    }
    const ProductSlot& Slot(Product product) const {
        return product == Product::Primary ? m_primary : m_secondary;
    }
    // The product a node belongs to when it is the mouse's and can be
    // opened; otherwise nullopt and `role` says why.
    std::optional<Product> Examine(const hid::HidInterfaceInfo& info, std::string& role);
    std::string TakeFeature(const hid::HidInterfaceInfo& info, Product product);
    std::string TakeInput(const hid::HidInterfaceInfo& info, Product product);
    void ConnectOrRelease(Product product);
    void NoteOpenFailure(hid::HidError error);

    hid::HidBackend& m_backend;
    bool m_deviceConnected = false;
    bool m_permissionDenied = false;
    bool m_pending = false;
    hid::HidError m_lastOpenError;
    ProductSlot m_primary;
    ProductSlot m_secondary;
    std::vector<ProbedInterface> m_lastProbe;
};

// The one line that says why the discovery has no usable mouse: "no mouse
// found", the permission failure with the way to the udev rule, or the
// reason another open failed. Empty when a mouse is connected and its
// command handle is open.
std::string DescribeConnectionFailure(const DeviceDiscovery& discovery);

} // namespace gm::device
