#include "LinkFixture.h"

#include <gmock/gmock.h>

namespace gm::device::testing {
namespace {

using std::chrono::milliseconds;

// Holds the device thread in its waits until the test opens the gate, so a
// test can act while a pass is half done. Records the waits like the
// recording pacer.
class GatedPacer final : public Pacer {
public:
    void wait(milliseconds duration) override {
        std::unique_lock lock(m_mutex);
        m_waits.push_back(duration);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open || m_interrupted; });
    }
    void interrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_changed.notify_all();
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    // Blocks until the device thread entered its `count`-th wait (with a
    // guard against a test that would otherwise hang).
    bool waitUntilEntered(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_waits.size() >= count; });
    }
    std::size_t waitCount() {
        std::lock_guard lock(m_mutex);
        return m_waits.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<milliseconds> m_waits;
    bool m_open = true;
    bool m_interrupted = false;
};

class DeviceThreadTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        connect({}, &gate);
        link->SyncShadowsToProfile();
        link->WaitUntilIdle();
        clearChangeFlags();
        mouse->clearReportLog();
        host.calls.clear();
        host.saves = 0;
    }

    // Starts a pass and returns once the device thread holds it in the
    // first wait after its first report.
    void startHeldPass() {
        gate.close();
        const std::size_t before = gate.waitCount();
        link->ApplySettings();
        ASSERT_TRUE(gate.waitUntilEntered(before + 1));
    }

    GatedPacer gate;
};

TEST_F(DeviceThreadTest, PassesRequestedDuringAPassRunOnceAfterwardsWithTheNewestValues) {
    profile().PollingRateValue = {0, 0, 0}; // 125 Hz: interval 8
    link->mark({.sensorGroup = true});
    startHeldPass(); // the window's thread is free while the pass waits

    profile().PollingRateValue = {1, 0, 0}; // 250 Hz, replaced before it is sent
    link->mark({.sensorGroup = true});
    link->ApplySettings();
    profile().PollingRateValue = {2, 0, 0}; // 500 Hz
    SetProfilePairNumber(profile(), kPairKeyDebounce, 20);
    link->mark({.power = true});
    link->ApplySettings();

    gate.open();
    link->WaitUntilIdle();
    std::vector<std::pair<int, int>> commands; // command, first payload byte
    for (const auto& report : sent()) {
        commands.emplace_back(report[2], report[7]);
    }
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{0x07, 8}, {0x07, 2}, {0x0A, 20}}));
    EXPECT_EQ(host.saves, 2); // two passes, not three
    EXPECT_EQ(mouse->state().reportInterval, 2);
    EXPECT_FALSE(link->marks().any());
    // Sequence numbers follow the order the reports went out.
    const auto reports = sent();
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i][4], static_cast<std::uint8_t>(reports[i - 1][4] + 1));
    }
}

// A resynchronisation requested between two passes keeps its place: the
// later pass is not merged past it, so it compares with the new shadows.
TEST_F(DeviceThreadTest, APassIsNotMergedPastAResynchronisation) {
    profile().PollingRateValue = {0, 0, 0};
    link->mark({.sensorGroup = true});
    startHeldPass();

    profile().PollingRateValue = {1, 0, 0};
    link->mark({.sensorGroup = true});
    link->ApplySettings();        // waits its turn
    link->SyncShadowsToProfile(); // the mouse holds 250 Hz, say its own button
    profile().PollingRateValue = {2, 0, 0};
    link->mark({.sensorGroup = true});
    link->ApplySettings(); // after the resynchronisation

    gate.open();
    link->WaitUntilIdle();
    EXPECT_EQ(host.saves, 3);
    std::vector<int> intervals;
    for (const auto& report : sent()) {
        intervals.push_back(report[7]);
    }
    EXPECT_EQ(intervals, (std::vector<int>{8, 4, 2}));
}

TEST_F(DeviceThreadTest, UnplugInTheMiddleOfAPassEndsItAndKeepsTheGroupsMarked) {
    profile().Buttons[0].KeyValue = {0x10, 0x02, 0x00};
    profile().PollingRateValue = {0, 0, 0};
    link->mark({.buttons = true, .sensorGroup = true});
    startHeldPass();
    mouse->unplug(hid::EmulatedProduct::Primary);
    gate.open();
    link->WaitUntilIdle();

    EXPECT_EQ(sent().size(), 1u); // the first button report only
    const PassResult& pass = link->lastPass();
    EXPECT_FALSE(pass.noMouse);
    EXPECT_TRUE(pass.refused.sensorGroup);
    EXPECT_TRUE(link->marks().sensorGroup);
    EXPECT_FALSE(pass.failure.empty());
    // The removal that followed closed the handle and ended the program.
    EXPECT_FALSE(link->connection().deviceConnected);
    EXPECT_EQ(host.count("quit"), 1);
}

TEST_F(DeviceThreadTest, ShutdownDuringAWaitEndsAtOnceAndSendsNothingMore) {
    profile().Buttons[0].KeyValue = {0x10, 0x02, 0x00};
    profile().Buttons[1].KeyValue = {0x10, 0x04, 0x00};
    profile().PollingRateValue = {0, 0, 0};
    link->mark({.buttons = true, .sensorGroup = true});
    startHeldPass();
    ASSERT_EQ(sent().size(), 1u);
    link->Shutdown(); // would hang here if the wait were not cut short
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_FALSE(link->readerRunning(Product::Primary));

    // Requests after shutdown are dropped, and waiting for them returns.
    link->mark({.sensorGroup = true});
    link->ApplySettings();
    link->QueryStatus();
    link->WaitUntilIdle();
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(DeviceThreadTest, RequestsWithoutAMouseCompleteAtOnceWithNoMouse) {
    mouse->unplug(hid::EmulatedProduct::Primary);
    link->WaitUntilIdle();
    link->setWindowActive(true); // as if the window stayed up
    const std::size_t waitsBefore = gate.waitCount();
    gate.close(); // a wait would hang the test

    link->mark({.motionWakeup = true});
    link->ApplySettings();
    link->QueryStatus();
    link->SendFactoryReset();
    link->WaitUntilIdle();
    EXPECT_TRUE(link->lastPass().noMouse);
    EXPECT_TRUE(link->marks().motionWakeup); // kept for the mouse's return
    EXPECT_TRUE(link->lastStatus().noMouse);
    EXPECT_TRUE(link->lastReset().noMouse);
    EXPECT_EQ(gate.waitCount(), waitsBefore);
    gate.open();
}

} // namespace
} // namespace gm::device::testing
