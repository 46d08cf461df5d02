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
    void Wait(milliseconds duration) override {
        std::unique_lock lock(m_mutex);
        m_waits.push_back(duration);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open || m_interrupted; });
    }
    void Interrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_changed.notify_all();
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    // Blocks until the device thread entered its `count`-th wait (with a
    // guard against a test that would otherwise hang).
    bool WaitUntilEntered(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_waits.size() >= count; });
    }
    std::size_t WaitCount() {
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
        Connect({}, &m_gate);
        m_link->SyncShadowsToProfile();
        m_link->WaitUntilIdle();
        ClearChangeFlags();
        m_mouse->ClearReportLog();
        m_host.calls.clear();
        m_host.saves = 0;
    }

    // Starts a pass and returns once the device thread holds it in the
    // first wait after its first report.
    void StartHeldPass() {
        m_gate.Close();
        const std::size_t before = m_gate.WaitCount();
        m_link->ApplySettings();
        ASSERT_TRUE(m_gate.WaitUntilEntered(before + 1));
    }

    GatedPacer m_gate;
};

TEST_F(DeviceThreadTest, PassesRequestedDuringAPassRunOnceAfterwardsWithTheNewestValues) {
    Profile().PollingRateValue = {0, 0, 0}; // 125 Hz: interval 8
    m_link->Mark({.sensorGroup = true});
    StartHeldPass(); // the window's thread is free while the pass waits

    Profile().PollingRateValue = {1, 0, 0}; // 250 Hz, replaced before it is sent
    m_link->Mark({.sensorGroup = true});
    m_link->ApplySettings();
    Profile().PollingRateValue = {2, 0, 0}; // 500 Hz
    SetProfilePairNumber(Profile(), kPairKeyDebounce, 20);
    m_link->Mark({.power = true});
    m_link->ApplySettings();

    m_gate.Open();
    m_link->WaitUntilIdle();
    std::vector<std::pair<int, int>> commands; // command, first payload byte
    for (const auto& report : Sent()) {
        commands.emplace_back(report[2], report[7]);
    }
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{0x07, 8}, {0x07, 2}, {0x0A, 20}}));
    EXPECT_EQ(m_host.saves, 2); // two passes, not three
    EXPECT_EQ(m_mouse->State().reportInterval, 2);
    EXPECT_FALSE(m_link->Marks().Any());
    // Sequence numbers follow the order the reports went out.
    const auto reports = Sent();
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i][4], static_cast<std::uint8_t>(reports[i - 1][4] + 1));
    }
}

// A resynchronisation requested between two passes keeps its place: the
// later pass is not merged past it, so it compares with the new shadows.
TEST_F(DeviceThreadTest, APassIsNotMergedPastAResynchronisation) {
    Profile().PollingRateValue = {0, 0, 0};
    m_link->Mark({.sensorGroup = true});
    StartHeldPass();

    Profile().PollingRateValue = {1, 0, 0};
    m_link->Mark({.sensorGroup = true});
    m_link->ApplySettings();        // waits its turn
    m_link->SyncShadowsToProfile(); // the mouse holds 250 Hz, say its own button
    Profile().PollingRateValue = {2, 0, 0};
    m_link->Mark({.sensorGroup = true});
    m_link->ApplySettings(); // after the resynchronisation

    m_gate.Open();
    m_link->WaitUntilIdle();
    EXPECT_EQ(m_host.saves, 3);
    std::vector<int> intervals;
    for (const auto& report : Sent()) {
        intervals.push_back(report[7]);
    }
    EXPECT_EQ(intervals, (std::vector<int>{8, 4, 2}));
}

TEST_F(DeviceThreadTest, UnplugInTheMiddleOfAPassEndsItAndKeepsTheGroupsMarked) {
    Profile().Buttons[0].KeyValue = {0x10, 0x02, 0x00};
    Profile().PollingRateValue = {0, 0, 0};
    m_link->Mark({.buttons = true, .sensorGroup = true});
    StartHeldPass();
    m_mouse->Unplug(hid::EmulatedProduct::Primary);
    m_gate.Open();
    m_link->WaitUntilIdle();

    EXPECT_EQ(Sent().size(), 1u); // the first button report only
    const PassResult& pass = m_link->LastPass();
    EXPECT_FALSE(pass.noMouse);
    EXPECT_TRUE(pass.refused.sensorGroup);
    EXPECT_TRUE(m_link->Marks().sensorGroup);
    EXPECT_FALSE(pass.failure.empty());
    // The removal that followed closed the handle and ended the program.
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    EXPECT_EQ(m_host.Count("quit"), 1);
}

TEST_F(DeviceThreadTest, ShutdownDuringAWaitEndsAtOnceAndSendsNothingMore) {
    Profile().Buttons[0].KeyValue = {0x10, 0x02, 0x00};
    Profile().Buttons[1].KeyValue = {0x10, 0x04, 0x00};
    Profile().PollingRateValue = {0, 0, 0};
    m_link->Mark({.buttons = true, .sensorGroup = true});
    StartHeldPass();
    ASSERT_EQ(Sent().size(), 1u);
    m_link->Shutdown(); // would hang here if the wait were not cut short
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_FALSE(m_link->ReaderRunning(Product::Primary));

    // Requests after shutdown are dropped, and waiting for them returns.
    m_link->Mark({.sensorGroup = true});
    m_link->ApplySettings();
    m_link->QueryStatus();
    m_link->WaitUntilIdle();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(DeviceThreadTest, RequestsWithoutAMouseCompleteAtOnceWithNoMouse) {
    m_mouse->Unplug(hid::EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    m_link->SetWindowActive(true); // as if the window stayed up
    const std::size_t waitsBefore = m_gate.WaitCount();
    m_gate.Close(); // a wait would hang the test

    m_link->Mark({.motionWakeup = true});
    m_link->ApplySettings();
    m_link->QueryStatus();
    m_link->SendFactoryReset();
    m_link->WaitUntilIdle();
    EXPECT_TRUE(m_link->LastPass().noMouse);
    EXPECT_TRUE(m_link->Marks().motionWakeup); // kept for the mouse's return
    EXPECT_TRUE(m_link->LastStatus().noMouse);
    EXPECT_TRUE(m_link->LastReset().noMouse);
    EXPECT_EQ(m_gate.WaitCount(), waitsBefore);
    m_gate.Open();
}

} // namespace
} // namespace gm::device::testing
