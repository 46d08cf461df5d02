#include "LinkFixture.h"
#include "device/hid/TracingBackend.h"
#include "device/link/InputEvent.h"

namespace gm::device::testing {
namespace {

using hid::EmulatedProduct;

struct DecodeCase {
    std::vector<std::uint8_t> report;
    std::optional<DeviceEvent> expected;
};

TEST(InputDecodeTest, Cases) {
    const std::vector<DecodeCase> cases{
        {{0x05, 0x06, 0x00, 0x04, 0x03}, DeviceEvent{2, 1}},
        {{0x05, 0x06, 0x00, 0x08, 0x01}, DeviceEvent{0, 0}},
        {{0x05, 0x06, 0x00, 0x02, 0x08}, DeviceEvent{7, 2}},
        {{0x05, 0x06, 0x00, 0x01, 0x02}, DeviceEvent{1, 3}},
        {{0x05, 0x06, 0x00, 0xFF, 0x02}, DeviceEvent{1, 3}},
        // A level byte outside 1..8 would index past the profile's levels.
        {{0x05, 0x06, 0x00, 0x08, 0x00}, DeviceEvent{0, 0}},
        {{0x05, 0x06, 0x00, 0x08, 0xC8}, DeviceEvent{7, 0}},
        {{0x05, 0x07, 0x00, 0x04, 0x03}, std::nullopt},
        {{0x04, 0x06, 0x00, 0x04, 0x03}, std::nullopt},
        {{0x05, 0x06, 0x00, 0x04}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeInputReport(c.report), c.expected) << ::testing::PrintToString(c.report);
    }
    EXPECT_EQ(std::u16string(RateNameOfCode(1)), u"250Hz");
    EXPECT_EQ(std::u16string(RateNameOfCode(7)), u"1000Hz");
}

std::vector<std::uint8_t> EventReport(std::uint8_t kind, std::uint8_t interval,
                                      std::uint8_t level) {
    std::vector<std::uint8_t> report(33, 0);
    report[0] = 0x05;
    report[1] = kind;
    report[3] = interval;
    report[4] = level;
    return report;
}

TEST_F(LinkTest, MouseEventUpdatesTheProfileAndSendsNothingBack) {
    connect();
    link->SyncShadowsToProfile();
    link->WaitUntilIdle();
    clearChangeFlags();
    mouse->clearReportLog();
    mouse->sendInputReport(EmulatedProduct::Primary, EventReport(0x07, 0x08, 1)); // ignored
    mouse->sendInputReport(EmulatedProduct::Primary, EventReport(0x06, 0x04, 3));
    const auto events = drainAtLeast(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(profile().PollingRateValue, (ThreeBytes{1, 0, 0}));
    EXPECT_EQ(profile().PollingRateName, u"250Hz");
    EXPECT_EQ(profile().CurrentDPILevel, 2);
    EXPECT_EQ(link->deviceDpiLevel(), 2);
    EXPECT_EQ(host.count("osd"), 1);
    EXPECT_GE(host.refreshes, 1);

    link->mark({.sensorGroup = true});
    applySettings();
    EXPECT_TRUE(sent().empty());
}

TEST_F(LinkTest, ButtonsOnTheMouseReachTheProfile) {
    connect({.primaryPresent = false, .secondaryPresent = true});
    link->SyncShadowsToProfile();
    link->WaitUntilIdle();
    mouse->pressReportRateButton();
    drainAtLeast(1);
    const hid::EmulatedMouseState state = mouse->state();
    EXPECT_EQ(BuildReportRateByte(profile()), state.reportInterval);
    mouse->pressDpiButton();
    drainAtLeast(1);
    EXPECT_EQ(profile().CurrentDPILevel, mouse->state().currentLevel());
}

TEST_F(LinkTest, UnplugEndsBothReadersAndPlugStartsNewOnes) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    const ConnectionState& found = link->connection();
    ASSERT_TRUE(found.product(Product::Primary).readerRunning &&
                found.product(Product::Secondary).readerRunning);
    mouse->unplug(EmulatedProduct::Secondary);
    link->WaitUntilIdle();
    mouse->unplug(EmulatedProduct::Primary);
    link->WaitUntilIdle();
    EXPECT_TRUE(eventually([&] {
        return !link->readerRunning(Product::Primary) && !link->readerRunning(Product::Secondary);
    }));
    EXPECT_TRUE(link->readerInputPath(Product::Primary).empty());
    EXPECT_TRUE(link->readerInputPath(Product::Secondary).empty());

    mouse->plug(EmulatedProduct::Primary);
    mouse->plug(EmulatedProduct::Secondary);
    link->WaitUntilIdle();
    EXPECT_TRUE(found.product(Product::Primary).readerRunning);
    EXPECT_TRUE(found.product(Product::Secondary).readerRunning);
    mouse->sendInputReport(EmulatedProduct::Secondary, EventReport(0x06, 0x02, 1));
    EXPECT_EQ(drainAtLeast(1).size(), 1u);
    EXPECT_EQ(profile().PollingRateValue[0], 2);
}

TEST_F(LinkTest, FailedReadEndsTheReaderAndTheNextEnumerationRestartsIt) {
    connect();
    mouse->failInputRead(EmulatedProduct::Primary);
    EXPECT_TRUE(eventually([&] { return !link->readerRunning(Product::Primary); }));
    EXPECT_TRUE(link->readerInputPath(Product::Primary).empty());
    link->EnumerateDevices();
    link->WaitUntilIdle();
    EXPECT_TRUE(link->connection().product(Product::Primary).readerRunning);
    EXPECT_EQ(link->connection().product(Product::Primary).inputPath,
              mouse->inputPath(EmulatedProduct::Primary));
}

TEST_F(LinkTest, ShutdownStopsReadersBlockedInARead) {
    connect({.primaryPresent = true, .secondaryPresent = true});
    link->Shutdown();
    EXPECT_FALSE(link->readerRunning(Product::Primary));
    EXPECT_FALSE(link->readerRunning(Product::Secondary));
    link->Shutdown(); // twice is harmless
}

TEST_F(LinkTest, TraceShowsEveryReportInHex) {
    mouse = std::make_unique<hid::EmulatedMouse>();
    std::vector<std::string> lines;
    std::mutex linesMutex;
    backend = hid::MakeTracingBackend(mouse->makeBackend(), [&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    link = std::make_unique<DeviceLink>(*backend, store, library, host, pacer);
    link->setWindowActive(true);
    link->EnumerateDevices();
    queryStatus();
    mouse->pressDpiButton();
    drainAtLeast(1);
    link->Shutdown();
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 3u);
    std::string request = "> 0c 01 20 00 01 00 00";
    for (int i = 7; i < 33; ++i) {
        request += " 00";
    }
    EXPECT_EQ(lines[0], request);
    EXPECT_EQ(lines[1].substr(0, 12), "< 0c 01 20 0");
    EXPECT_EQ(lines[2].substr(0, 10), "i 05 06 00");
    EXPECT_EQ(lines[2].size(), 2 + 33 * 3 - 1);
}

} // namespace
} // namespace gm::device::testing
