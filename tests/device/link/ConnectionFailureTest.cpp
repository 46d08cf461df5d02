#include "device/hid/EmulatedMouse.h"
#include "device/hid/TracingBackend.h"
#include "device/link/DeviceDiscovery.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace gm::device {
namespace {

using hid::EmulatedProduct;
using hid::HidErrorKind;

// The emulated mouse behind a backend whose opens of chosen paths fail with
// a chosen errno, as a node held by another program or lost mid-enumeration.
class FailingOpens final : public hid::HidBackend {
public:
    explicit FailingOpens(std::unique_ptr<hid::HidBackend> inner) : m_inner(std::move(inner)) {}

    std::map<std::string, int> failures;
    // The mouse's nodes are refused to this user while udev works on them.
    bool pending = false;

    using hid::HidBackend::open;
    std::vector<hid::HidInterfaceInfo> enumerate() override {
        auto list = m_inner->enumerate();
        for (hid::HidInterfaceInfo& info : list) {
            info.pending = pending && info.vendorId == hid::kMouseVendorId;
        }
        return list;
    }
    std::unique_ptr<hid::HidDevice> open(const std::string& path, hid::HidError* error) override {
        if (const auto it = failures.find(path); it != failures.end()) {
            if (error)
                *error = {hid::HidErrorKindOfErrno(it->second), it->second, "open " + path};
            return nullptr;
        }
        return m_inner->open(path, error);
    }
    int changeNotificationFd() const override { return m_inner->changeNotificationFd(); }
    std::vector<hid::HidChange> takeChanges() override { return m_inner->takeChanges(); }

private:
    std::unique_ptr<hid::HidBackend> m_inner;
};

class ConnectionFailureTest : public ::testing::Test {
protected:
    // A mouse and a discovery over it that has not enumerated yet.
    void plug(const hid::EmulatedMouseOptions& options = {}) {
        discovery.reset();
        mouse = std::make_unique<hid::EmulatedMouse>(options);
        backend = std::make_unique<FailingOpens>(mouse->makeBackend());
        discovery = std::make_unique<DeviceDiscovery>(*backend, queue);
    }

    std::string primaryInput() const { return mouse->inputPath(EmulatedProduct::Primary); }
    std::string primaryFeature() const { return mouse->featurePath(EmulatedProduct::Primary); }

    DeviceEventQueue queue;
    std::unique_ptr<hid::EmulatedMouse> mouse;
    std::unique_ptr<FailingOpens> backend;
    std::unique_ptr<DeviceDiscovery> discovery;
};

TEST_F(ConnectionFailureTest, AConnectedMouseNeedsNoExplanation) {
    plug();
    discovery->enumerateDevices();
    EXPECT_TRUE(discovery->deviceConnected());
    EXPECT_FALSE(discovery->lastOpenError());
    EXPECT_EQ(DescribeConnectionFailure(*discovery), "");
}

TEST_F(ConnectionFailureTest, NoMouseAtAll) {
    plug({.primaryPresent = false});
    discovery->enumerateDevices();
    EXPECT_FALSE(discovery->lastOpenError());
    EXPECT_EQ(DescribeConnectionFailure(*discovery), "no mouse found");
}

TEST_F(ConnectionFailureTest, APermissionFailureLeadsToTheUdevRule) {
    plug({.permissionDenied = true});
    discovery->enumerateDevices();
    EXPECT_FALSE(discovery->deviceConnected());
    EXPECT_TRUE(discovery->permissionDenied());
    const hid::HidError& error = discovery->lastOpenError();
    EXPECT_EQ(error.kind, HidErrorKind::PermissionDenied);
    EXPECT_EQ(error.systemError, EACCES);
    EXPECT_EQ(DescribeConnectionFailure(*discovery),
              "the mouse is present but its hidraw nodes cannot be opened (permission denied "
              "while opening " +
                  primaryFeature() + "); install the udev rule: see 'Device access' in the README");

    // Found by the open itself rather than by the enumeration's access check,
    // and kept over a later failure of another kind: the user can fix it.
    plug();
    backend->failures = {{primaryInput(), EPERM}, {primaryFeature(), EBUSY}};
    discovery->enumerateDevices();
    EXPECT_TRUE(discovery->permissionDenied());
    EXPECT_EQ(discovery->lastOpenError().kind, HidErrorKind::PermissionDenied);
    EXPECT_EQ(discovery->lastOpenError().operation, "open " + primaryInput());
}

TEST_F(ConnectionFailureTest, AnotherFailedOpenGivesItsReason) {
    plug();
    backend->failures = {{primaryFeature(), EBUSY}};
    discovery->enumerateDevices();
    EXPECT_FALSE(discovery->deviceConnected());
    EXPECT_FALSE(discovery->permissionDenied());
    EXPECT_EQ(discovery->lastOpenError().systemError, EBUSY);
    EXPECT_EQ(DescribeConnectionFailure(*discovery),
              "the mouse cannot be opened: device or resource busy while opening " +
                  primaryFeature());

    // The next enumeration starts afresh.
    backend->failures.clear();
    discovery->enumerateDevices();
    EXPECT_TRUE(discovery->deviceConnected());
    EXPECT_FALSE(discovery->lastOpenError());
}

TEST(TracingBackend, HandsTheReasonsOfTheInnerBackendUp) {
    hid::EmulatedMouse mouse;
    auto backend = hid::MakeTracingBackend(mouse.makeBackend(), [](const std::string&) {});
    hid::HidError error;
    EXPECT_EQ(backend->open("emulated:nowhere", &error), nullptr);
    EXPECT_EQ(error.kind, HidErrorKind::Gone);
    EXPECT_EQ(error.systemError, ENOENT);

    auto feature = backend->open(mouse.featurePath(EmulatedProduct::Primary), &error);
    ASSERT_TRUE(feature);
    EXPECT_FALSE(error);
    mouse.failFeatureWrites(1, ETIMEDOUT);
    EXPECT_FALSE(feature->setFeature(hid::FeatureReport{hid::kCommandReportId}));
    EXPECT_EQ(feature->lastError().kind, HidErrorKind::TimedOut);
    EXPECT_EQ(feature->lastError().operation, "write");
}

// Right after plugging, udev has not yet given the user the nodes: that is
// "wait", not "install the rule", and nothing is opened or read meanwhile.
TEST_F(ConnectionFailureTest, NodesUdevIsStillSettingUpAreWaitedFor) {
    plug();
    backend->pending = true;
    discovery->enumerateDevices();
    EXPECT_FALSE(discovery->deviceConnected());
    EXPECT_FALSE(discovery->permissionDenied());
    EXPECT_FALSE(discovery->readerRunning(Product::Primary));
    EXPECT_EQ(DescribeConnectionFailure(*discovery),
              "the mouse was just plugged in and udev is still setting up its nodes; try again "
              "in a moment");

    backend->pending = false; // its arrival notification comes now
    discovery->enumerateDevices();
    EXPECT_TRUE(discovery->deviceConnected());
    EXPECT_EQ(DescribeConnectionFailure(*discovery), "");
}

} // namespace
} // namespace gm::device
