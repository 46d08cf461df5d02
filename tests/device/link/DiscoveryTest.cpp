/*
 * Checks how DeviceLink finds the two mouse products and reacts when devices come, go or have
 * their notifications lost. The tests connect a link to an emulated mouse, change what is plugged
 * in, and wait for the link to go idle before reading its state, because the changes are handled
 * on the device thread. A rise in the host's applyTimerStarts shows that the link enumerated
 * again, and the mouse's report log shows which product took a command.
 */
#include "LinkFixture.h"

namespace gm::device::testing {
namespace {

using hid::EmulatedProduct;

// The product that received the last feature report.
std::optional<EmulatedProduct> LastCommandProduct(const hid::EmulatedMouse& mouse) {
    // Stays empty when no feature report was sent. An empty value compares unequal to either
    // product, so the caller's check fails instead of reading a missing value.
    std::optional<EmulatedProduct> product;
    for (const auto& report : mouse.ReportLog()) {
        // The log also holds other kinds of report, which say nothing about where commands go.
        // Each match overwrites the one before, leaving the latest.
        if (report.kind == hid::EmulatedReport::Kind::FeatureSent) {
            product = report.product;
        }
    }
    return product;
}

TEST_F(LinkTest, BothProductsAreFoundAndThePrimaryTakesTheCommands) {
    Connect({.primaryPresent = true, .secondaryPresent = true});
    const ConnectionState& found = m_link->Connection();
    EXPECT_TRUE(found.deviceConnected);
    // The link and the emulated mouse name the products with separate enums; the pairs line them
    // up so that the link's paths can be compared with the mouse's own.
    for (auto [product, emulated] : {std::pair{Product::Primary, EmulatedProduct::Primary},
                                     std::pair{Product::Secondary, EmulatedProduct::Secondary}}) {
        EXPECT_TRUE(found.Product(product).present);
        EXPECT_EQ(found.Product(product).featurePath, m_mouse->FeaturePath(emulated));
        EXPECT_EQ(found.Product(product).inputPath, m_mouse->InputPath(emulated));
        EXPECT_TRUE(found.Product(product).featureHandleOpen);
        EXPECT_TRUE(found.Product(product).readerRunning);
    }
    // Two products were found, yet each timer is started once, not once per product.
    EXPECT_EQ(m_host.pollTimerStarts, 1);
    EXPECT_EQ(m_host.applyTimerStarts, 1);
    // A mouse not talked to before gets every group, quietly.
    EXPECT_EQ(m_link->Marks(), ChangeMarks::All());
    EXPECT_TRUE(m_link->QuietNextApply());

    // Both feature handles are open at this point, so the product in the log shows a choice and
    // not the lack of an alternative.
    QueryStatus();
    EXPECT_EQ(LastCommandProduct(*m_mouse), EmulatedProduct::Primary);
}

TEST_F(LinkTest, RemovingThePrimaryHandsTheCommandsToTheSecondary) {
    Connect({.primaryPresent = true, .secondaryPresent = true});
    m_mouse->Unplug(EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    const ConnectionState& found = m_link->Connection();
    EXPECT_FALSE(found.Product(Product::Primary).present);
    EXPECT_FALSE(found.Product(Product::Primary).featureHandleOpen);
    // The path is cleared together with the presence, so nothing can later be opened through a
    // stale path.
    EXPECT_TRUE(found.Product(Product::Primary).featurePath.empty());
    EXPECT_TRUE(found.Product(Product::Secondary).present);
    EXPECT_TRUE(found.deviceConnected);
    // The program ends when the last product is gone; here the secondary still keeps it running.
    EXPECT_EQ(m_host.Count("quit"), 0);
    EXPECT_EQ(m_host.pollCounter, 19);
    // The reader may still be winding down when the link is already idle, so its end is polled for
    // instead of being checked once.
    EXPECT_TRUE(Eventually([&] { return !m_link->ReaderRunning(Product::Primary); }));

    QueryStatus();
    EXPECT_EQ(LastCommandProduct(*m_mouse), EmulatedProduct::Secondary);
}

TEST_F(LinkTest, RemovingAnUnrelatedDeviceChangesNothingElse) {
    Connect();
    // A copy, because the enumeration after the removal updates the connection state it is taken
    // from.
    const std::string path = m_link->Connection().Product(Product::Primary).featurePath;
    m_mouse->UnplugUnrelated(0); // every later member index moves down by one
    m_link->WaitUntilIdle();
    // One start comes from Connect and the second from the removal.
    EXPECT_EQ(m_host.applyTimerStarts, 2); // it enumerated again
    EXPECT_TRUE(m_link->Connection().primary.featureHandleOpen);
    EXPECT_EQ(m_link->Connection().Product(Product::Primary).featurePath, path);
    EXPECT_TRUE(m_link->Connection().deviceConnected);
    EXPECT_TRUE(m_link->Connection().Product(Product::Primary).readerRunning);
    EXPECT_EQ(m_host.Count("quit"), 0);
    EXPECT_TRUE(QueryStatus().answered);
}

TEST_F(LinkTest, OnlyTheSecondaryPresent) {
    Connect({.primaryPresent = false, .secondaryPresent = true});
    EXPECT_TRUE(m_link->Connection().deviceConnected);
    EXPECT_FALSE(m_link->Connection().Product(Product::Primary).present);
    EXPECT_TRUE(m_link->Connection().Product(Product::Secondary).present);
    QueryStatus();
    EXPECT_EQ(LastCommandProduct(*m_mouse), EmulatedProduct::Secondary);
}

TEST_F(LinkTest, ArrivalWhileBothArePresentDoesNotEnumerate) {
    Connect({.primaryPresent = true, .secondaryPresent = true});
    // Leaves an unrelated device to plug back in, and costs one enumeration: the count goes from 1
    // to 2 before the arrival under test.
    m_mouse->UnplugUnrelated(0);
    m_link->WaitUntilIdle();
    ASSERT_EQ(m_host.applyTimerStarts, 2);
    m_mouse->PlugUnrelated(0);
    m_link->WaitUntilIdle();
    // Still 2: with both products already present, an arrival has nothing to add and is passed
    // over.
    EXPECT_EQ(m_host.applyTimerStarts, 2);
}

TEST_F(LinkTest, ArrivalOfTheMouseReadsItsStatusOnce) {
    // The link holds a battery level of 10 before its first answer, so reading 42 later proves
    // that the status was really fetched.
    Connect({.primaryPresent = false, .batteryLevel = 42});
    // The window has to start inactive, or the presence flag would have nothing to show.
    m_link->SetWindowActive(false);
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    EXPECT_EQ(m_host.pollTimerStarts, 0);
    m_mouse->Plug(EmulatedProduct::Primary); // two nodes: two arrivals
    m_link->WaitUntilIdle();
    EXPECT_TRUE(m_link->Connection().deviceConnected);
    EXPECT_FALSE(m_link->StatusQueryNeeded());
    EXPECT_EQ(m_link->BatteryLevel(), 42);
    EXPECT_TRUE(m_link->WindowActive()); // the presence flag showed the window
    int statusRequests = 0;
    for (const auto& report : Sent()) {
        // Byte 2 of a frame is the command, and 0x20 is the status request. The two arrivals must
        // lead to one request between them.
        statusRequests += report[2] == 0x20 ? 1 : 0;
    }
    EXPECT_EQ(statusRequests, 1);
}

TEST_F(LinkTest, RemovalOfTheLastInterfaceEndsTheProgram) {
    Connect();
    m_mouse->Unplug(EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    // The removal asks for a status query again, so a mouse that comes back is read afresh.
    EXPECT_TRUE(m_link->StatusQueryNeeded());
    EXPECT_FALSE(m_link->WindowActive());
    // The whole list is compared, so the order counts: the window is hidden before the program is
    // told to quit.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"hide", "quit"}));
}

TEST_F(LinkTest, MemberIndexesFromOneHundredAreNeverExamined) {
    // The absent secondary's positions come last, so the primary's
    // positions are its member indexes.
    Connect({.primary = {98, 99}, .secondary = {100, 101}});
    // Indexes 98 and 99 lie just below the limit, so the primary is found.
    EXPECT_TRUE(m_link->Connection().deviceConnected);
    // The primary now sits at 100 and 101, just past the limit, and stays unseen although it is
    // plugged in.
    Connect({.primary = {100, 101}, .secondary = {102, 103}});
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    EXPECT_TRUE(m_link->Connection().Product(Product::Primary).inputPath.empty());
}

// A backend whose notifications overflowed: the arrivals and removals are
// lost and only the loss itself is told.
class LosingBackend final : public hid::HidBackend {
public:
    // Takes over the inner backend; all calls but TakeChanges are passed on to it as they are.
    explicit LosingBackend(std::unique_ptr<hid::HidBackend> inner) : m_inner(std::move(inner)) {}
    std::vector<hid::HidInterfaceInfo> Enumerate() override { return m_inner->Enumerate(); }
    using hid::HidBackend::Open;
    std::unique_ptr<hid::HidDevice> Open(const std::string& path, hid::HidError* error) override {
        return m_inner->Open(path, error);
    }
    int ChangeNotificationFd() const override { return m_inner->ChangeNotificationFd(); }
    std::vector<hid::HidChange> TakeChanges() override {
        // The real changes are taken and thrown away. Each call then answers with a single Lost
        // entry, even when nothing had changed, so the link can learn what happened only by
        // enumerating.
        m_inner->TakeChanges();
        return {{hid::HidChangeKind::Lost, {}}};
    }

private:
    std::unique_ptr<hid::HidBackend> m_inner;
};

TEST_F(LinkTest, LostNotificationsAreMadeUpForByLookingAgain) {
    // The link is put together by hand here so that the losing backend can sit between it and the
    // mouse, which starts out unplugged.
    m_mouse =
        std::make_unique<hid::EmulatedMouse>(hid::EmulatedMouseOptions{.primaryPresent = false});
    m_backend = std::make_unique<LosingBackend>(m_mouse->MakeBackend());
    m_link = std::make_unique<DeviceLink>(*m_backend, m_store, m_library, m_host, m_pacer);
    m_link->RegisterForDeviceEvents();
    m_link->EnumerateDevices();
    m_link->WaitUntilIdle();
    ASSERT_FALSE(m_link->Connection().deviceConnected);

    // The arrival is lost: the mouse is found all the same, and greeted as
    // an arrival (its status is read).
    m_mouse->Plug(EmulatedProduct::Primary);
    // The status is read after the mouse is found, so both conditions are polled for together;
    // stopping at deviceConnected could unplug the mouse before it was greeted.
    ASSERT_TRUE(Eventually([&] {
        m_link->ProcessNotifications();
        return m_link->Connection().deviceConnected && !m_link->StatusQueryNeeded();
    }));

    // The removal is lost: the program still ends.
    m_mouse->Unplug(EmulatedProduct::Primary);
    // No removal names the lost node. The link has to notice that the mouse it knew is no longer
    // listed.
    EXPECT_TRUE(Eventually([&] {
        m_link->ProcessNotifications();
        return m_host.Count("quit") == 1;
    }));
    EXPECT_FALSE(m_link->Connection().deviceConnected);
}

TEST_F(LinkTest, NodeWithoutPermissionIsReported) {
    Connect({.permissionDenied = true});
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    EXPECT_TRUE(m_link->Connection().permissionDenied);
    // Connecting to a mouse whose nodes do open must report no permission problem.
    Connect();
    EXPECT_FALSE(m_link->Connection().permissionDenied);
}

} // namespace
} // namespace gm::device::testing
