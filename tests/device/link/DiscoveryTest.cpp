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
    const DeviceDiscovery& found = link->discovery();
    EXPECT_TRUE(found.deviceConnected());
    for (auto [product, emulated] : {std::pair{Product::Primary, EmulatedProduct::Primary},
                                     std::pair{Product::Secondary, EmulatedProduct::Secondary}}) {
        EXPECT_TRUE(found.present(product));
        EXPECT_EQ(found.featurePath(product), mouse->featurePath(emulated));
        EXPECT_EQ(found.inputPath(product), mouse->inputPath(emulated));
        EXPECT_TRUE(found.featureHandleOpen(product));
        EXPECT_TRUE(found.readerRunning(product));
    }
    EXPECT_EQ(host.pollTimerStarts, 1);
    EXPECT_EQ(host.applyTimerStarts, 1);
    EXPECT_TRUE(link->buttonsChanged && link->sensorGroupChanged && link->powerChanged);
    EXPECT_FALSE(link->motionWakeupChanged);
    EXPECT_TRUE(link->quietNextApply);

    link->QueryStatus();
    EXPECT_EQ(LastCommandProduct(*mouse), EmulatedProduct::Primary);
}

TEST_F(LinkTest, RemovingThePrimaryHandsTheCommandsToTheSecondary) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    mouse->unplug(EmulatedProduct::Primary);
    link->HandleDeviceChanges();
    const DeviceDiscovery& found = link->discovery();
    EXPECT_FALSE(found.present(Product::Primary));
    EXPECT_FALSE(found.featureHandleOpen(Product::Primary));
    EXPECT_TRUE(found.featurePath(Product::Primary).empty());
    EXPECT_TRUE(found.present(Product::Secondary));
    EXPECT_TRUE(found.deviceConnected());
    EXPECT_EQ(host.count("quit"), 0);
    EXPECT_EQ(host.pollCounter, 19);
    EXPECT_TRUE(eventually([&] { return !found.readerRunning(Product::Primary); }));

    link->QueryStatus();
    EXPECT_EQ(LastCommandProduct(*mouse), EmulatedProduct::Secondary);
}

TEST_F(LinkTest, RemovingAnUnrelatedDeviceChangesNothingElse) {
    connect();
    const hid::HidDevice* handle = link->SelectCommandHandle();
    const std::string path = link->discovery().featurePath(Product::Primary);
    mouse->unplugUnrelated(0); // every later member index moves down by one
    link->HandleDeviceChanges();
    EXPECT_EQ(host.applyTimerStarts, 2); // it enumerated again
    EXPECT_EQ(link->SelectCommandHandle(), handle);
    EXPECT_EQ(link->discovery().featurePath(Product::Primary), path);
    EXPECT_TRUE(link->discovery().deviceConnected());
    EXPECT_TRUE(link->discovery().readerRunning(Product::Primary));
    EXPECT_EQ(host.count("quit"), 0);
    EXPECT_TRUE(link->QueryStatus().answered);
}

TEST_F(LinkTest, OnlyTheSecondaryPresent) {
    connect({.primaryPresent = false, .secondaryPresent = true});
    EXPECT_TRUE(link->discovery().deviceConnected());
    EXPECT_FALSE(link->discovery().present(Product::Primary));
    EXPECT_TRUE(link->discovery().present(Product::Secondary));
    link->QueryStatus();
    EXPECT_EQ(LastCommandProduct(*mouse), EmulatedProduct::Secondary);
}

TEST_F(LinkTest, ArrivalWhileBothArePresentDoesNotEnumerate) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    mouse->unplugUnrelated(0);
    link->HandleDeviceChanges();
    ASSERT_EQ(host.applyTimerStarts, 2);
    mouse->plugUnrelated(0);
    link->HandleDeviceChanges();
    EXPECT_EQ(host.applyTimerStarts, 2);
}

TEST_F(LinkTest, ArrivalOfTheMouseReadsItsStatusOnce) {
    connect({.primaryPresent = false, .batteryLevel = 42});
    link->windowActive = false;
    EXPECT_FALSE(link->discovery().deviceConnected());
    EXPECT_EQ(host.pollTimerStarts, 0);
    mouse->plug(EmulatedProduct::Primary); // two nodes: two arrivals
    link->HandleDeviceChanges();
    EXPECT_TRUE(link->discovery().deviceConnected());
    EXPECT_FALSE(link->statusQueryNeeded);
    EXPECT_EQ(link->batteryLevel, 42);
    EXPECT_TRUE(link->windowActive); // the presence flag showed the window
    int statusRequests = 0;
    for (const auto& report : sent()) {
        statusRequests += report[2] == 0x20 ? 1 : 0;
    }
    EXPECT_EQ(statusRequests, 1);
}

TEST_F(LinkTest, RemovalOfTheLastInterfaceEndsTheProgram) {
    connect();
    mouse->unplug(EmulatedProduct::Primary);
    link->HandleDeviceChanges();
    EXPECT_FALSE(link->discovery().deviceConnected());
    EXPECT_TRUE(link->statusQueryNeeded);
    EXPECT_FALSE(link->windowActive);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "quit"}));
}

TEST_F(LinkTest, MemberIndexesFromOneHundredAreNeverExamined) {
    // The absent secondary's positions come last, so the primary's
    // positions are its member indexes.
    connect({.primary = {98, 99}, .secondary = {100, 101}});
    EXPECT_TRUE(link->discovery().deviceConnected());
    connect({.primary = {100, 101}, .secondary = {102, 103}});
    EXPECT_FALSE(link->discovery().deviceConnected());
    EXPECT_TRUE(link->discovery().inputPath(Product::Primary).empty());
}

TEST_F(LinkTest, NodeWithoutPermissionIsReported) {
    connect({.permissionDenied = true});
    EXPECT_FALSE(link->discovery().deviceConnected());
    EXPECT_TRUE(link->discovery().permissionDenied());
    connect();
    EXPECT_FALSE(link->discovery().permissionDenied());
}

} // namespace
} // namespace gm::device::testing
