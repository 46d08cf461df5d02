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
    void ShowWindowInFront() override { calls.push_back("front"); }
    void MinimiseWindow() override { calls.push_back("minimise"); }
    void HideAfterMouseGone() override { calls.push_back("hide"); }
    void RefreshFromModel() override { ++refreshes; }
    void ShowProgressNotice() override { calls.push_back("progress"); }
    void ShowOnScreenDisplay() override { calls.push_back("osd"); }
    void SetPollCounter(int seconds) override { pollCounter = seconds; }
    void StartStatusPollTimer() override { ++pollTimerStarts; }
    void StartApplyTimer() override { ++applyTimerStarts; }
    void SaveSettings() override { ++saves; }
    void FactoryResetFinished() override { calls.push_back("reset"); }
    void StatusQueryFinished() override {}
    void SensorTableChanged() override { calls.push_back("sensor"); }
    void CloseDialogsAndQuit() override { calls.push_back("quit"); }

    int Count(const std::string& call) const {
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
        m_store.UserDataFolder = m_folder;
        ResetAppConfigToDefaults(m_store.AppConfig, m_folder);
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ResetProfileToDefaults(m_store.Profiles[i], static_cast<int>(i), 0x3395);
        }
        m_store.SensorId = 0x3395;
        SelectSensorDpiTable(m_store.DpiTable, 0x3395);
    }

    void TearDown() override {
        m_link.reset();
        m_backend.reset();
        m_mouse.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Plugs the mouse, enumerates and marks the window active; the pacer and
    // the mouse's log start empty.
    void Connect(const hid::EmulatedMouseOptions& options = {}, Pacer* linkPacer = nullptr) {
        m_link.reset();
        m_backend.reset();
        m_mouse.reset();
        m_mouse = std::make_unique<hid::EmulatedMouse>(options);
        m_backend = m_mouse->MakeBackend();
        m_link = std::make_unique<DeviceLink>(*m_backend, m_store, m_library, m_host,
                                              linkPacer != nullptr ? *linkPacer : m_pacer);
        m_link->RegisterForDeviceEvents();
        m_link->SetWindowActive(true);
        m_link->EnumerateDevices();
        m_link->WaitUntilIdle();
        m_mouse->ClearReportLog();
        m_pacer.Clear();
    }

    // Forgets the groups the enumeration marked, so a test marks its own.
    void ClearChangeFlags() {
        m_link->ClearMarks();
        m_link->SetQuietNextApply(false);
    }

    // One pass, carried out to the end and its result applied.
    void ApplySettings() {
        m_link->ApplySettings();
        m_link->WaitUntilIdle();
    }

    StatusResult QueryStatus() {
        m_link->QueryStatus();
        m_link->WaitUntilIdle();
        return m_link->LastStatus();
    }

    bool FactoryReset() {
        m_link->SendFactoryReset();
        m_link->WaitUntilIdle();
        return m_link->LastReset().delivered;
    }

    // Polls a condition that another thread makes true.
    template <typename Predicate> static bool Eventually(Predicate predicate) {
        for (int i = 0; i < 2500; ++i) {
            if (predicate()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return predicate();
    }

    ProfileRecord& Profile() { return m_store.CurrentProfile(); }

    std::vector<hid::FeatureReport> Sent() const { return m_mouse->FeatureReportsReceived(); }

    // Waits (without a time limit of its own beyond a generous guard) until
    // the readers queued `count` events, then applies them.
    std::vector<DeviceEvent> DrainAtLeast(std::size_t count) {
        std::vector<DeviceEvent> all;
        for (int i = 0; i < 2000 && all.size() < count; ++i) {
            auto events = m_link->ProcessNotifications();
            all.insert(all.end(), events.begin(), events.end());
            if (all.size() < count) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return all;
    }

    std::filesystem::path m_folder;
    SettingsStore m_store;
    MacroLibraryTree m_library;
    RecordingHost m_host;
    RecordingPacer m_pacer;
    std::unique_ptr<hid::EmulatedMouse> m_mouse;
    std::unique_ptr<hid::HidBackend> m_backend;
    std::unique_ptr<DeviceLink> m_link;
};

// A connected link whose shadows hold the current profile, as after start-up,
// with nothing marked and nothing recorded yet.
class ConnectedLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        Connect();
        m_link->SyncShadowsToProfile();
        m_link->WaitUntilIdle();
        ClearChangeFlags();
        m_pacer.Clear();
        m_host.calls.clear();
    }
};

// "0c 01 04 ..." style byte lists for readable expectations.
inline std::vector<std::uint8_t> Head(const hid::FeatureReport& report, std::size_t n) {
    return {report.begin(), report.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace gm::device::testing
