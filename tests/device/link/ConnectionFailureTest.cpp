/*
 * Checks the text DescribeConnectionFailure gives for a mouse that cannot be used, and the open
 * error DeviceDiscovery keeps behind it. An emulated mouse supplies the nodes, and FailingOpens
 * sits between it and the discovery to fail chosen opens or mark nodes as pending. A fixture test
 * calls Plug first, sets its faults next and enumerates last, because Plug builds a new wrapper
 * with no faults set. The tracing backend is tested without a discovery, for passing error details
 * through unchanged.
 */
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
    // Takes over the inner backend, which lives as long as this wrapper.
    explicit FailingOpens(std::unique_ptr<hid::HidBackend> inner) : m_inner(std::move(inner)) {}

    // Maps a node path to the errno its open fails with. An entry is not used up by a failure: the
    // path keeps failing until the test removes it.
    std::map<std::string, int> failures;
    // The mouse's nodes are refused to this user while udev works on them.
    bool pending = false;

    using hid::HidBackend::Open;
    std::vector<hid::HidInterfaceInfo> Enumerate() override {
        auto list = m_inner->Enumerate();
        for (hid::HidInterfaceInfo& info : list) {
            // Overwrites what the inner backend reported, so with pending off the flag is cleared
            // on each interface. Devices of other vendors are never marked.
            info.pending = pending && info.vendorId == hid::kMouseVendorId;
        }
        return list;
    }
    std::unique_ptr<hid::HidDevice> Open(const std::string& path, hid::HidError* error) override {
        if (const auto it = failures.find(path); it != failures.end()) {
            // The caller may pass null when it does not want the reason. The kind is derived from
            // the errno, and the operation carries the path, which the expected messages below
            // rely on.
            if (error) {
                *error = {hid::HidErrorKindOfErrno(it->second), it->second, "open " + path};
            }
            return nullptr;
        }
        return m_inner->Open(path, error);
    }
    int ChangeNotificationFd() const override { return m_inner->ChangeNotificationFd(); }
    std::vector<hid::HidChange> TakeChanges() override { return m_inner->TakeChanges(); }

private:
    std::unique_ptr<hid::HidBackend> m_inner;
};

// Members are destroyed in reverse order of declaration, so the discovery goes before the backend
// and the queue it was built on.
class ConnectionFailureTest : public ::testing::Test {
protected:
    // A mouse and a discovery over it that has not enumerated yet.
    void Plug(const hid::EmulatedMouseOptions& options = {}) {
        // The old discovery was built on the old backend, which the assignment to m_backend
        // destroys, so it has to go first.
        m_discovery.reset();
        m_mouse = std::make_unique<hid::EmulatedMouse>(options);
        m_backend = std::make_unique<FailingOpens>(m_mouse->MakeBackend());
        m_discovery = std::make_unique<DeviceDiscovery>(*m_backend, m_queue);
    }

    // Both paths come from the current mouse, so Plug must have run before they are asked for.
    std::string PrimaryInput() const { return m_mouse->InputPath(EmulatedProduct::Primary); }
    std::string PrimaryFeature() const { return m_mouse->FeaturePath(EmulatedProduct::Primary); }

    DeviceEventQueue m_queue;
    std::unique_ptr<hid::EmulatedMouse> m_mouse;
    std::unique_ptr<FailingOpens> m_backend;
    std::unique_ptr<DeviceDiscovery> m_discovery;
};

TEST_F(ConnectionFailureTest, AConnectedMouseNeedsNoExplanation) {
    Plug();
    m_discovery->EnumerateDevices();
    EXPECT_TRUE(m_discovery->DeviceConnected());
    EXPECT_FALSE(m_discovery->LastOpenError());
    EXPECT_EQ(DescribeConnectionFailure(*m_discovery), "");
}

TEST_F(ConnectionFailureTest, NoMouseAtAll) {
    Plug({.primaryPresent = false});
    m_discovery->EnumerateDevices();
    // With no node to open, no open can fail, so the message rests on the absence alone and not on
    // an error.
    EXPECT_FALSE(m_discovery->LastOpenError());
    EXPECT_EQ(DescribeConnectionFailure(*m_discovery), "no mouse found");
}

TEST_F(ConnectionFailureTest, APermissionFailureLeadsToTheUdevRule) {
    Plug({.permissionDenied = true});
    m_discovery->EnumerateDevices();
    EXPECT_FALSE(m_discovery->DeviceConnected());
    EXPECT_TRUE(m_discovery->PermissionDenied());
    // To be read before the second Plug, which destroys the discovery this may refer into.
    const hid::HidError& error = m_discovery->LastOpenError();
    EXPECT_EQ(error.kind, HidErrorKind::PermissionDenied);
    EXPECT_EQ(error.systemError, EACCES);
    EXPECT_EQ(DescribeConnectionFailure(*m_discovery),
              "the mouse is present but its hidraw nodes cannot be opened (permission denied "
              "while opening " +
                  PrimaryFeature() + "); install the udev rule: see 'Device access' in the README");

    // Found by the open itself rather than by the enumeration's access check,
    // and kept over a later failure of another kind: the user can fix it.
    Plug();
    // EPERM counts as a permission failure just as EACCES does above. The input node fails with
    // EPERM and the feature node with EBUSY; the EPERM and its path must be what remains.
    m_backend->failures = {{PrimaryInput(), EPERM}, {PrimaryFeature(), EBUSY}};
    m_discovery->EnumerateDevices();
    EXPECT_TRUE(m_discovery->PermissionDenied());
    EXPECT_EQ(m_discovery->LastOpenError().kind, HidErrorKind::PermissionDenied);
    EXPECT_EQ(m_discovery->LastOpenError().operation, "open " + PrimaryInput());
}

TEST_F(ConnectionFailureTest, AnotherFailedOpenGivesItsReason) {
    Plug();
    // The input node still opens, but that alone does not make the mouse connected: without the
    // feature node there is no way to send commands.
    m_backend->failures = {{PrimaryFeature(), EBUSY}};
    m_discovery->EnumerateDevices();
    EXPECT_FALSE(m_discovery->DeviceConnected());
    EXPECT_FALSE(m_discovery->PermissionDenied());
    EXPECT_EQ(m_discovery->LastOpenError().systemError, EBUSY);
    EXPECT_EQ(DescribeConnectionFailure(*m_discovery),
              "the mouse cannot be opened: device or resource busy while opening " +
                  PrimaryFeature());

    // The next enumeration starts afresh.
    m_backend->failures.clear();
    m_discovery->EnumerateDevices();
    EXPECT_TRUE(m_discovery->DeviceConnected());
    EXPECT_FALSE(m_discovery->LastOpenError());
}

TEST(TracingBackend, HandsTheReasonsOfTheInnerBackendUp) {
    hid::EmulatedMouse mouse;
    // The trace lines are thrown away; what matters here is the errors that come back through the
    // wrapper.
    auto backend = hid::MakeTracingBackend(mouse.MakeBackend(), [](const std::string&) {});
    hid::HidError error;
    // An unknown path gives ENOENT, which is classed as Gone rather than as a permission problem.
    EXPECT_EQ(backend->Open("emulated:nowhere", &error), nullptr);
    EXPECT_EQ(error.kind, HidErrorKind::Gone);
    EXPECT_EQ(error.systemError, ENOENT);

    auto feature = backend->Open(mouse.FeaturePath(EmulatedProduct::Primary), &error);
    ASSERT_TRUE(feature);
    // The same variable held the ENOENT of the open before, so this also checks that a successful
    // open leaves no old error behind.
    EXPECT_FALSE(error);
    // Fails one write. The reason is then read from the device and not from the backend, and its
    // operation is "write" without a path.
    mouse.FailFeatureWrites(1, ETIMEDOUT);
    EXPECT_FALSE(feature->SetFeature(hid::FeatureReport{hid::kCommandReportId}));
    EXPECT_EQ(feature->LastError().kind, HidErrorKind::TimedOut);
    EXPECT_EQ(feature->LastError().operation, "write");
}

// Right after plugging, udev has not yet given the user the nodes: that is
// "wait", not "install the rule", and nothing is opened or read meanwhile.
TEST_F(ConnectionFailureTest, NodesUdevIsStillSettingUpAreWaitedFor) {
    Plug();
    // Set after Plug, which would otherwise replace the wrapper and lose the flag.
    m_backend->pending = true;
    m_discovery->EnumerateDevices();
    EXPECT_FALSE(m_discovery->DeviceConnected());
    EXPECT_FALSE(m_discovery->PermissionDenied());
    EXPECT_FALSE(m_discovery->ReaderRunning(Product::Primary));
    EXPECT_EQ(DescribeConnectionFailure(*m_discovery),
              "the mouse was just plugged in and udev is still setting up its nodes; try again "
              "in a moment");

    m_backend->pending = false; // its arrival notification comes now
    // No notification is delivered in this test; the direct call stands in for the enumeration
    // that an arrival would cause.
    m_discovery->EnumerateDevices();
    EXPECT_TRUE(m_discovery->DeviceConnected());
    EXPECT_EQ(DescribeConnectionFailure(*m_discovery), "");
}

} // namespace
} // namespace gm::device
