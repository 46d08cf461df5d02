#include "LinkFixture.h"

namespace gm::device::testing {
namespace {

using hid::EmulatedProduct;

// The product that received the last feature report.
std::optional<EmulatedProduct> LastCommandProduct(const hid::EmulatedMouse& mouse) {
    std::optional<EmulatedProduct> product;
    for (const auto& report : mouse.reportLog()) {
        if (report.kind == hid::EmulatedReport::Kind::FeatureSent) {
            product = report.product;
        }
    }
    return product;
}

TEST_F(LinkTest, BothProductsAreFoundAndThePrimaryTakesTheCommands) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    const ConnectionState& found = link->connection();
    EXPECT_TRUE(found.deviceConnected);
    for (auto [product, emulated] : {std::pair{Product::Primary, EmulatedProduct::Primary},
                                     std::pair{Product::Secondary, EmulatedProduct::Secondary}}) {
        EXPECT_TRUE(found.product(product).present);
        EXPECT_EQ(found.product(product).featurePath, mouse->featurePath(emulated));
        EXPECT_EQ(found.product(product).inputPath, mouse->inputPath(emulated));
        EXPECT_TRUE(found.product(product).featureHandleOpen);
        EXPECT_TRUE(found.product(product).readerRunning);
    }
    EXPECT_EQ(host.pollTimerStarts, 1);
    EXPECT_EQ(host.applyTimerStarts, 1);
    // A mouse not talked to before gets every group, quietly.
    EXPECT_EQ(link->marks(), ChangeMarks::All());
    EXPECT_TRUE(link->quietNextApply());

    queryStatus();
    EXPECT_EQ(LastCommandProduct(*mouse), EmulatedProduct::Primary);
}

TEST_F(LinkTest, RemovingThePrimaryHandsTheCommandsToTheSecondary) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    mouse->unplug(EmulatedProduct::Primary);
    link->WaitUntilIdle();
    const ConnectionState& found = link->connection();
    EXPECT_FALSE(found.product(Product::Primary).present);
    EXPECT_FALSE(found.product(Product::Primary).featureHandleOpen);
    EXPECT_TRUE(found.product(Product::Primary).featurePath.empty());
    EXPECT_TRUE(found.product(Product::Secondary).present);
    EXPECT_TRUE(found.deviceConnected);
    EXPECT_EQ(host.count("quit"), 0);
    EXPECT_EQ(host.pollCounter, 19);
    EXPECT_TRUE(eventually([&] { return !link->readerRunning(Product::Primary); }));

    queryStatus();
    EXPECT_EQ(LastCommandProduct(*mouse), EmulatedProduct::Secondary);
}

TEST_F(LinkTest, RemovingAnUnrelatedDeviceChangesNothingElse) {
    connect();
    const std::string path = link->connection().product(Product::Primary).featurePath;
    mouse->unplugUnrelated(0); // every later member index moves down by one
    link->WaitUntilIdle();
    EXPECT_EQ(host.applyTimerStarts, 2); // it enumerated again
    EXPECT_TRUE(link->connection().primary.featureHandleOpen);
    EXPECT_EQ(link->connection().product(Product::Primary).featurePath, path);
    EXPECT_TRUE(link->connection().deviceConnected);
    EXPECT_TRUE(link->connection().product(Product::Primary).readerRunning);
    EXPECT_EQ(host.count("quit"), 0);
    EXPECT_TRUE(queryStatus().answered);
}

TEST_F(LinkTest, OnlyTheSecondaryPresent) {
    connect({.primaryPresent = false, .secondaryPresent = true});
    EXPECT_TRUE(link->connection().deviceConnected);
    EXPECT_FALSE(link->connection().product(Product::Primary).present);
    EXPECT_TRUE(link->connection().product(Product::Secondary).present);
    queryStatus();
    EXPECT_EQ(LastCommandProduct(*mouse), EmulatedProduct::Secondary);
}

TEST_F(LinkTest, ArrivalWhileBothArePresentDoesNotEnumerate) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    mouse->unplugUnrelated(0);
    link->WaitUntilIdle();
    ASSERT_EQ(host.applyTimerStarts, 2);
    mouse->plugUnrelated(0);
    link->WaitUntilIdle();
    EXPECT_EQ(host.applyTimerStarts, 2);
}

TEST_F(LinkTest, ArrivalOfTheMouseReadsItsStatusOnce) {
    connect({.primaryPresent = false, .batteryLevel = 42});
    link->setWindowActive(false);
    EXPECT_FALSE(link->connection().deviceConnected);
    EXPECT_EQ(host.pollTimerStarts, 0);
    mouse->plug(EmulatedProduct::Primary); // two nodes: two arrivals
    link->WaitUntilIdle();
    EXPECT_TRUE(link->connection().deviceConnected);
    EXPECT_FALSE(link->statusQueryNeeded());
    EXPECT_EQ(link->batteryLevel(), 42);
    EXPECT_TRUE(link->windowActive()); // the presence flag showed the window
    int statusRequests = 0;
    for (const auto& report : sent()) {
        statusRequests += report[2] == 0x20 ? 1 : 0;
    }
    EXPECT_EQ(statusRequests, 1);
}

TEST_F(LinkTest, RemovalOfTheLastInterfaceEndsTheProgram) {
    connect();
    mouse->unplug(EmulatedProduct::Primary);
    link->WaitUntilIdle();
    EXPECT_FALSE(link->connection().deviceConnected);
    EXPECT_TRUE(link->statusQueryNeeded());
    EXPECT_FALSE(link->windowActive());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "quit"}));
}

TEST_F(LinkTest, MemberIndexesFromOneHundredAreNeverExamined) {
    // The absent secondary's positions come last, so the primary's
    // positions are its member indexes.
    connect({.primary = {98, 99}, .secondary = {100, 101}});
    EXPECT_TRUE(link->connection().deviceConnected);
    connect({.primary = {100, 101}, .secondary = {102, 103}});
    EXPECT_FALSE(link->connection().deviceConnected);
    EXPECT_TRUE(link->connection().product(Product::Primary).inputPath.empty());
}

// A backend whose notifications overflowed: the arrivals and removals are
// lost and only the loss itself is told.
class LosingBackend final : public hid::HidBackend {
public:
    explicit LosingBackend(std::unique_ptr<hid::HidBackend> inner) : m_inner(std::move(inner)) {}
    std::vector<hid::HidInterfaceInfo> enumerate() override { return m_inner->enumerate(); }
    using hid::HidBackend::open;
    std::unique_ptr<hid::HidDevice> open(const std::string& path, hid::HidError* error) override {
        return m_inner->open(path, error);
    }
    int changeNotificationFd() const override { return m_inner->changeNotificationFd(); }
    std::vector<hid::HidChange> takeChanges() override {
        m_inner->takeChanges();
        return {{hid::HidChangeKind::Lost, {}}};
    }

private:
    std::unique_ptr<hid::HidBackend> m_inner;
};

TEST_F(LinkTest, LostNotificationsAreMadeUpForByLookingAgain) {
    mouse =
        std::make_unique<hid::EmulatedMouse>(hid::EmulatedMouseOptions{.primaryPresent = false});
    backend = std::make_unique<LosingBackend>(mouse->makeBackend());
    link = std::make_unique<DeviceLink>(*backend, store, library, host, pacer);
    link->RegisterForDeviceEvents();
    link->EnumerateDevices();
    link->WaitUntilIdle();
    ASSERT_FALSE(link->connection().deviceConnected);

    // The arrival is lost: the mouse is found all the same, and greeted as
    // an arrival (its status is read).
    mouse->plug(EmulatedProduct::Primary);
    ASSERT_TRUE(eventually([&] {
        link->ProcessNotifications();
        return link->connection().deviceConnected && !link->statusQueryNeeded();
    }));

    // The removal is lost: the program still ends.
    mouse->unplug(EmulatedProduct::Primary);
    EXPECT_TRUE(eventually([&] {
        link->ProcessNotifications();
        return host.count("quit") == 1;
    }));
    EXPECT_FALSE(link->connection().deviceConnected);
}

TEST_F(LinkTest, NodeWithoutPermissionIsReported) {
    connect({.permissionDenied = true});
    EXPECT_FALSE(link->connection().deviceConnected);
    EXPECT_TRUE(link->connection().permissionDenied);
    connect();
    EXPECT_FALSE(link->connection().permissionDenied);
}

} // namespace
} // namespace gm::device::testing
