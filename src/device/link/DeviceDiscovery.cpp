#include "device/link/DeviceDiscovery.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace gm::device {

namespace {

const char* ProductName(Product product) {
    return product == Product::Primary ? "primary" : "secondary";
}

// The enumeration found the node but judged it closed to this user; no open
// was tried, so the reason is the access check's.
hid::HidError AccessDenied(const std::string& path) {
    return {hid::HidErrorKind::PermissionDenied, EACCES, "open " + path};
}

// The reason alone, for a listing that shows the path in its own column.
std::string ReasonWithoutPlace(hid::HidError error) {
    error.operation.clear();
    return hid::DescribeHidError(error);
}

} // namespace

DeviceDiscovery::DeviceDiscovery(hid::HidBackend& backend, DeviceEventQueue& queue)
    : m_backend(backend) {
    m_primary.reader = std::make_unique<InputReader>(backend, Product::Primary, queue);
    m_secondary.reader = std::make_unique<InputReader>(backend, Product::Secondary, queue);
}

DeviceDiscovery::~DeviceDiscovery() {
    StopReaders();
}

void DeviceDiscovery::StopReaders() {
    m_primary.reader->Stop();
    m_secondary.reader->Stop();
}

namespace {

bool IsFeatureCandidate(const hid::HidInterfaceInfo& info) {
    return info.FeatureReportLength(kCommandReportId) == kMouseReportByteLength;
}

} // namespace

std::optional<Product> DeviceDiscovery::Examine(const hid::HidInterfaceInfo& info,
                                                std::string& role) {
    if (info.memberIndex < 0 || info.memberIndex >= kMemberIndexLimit) {
        role = "beyond the examined indexes";
        return std::nullopt;
    }
    Product product;
    if (info.vendorId == kMouseVendorId && info.productId == kPrimaryProductId) {
        product = Product::Primary;
    } else if (info.vendorId == kMouseVendorId && info.productId == kSecondaryProductId) {
        product = Product::Secondary;
    } else {
        role = "not the mouse";
        return std::nullopt;
    }
    const std::string name = ProductName(product);
    if (info.pending) {
        // Its arrival notification follows once udev has applied the rule.
        m_pending = true;
        role = name + ": udev is still setting it up";
        return std::nullopt;
    }
    if (info.permissionDenied) {
        NoteOpenFailure(AccessDenied(info.path));
        role = name + ": no permission to open";
        return std::nullopt;
    }
    // An interface that cannot be opened (held exclusively, just removed)
    // is skipped.
    hid::HidError error;
    if (!m_backend.Open(info.path, &error)) {
        const std::string reason = ReasonWithoutPlace(error);
        NoteOpenFailure(std::move(error));
        role = name + ": cannot be opened: " + reason;
        return std::nullopt;
    }
    return product;
}

std::string DeviceDiscovery::TakeFeature(const hid::HidInterfaceInfo& info, Product product) {
    ProductSlot& s = Slot(product);
    const std::string name = ProductName(product);
    if (s.featurePath.empty()) {
        s.present = true;
        s.featureIndex = info.memberIndex;
        s.featurePath = info.path;
        s.physicalDevice = info.physicalDevice;
        return name + " feature";
    }
    if (s.featurePath == info.path) {
        s.present = true;
        s.physicalDevice = info.physicalDevice;
        return name + " feature";
    }
    return name + " feature at another path, ignored";
}

std::string DeviceDiscovery::TakeInput(const hid::HidInterfaceInfo& info, Product product) {
    ProductSlot& s = Slot(product);
    const std::string name = ProductName(product);
    // Two receivers of one product: the input must come from the device
    // whose feature interface takes the commands.
    if (s.present && !s.physicalDevice.empty() && info.physicalDevice != s.physicalDevice) {
        return name + " input of another device, ignored";
    }
    s.reader->RecordInterface(info.memberIndex, info.path);
    return name + " input";
}

void DeviceDiscovery::EnumerateDevices() {
    m_deviceConnected = false;
    m_primary.present = false;
    m_secondary.present = false;
    m_primary.physicalDevice.clear();
    m_secondary.physicalDevice.clear();
    m_permissionDenied = false;
    m_pending = false;
    m_lastOpenError = {};
    m_lastProbe.clear();

    // A hidraw node is a whole interface with every collection merged, so
    // the roles come from the reports it declares, not from its largest
    // lengths: one node may carry the input report, the command report,
    // or both. Feature interfaces are taken first so that each product's
    // input is chosen from the same physical device.
    std::vector<hid::HidInterfaceInfo> list = m_backend.Enumerate();
    std::vector<std::optional<Product>> products(list.size());
    std::vector<std::string> roles(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        products[i] = Examine(list[i], roles[i]);
        if (products[i] && IsFeatureCandidate(list[i])) {
            roles[i] = TakeFeature(list[i], *products[i]);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!products[i]) {
            continue;
        }
        if (IsMouseInputInterface(list[i])) {
            const std::string input = TakeInput(list[i], *products[i]);
            roles[i] =
                roles[i].empty() ? input : input + ", " + roles[i].substr(roles[i].find(' ') + 1);
        } else if (roles[i].empty()) {
            roles[i] = std::string(ProductName(*products[i])) + ": other interface";
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        m_lastProbe.push_back({std::move(list[i]), std::move(roles[i])});
    }
    m_deviceConnected = m_primary.present || m_secondary.present;
    ConnectOrRelease(Product::Primary);
    ConnectOrRelease(Product::Secondary);
}

void DeviceDiscovery::ConnectOrRelease(Product product) {
    ProductSlot& s = Slot(product);
    if (s.present) {
        s.reader->Start();
        if (!s.featureHandle) {
            OpenFeatureHandle(product);
        }
    } else {
        s.featureHandle.reset();
        s.featurePath.clear();
    }
}

void DeviceDiscovery::OpenFeatureHandle(Product product) {
    ProductSlot& s = Slot(product);
    for (const hid::HidInterfaceInfo& info : m_backend.Enumerate()) {
        if (info.memberIndex != s.featureIndex) {
            continue;
        }
        s.featureHandle.reset();
        // Another device at the index is none of ours, openable or not, and
        // a node without the command report takes no commands.
        if (info.vendorId != kMouseVendorId || info.productId != ProductIdOf(product) ||
            !IsFeatureCandidate(info)) {
            return;
        }
        if (info.permissionDenied) {
            NoteOpenFailure(AccessDenied(info.path));
            return;
        }
        hid::HidError error;
        s.featureHandle = m_backend.Open(info.path, &error);
        if (!s.featureHandle) {
            NoteOpenFailure(std::move(error));
        }
        return;
    }
}

void DeviceDiscovery::NoteOpenFailure(hid::HidError error) {
    if (error.kind == hid::HidErrorKind::None) {
        error.kind = hid::HidErrorKind::Other; // a backend that gave no reason still failed
    }
    if (error.kind == hid::HidErrorKind::PermissionDenied) {
        m_permissionDenied = true;
    } else if (m_lastOpenError.kind == hid::HidErrorKind::PermissionDenied) {
        return;
    }
    m_lastOpenError = std::move(error);
}

hid::HidDevice* DeviceDiscovery::SelectCommandHandle() const {
    if (m_primary.featureHandle) {
        return m_primary.featureHandle.get();
    }
    return m_secondary.featureHandle.get();
}

std::string DescribeConnectionFailure(const DeviceDiscovery& discovery) {
    if (discovery.DeviceConnected() && discovery.SelectCommandHandle()) {
        return "";
    }
    // A permission failure is kept over any other, so it is the one named.
    const hid::HidError& error = discovery.LastOpenError();
    if (discovery.Pending() && !discovery.PermissionDenied() && !error) {
        return "the mouse was just plugged in and udev is still setting up its nodes; try again "
               "in a moment";
    }
    if (discovery.PermissionDenied()) {
        return "the mouse is present but its hidraw nodes cannot be opened (" +
               hid::DescribeHidError(error) +
               "); install the udev rule: see 'Device access' in the README";
    }
    if (error) {
        return "the mouse cannot be opened: " + hid::DescribeHidError(error);
    }
    return "no mouse found";
}

} // namespace gm::device
