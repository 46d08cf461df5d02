#pragma once

#include "device/hid/HidAccess.h"
#include "device/link/DeviceEventQueue.h"
#include "device/link/DeviceLinkHost.h"
#include "device/link/DeviceRequests.h"
#include "device/link/DeviceWorker.h"
#include "device/link/Pacer.h"
#include "device/link/StatusAnswer.h"
#include "device/link/WakeSignal.h"
#include "macro/MacroLibraryTree.h"
#include "settings/SettingsStore.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gm::device {

// What one status query brought, once applied to the model.
struct StatusResult {
    bool noMouse = false;               // no feature handle was open
    bool answered = false;              // a decodable answer with data arrived
    std::optional<StatusAnswer> answer; // as decoded
    bool sensorUnknown = false;         // the code is not in the sensor table: nothing changed
    bool sensorChangeRun = false;       // the sensor change was applied
    std::string sensorChangeError;      // a file that could not be written
    std::string failure;                // why the exchange failed
};

// The device link of the main window, on the user-interface thread. It
// owns the model's side of the traffic with the mouse: which groups are
// marked as changed, the snapshot a pass sends, and what the status answers
// and the mouse's own changes do to the profile and the window. The traffic
// itself runs on the device thread (DeviceWorker): every request here
// returns at once, and its result comes back through NotificationFd(),
// which the window watches and answers with ProcessNotifications().
class DeviceLink {
public:
    DeviceLink(hid::HidBackend& backend, SettingsStore& store, MacroLibraryTree& library,
               DeviceLinkHost& host, Pacer& pacer);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // ---- State of the window's side -------------------------------------------
    bool WindowActive() const { return m_windowActive; }
    void SetWindowActive(bool active) { m_windowActive = active; }
    bool PresenceFlag() const { return m_presenceFlag; }
    // The window starts as if the mouse had reported it when it need not wait.
    void SetPresenceFlag(bool present) { m_presenceFlag = present; }
    bool ShownByPresenceFlag() const { return m_shownByPresenceFlag; }

    // Groups that differ from what the mouse may hold; the next pass sends them.
    const ChangeMarks& Marks() const { return m_marks; }
    void Mark(const ChangeMarks& groups) { m_marks |= groups; }
    void ClearMarks() { m_marks = {}; }
    // The next pass shows no progress notice.
    void SetQuietNextApply(bool quiet = true) { m_quietNextApply = quiet; }
    bool QuietNextApply() const { return m_quietNextApply; }
    // The library changed: the next pass refreshes the buttons' macro copies.
    void MarkMacroLibraryChanged() { m_macroLibraryChanged = true; }
    bool StatusQueryNeeded() const { return m_statusQueryNeeded; }

    std::uint8_t BatteryLevel() const { return m_batteryLevel; }
    // The battery display shows a level above 100 as 0.
    void ClampBatteryLevel() {
        if (m_batteryLevel > 100) {
            m_batteryLevel = 0;
        }
    }
    ChargeState CurrentChargeState() const { return m_chargeState; }
    int RawSensorCode() const { return m_rawSensorCode; } // -1 before the first answer
    std::uint16_t SensorComplement() const { return m_sensorComplement; }
    int DeviceDpiLevel() const { return m_deviceDpiLevel; }

    // As the last enumeration left it.
    const ConnectionState& Connection() const { return m_connection; }
    // Live, unlike connection(): a reader can end at any time.
    bool ReaderRunning(Product product) const { return m_worker->ReaderRunning(product); }
    std::string ReaderInputPath(Product product) const {
        return m_worker->ReaderInputPath(product);
    }
    const StatusResult& LastStatus() const { return m_lastStatus; }
    const PassResult& LastPass() const { return m_lastPass; }
    const ResetResult& LastReset() const { return m_lastReset; }

    // ---- Requests: each returns at once ----------------------------------------
    // Asks for a status query at the next connection.
    void RegisterForDeviceEvents();
    void EnumerateDevices();
    // The poll's check: enumerate again when a present product's reader ended.
    void CheckReaders();
    void QueryStatus();
    // Sends every marked group that differs from what the mouse holds, then
    // the changed macros; does nothing while the window is not active. The
    // marks travel with the pass; a group the mouse refused comes back marked.
    void ApplySettings();
    // The mouse holds the current profile already: nothing is sent.
    void SyncShadowsToProfile();
    // The next pass sends every marked group and every macro.
    void InvalidateShadows();
    void SendFactoryReset();

    // ---- Results ------------------------------------------------------------
    // Readable when results or events of the mouse wait.
    int NotificationFd() const { return m_wake.Fd(); }
    // Applies every result and event that arrived; never blocks. Returns
    // the events of the mouse it applied.
    std::vector<DeviceEvent> ProcessNotifications();
    // Blocks until every request made so far (and any it leads to) has
    // completed and its result was applied. For the command-line tool and
    // tests; the window never calls it.
    void WaitUntilIdle();

    // Applies every queued event of the mouse to the current profile,
    // refreshes the window, resynchronises the shadows and shows the
    // on-screen display; returns the events applied.
    std::vector<DeviceEvent> DrainEvents();

    // Stops the device thread and joins it and the readers; nothing is
    // sent and nothing blocks after this.
    void Shutdown();

private:
    void Post(DeviceRequest request);
    void Receive(DeviceResult&& result);
    void Apply(EnumerationResult& result);
    void Apply(StatusQueryResult& result);
    void Apply(PassResult& result);
    void RunSensorChange(std::uint16_t sensorId, StatusResult& result);
    void AssignMacroSlots();
    std::vector<MacroUpload> MacroUploads();
    ProfileRecord& Profile() { return m_store.CurrentProfile(); }

    SettingsStore& m_store;
    MacroLibraryTree& m_library;
    DeviceLinkHost& m_host;

    bool m_windowActive = false;
    bool m_presenceFlag = false;
    bool m_shownByPresenceFlag = false;
    ChangeMarks m_marks;
    bool m_quietNextApply = false;
    bool m_macroLibraryChanged = false;
    bool m_statusQueryNeeded = true;
    std::uint8_t m_batteryLevel = 10;
    ChargeState m_chargeState = ChargeState::NotCharging;
    int m_rawSensorCode = -1;
    std::uint16_t m_sensorComplement = 0;
    int m_deviceDpiLevel = 2;
    ConnectionState m_connection;
    StatusResult m_lastStatus;
    PassResult m_lastPass;
    ResetResult m_lastReset;
    std::uint64_t m_lastPosted = 0;

    WakeSignal m_wake;
    std::mutex m_resultsMutex;
    std::deque<DeviceResult> m_results;
    DeviceEventQueue m_queue;
    // Last: its thread uses the members above and is joined first.
    std::unique_ptr<DeviceWorker> m_worker;
};

} // namespace gm::device
