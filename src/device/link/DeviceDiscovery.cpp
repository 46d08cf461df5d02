#include "device/link/DeviceDiscovery.h"

namespace gm::device {

namespace {

const char* ProductName(Product product) {
    return product == Product::Primary ? "primary" : "secondary";
}

} // namespace

DeviceDiscovery::DeviceDiscovery(hid::HidBackend& backend, DeviceEventQueue& queue)
    : backend_(backend) {
    primary_.reader = std::make_unique<InputReader>(backend, Product::Primary, queue);
    secondary_.reader = std::make_unique<InputReader>(backend, Product::Secondary, queue);
}

DeviceDiscovery::~DeviceDiscovery() {
    stopReaders();
}

void DeviceDiscovery::stopReaders() {
    primary_.reader->stop();
    secondary_.reader->stop();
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
        permissionDenied_ = true;
        return name + ": no permission to open";
    }
    // An interface that cannot be opened (held exclusively, just removed)
    // is skipped.
    if (!backend_.open(info.path)) {
        return name + ": cannot be opened";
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
    deviceConnected_ = false;
    primary_.present = false;
    secondary_.present = false;
    permissionDenied_ = false;
    lastProbe_.clear();
    for (hid::HidInterfaceInfo& info : backend_.enumerate()) {
        std::string role = probe(info);
        lastProbe_.push_back({std::move(info), std::move(role)});
    }
    deviceConnected_ = primary_.present || secondary_.present;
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
    for (const hid::HidInterfaceInfo& info : backend_.enumerate()) {
        if (info.memberIndex != s.featureIndex) {
            continue;
        }
        s.featureHandle.reset();
        if (info.permissionDenied) {
            return;
        }
        auto handle = backend_.open(info.path);
        if (handle && info.vendorId == kMouseVendorId && info.productId == ProductIdOf(product)) {
            s.featureHandle = std::move(handle);
        }
        return;
    }
}

hid::HidDevice* DeviceDiscovery::selectCommandHandle() const {
    if (primary_.featureHandle) {
        return primary_.featureHandle.get();
    }
    return secondary_.featureHandle.get();
}

} // namespace gm::device
