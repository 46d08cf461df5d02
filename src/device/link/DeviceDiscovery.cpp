#include "device/link/DeviceDiscovery.h"

#include <cerrno>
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
    stopReaders();
}

void DeviceDiscovery::stopReaders() {
    m_primary.reader->stop();
    m_secondary.reader->stop();
}

std::string DeviceDiscovery::probe(const hid::HidInterfaceInfo& info) {
    if (info.memberIndex < 0 || info.memberIndex >= kMemberIndexLimit) {
        return "beyond the examined indexes";
    }
    if (info.vendorId != kMouseVendorId) {
        return "not the mouse";
    }
    Product product;
    if (info.productId == kPrimaryProductId) {
        product = Product::Primary;
    } else if (info.productId == kSecondaryProductId) {
        product = Product::Secondary;
    } else {
        return "not the mouse";
    }
    const std::string name = ProductName(product);
    if (info.permissionDenied) {
        noteOpenFailure(AccessDenied(info.path));
        return name + ": no permission to open";
    }
    // An interface that cannot be opened (held exclusively, just removed)
    // is skipped.
    hid::HidError error;
    if (!m_backend.open(info.path, &error)) {
        const std::string reason = ReasonWithoutPlace(error);
        noteOpenFailure(std::move(error));
        return name + ": cannot be opened: " + reason;
    }
    ProductSlot& s = slot(product);
    if (info.inputReportByteLength == kMouseReportByteLength) {
        s.reader->recordInterface(info.memberIndex, info.path);
        return name + " input";
    }
    if (info.featureReportByteLength == kMouseReportByteLength) {
        if (s.featurePath.empty()) {
            s.present = true;
            s.featureIndex = info.memberIndex;
            s.featurePath = info.path;
            return name + " feature";
        }
        if (s.featurePath == info.path) {
            s.present = true;
            return name + " feature";
        }
        return name + " feature at another path, ignored";
    }
    return name + ": other interface";
}

void DeviceDiscovery::enumerateDevices() {
    m_deviceConnected = false;
    m_primary.present = false;
    m_secondary.present = false;
    m_permissionDenied = false;
    m_lastOpenError = {};
    m_lastProbe.clear();
    for (hid::HidInterfaceInfo& info : m_backend.enumerate()) {
        std::string role = probe(info);
        m_lastProbe.push_back({std::move(info), std::move(role)});
    }
    m_deviceConnected = m_primary.present || m_secondary.present;
    connectOrRelease(Product::Primary);
    connectOrRelease(Product::Secondary);
}

void DeviceDiscovery::connectOrRelease(Product product) {
    ProductSlot& s = slot(product);
    if (s.present) {
        s.reader->start();
        if (!s.featureHandle) {
            openFeatureHandle(product);
        }
    } else {
        s.featureHandle.reset();
        s.featurePath.clear();
    }
}

void DeviceDiscovery::openFeatureHandle(Product product) {
    ProductSlot& s = slot(product);
    for (const hid::HidInterfaceInfo& info : m_backend.enumerate()) {
        if (info.memberIndex != s.featureIndex) {
            continue;
        }
        s.featureHandle.reset();
        // Another device at the index is none of ours, openable or not.
        if (info.vendorId != kMouseVendorId || info.productId != ProductIdOf(product)) {
            return;
        }
        if (info.permissionDenied) {
            noteOpenFailure(AccessDenied(info.path));
            return;
        }
        hid::HidError error;
        s.featureHandle = m_backend.open(info.path, &error);
        if (!s.featureHandle) {
            noteOpenFailure(std::move(error));
        }
        return;
    }
}

void DeviceDiscovery::noteOpenFailure(hid::HidError error) {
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

hid::HidDevice* DeviceDiscovery::selectCommandHandle() const {
    if (m_primary.featureHandle) {
        return m_primary.featureHandle.get();
    }
    return m_secondary.featureHandle.get();
}

std::string DescribeConnectionFailure(const DeviceDiscovery& discovery) {
    if (discovery.deviceConnected() && discovery.selectCommandHandle()) {
        return "";
    }
    // A permission failure is kept over any other, so it is the one named.
    const hid::HidError& error = discovery.lastOpenError();
    if (discovery.permissionDenied()) {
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
