#pragma once

#include "device/hid/EmulatedMouse.h"
#include "device/link/DeviceLink.h"
#include "macro/MacroLibraryTree.h"
#include "settings/SensorDpiTable.h"
#include "settings/SettingsStore.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gm::device::testing {

// Stands in for the main window: counts what the link asked of it.
class RecordingHost final : public DeviceLinkHost {
public:
    void showWindowInFront() override { calls.push_back("front"); }
    void minimiseWindow() override { calls.push_back("minimise"); }
    void HideAfterMouseGone() override { calls.push_back("hide"); }
    void RefreshFromModel() override { ++refreshes; }
    void showProgressNotice() override { calls.push_back("progress"); }
    void ShowOnScreenDisplay() override { calls.push_back("osd"); }
    void setPollCounter(int seconds) override { pollCounter = seconds; }
    void startStatusPollTimer() override { ++pollTimerStarts; }
    void startApplyTimer() override { ++applyTimerStarts; }
    void saveSettings() override { ++saves; }
    void factoryResetFinished() override { calls.push_back("reset"); }
    void statusQueryFinished() override {}
    void sensorTableChanged() override { calls.push_back("sensor"); }
    void closeDialogsAndQuit() override { calls.push_back("quit"); }

    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> calls;
    int refreshes = 0;
    int pollCounter = -1;
    int pollTimerStarts = 0;
    int applyTimerStarts = 0;
    int saves = 0;
};

// A data folder with default settings for sensor 0x3395, an emulated mouse
// and the link over it.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("gm-link-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                    std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "config");
        store.UserDataFolder = m_folder;
        ResetAppConfigToDefaults(store.AppConfig, m_folder);
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ResetProfileToDefaults(store.Profiles[i], static_cast<int>(i), 0x3395);
        }
        store.SensorId = 0x3395;
        SelectSensorDpiTable(store.DpiTable, 0x3395);
    }

    void TearDown() override {
        link.reset();
        backend.reset();
        mouse.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Plugs the mouse, enumerates and marks the window active; the pacer and
    // the mouse's log start empty.
    void connect(const hid::EmulatedMouseOptions& options = {}, Pacer* linkPacer = nullptr) {
        link.reset();
        backend.reset();
        mouse.reset();
        mouse = std::make_unique<hid::EmulatedMouse>(options);
        backend = mouse->makeBackend();
        link = std::make_unique<DeviceLink>(*backend, store, library, host,
                                            linkPacer != nullptr ? *linkPacer : pacer);
        link->RegisterForDeviceEvents();
        link->setWindowActive(true);
        link->EnumerateDevices();
        link->WaitUntilIdle();
        mouse->clearReportLog();
        pacer.clear();
    }

    // Forgets the groups the enumeration marked, so a test marks its own.
    void clearChangeFlags() {
        link->clearMarks();
        link->setQuietNextApply(false);
    }

    // One pass, carried out to the end and its result applied.
    void applySettings() {
        link->ApplySettings();
        link->WaitUntilIdle();
    }

    StatusResult queryStatus() {
        link->QueryStatus();
        link->WaitUntilIdle();
        return link->lastStatus();
    }

    bool factoryReset() {
        link->SendFactoryReset();
        link->WaitUntilIdle();
        return link->lastReset().delivered;
    }

    // Polls a condition that another thread makes true.
    template <typename Predicate> static bool eventually(Predicate predicate) {
        for (int i = 0; i < 2500; ++i) {
            if (predicate()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return predicate();
    }

    ProfileRecord& profile() { return store.CurrentProfile(); }

    std::vector<hid::FeatureReport> sent() const { return mouse->featureReportsReceived(); }

    // Waits (without a time limit of its own beyond a generous guard) until
    // the readers queued `count` events, then applies them.
    std::vector<DeviceEvent> drainAtLeast(std::size_t count) {
        std::vector<DeviceEvent> all;
        for (int i = 0; i < 2000 && all.size() < count; ++i) {
            auto events = link->ProcessNotifications();
            all.insert(all.end(), events.begin(), events.end());
            if (all.size() < count) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return all;
    }

    std::filesystem::path m_folder;
    SettingsStore store;
    MacroLibraryTree library;
    RecordingHost host;
    RecordingPacer pacer;
    std::unique_ptr<hid::EmulatedMouse> mouse;
    std::unique_ptr<hid::HidBackend> backend;
    std::unique_ptr<DeviceLink> link;
};

// A connected link whose shadows hold the current profile, as after start-up,
// with nothing marked and nothing recorded yet.
class ConnectedLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        connect();
        link->SyncShadowsToProfile();
        link->WaitUntilIdle();
        clearChangeFlags();
        pacer.clear();
        host.calls.clear();
    }
};

// "0c 01 04 ..." style byte lists for readable expectations.
inline std::vector<std::uint8_t> Head(const hid::FeatureReport& report, std::size_t n) {
    return {report.begin(), report.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace gm::device::testing
