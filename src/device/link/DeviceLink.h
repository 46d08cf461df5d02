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
// returns at once, and its result comes back through notificationFd(),
// which the window watches and answers with ProcessNotifications().
class DeviceLink {
public:
    DeviceLink(hid::HidBackend& backend, SettingsStore& store, MacroLibraryTree& library,
               DeviceLinkHost& host, Pacer& pacer);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // ---- State of the window's side -------------------------------------------
    bool windowActive() const { return windowActive_; }
    void setWindowActive(bool active) { windowActive_ = active; }
    bool presenceFlag() const { return presenceFlag_; }
    // The window starts as if the mouse had reported it when it need not wait.
    void setPresenceFlag(bool present) { presenceFlag_ = present; }
    bool shownByPresenceFlag() const { return shownByPresenceFlag_; }

    // Groups that differ from what the mouse may hold; the next pass sends them.
    const ChangeMarks& marks() const { return marks_; }
    void mark(const ChangeMarks& groups) { marks_ |= groups; }
    void clearMarks() { marks_ = {}; }
    // The next pass shows no progress notice.
    void setQuietNextApply(bool quiet = true) { quietNextApply_ = quiet; }
    bool quietNextApply() const { return quietNextApply_; }
    // The library changed: the next pass refreshes the buttons' macro copies.
    void markMacroLibraryChanged() { macroLibraryChanged_ = true; }
    bool statusQueryNeeded() const { return statusQueryNeeded_; }

    std::uint8_t batteryLevel() const { return batteryLevel_; }
    // The battery display shows a level above 100 as 0.
    void clampBatteryLevel() {
        if (batteryLevel_ > 100) {
            batteryLevel_ = 0;
        }
    }
    ChargeState chargeState() const { return chargeState_; }
    int rawSensorCode() const { return rawSensorCode_; } // -1 before the first answer
    std::uint16_t sensorComplement() const { return sensorComplement_; }
    int deviceDpiLevel() const { return deviceDpiLevel_; }

    // As the last enumeration left it.
    const ConnectionState& connection() const { return connection_; }
    // Live, unlike connection(): a reader can end at any time.
    bool readerRunning(Product product) const { return worker_->readerRunning(product); }
    std::string readerInputPath(Product product) const { return worker_->readerInputPath(product); }
    const StatusResult& lastStatus() const { return lastStatus_; }
    const PassResult& lastPass() const { return lastPass_; }
    const ResetResult& lastReset() const { return lastReset_; }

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
    int notificationFd() const { return wake_.fd(); }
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
    std::vector<DeviceEvent> drainEvents();

    // Stops the device thread and joins it and the readers; nothing is
    // sent and nothing blocks after this.
    void Shutdown();

private:
    void post(DeviceRequest request);
    void receive(DeviceResult&& result);
    void apply(EnumerationResult& result);
    void apply(StatusQueryResult& result);
    void apply(PassResult& result);
    void runSensorChange(std::uint16_t sensorId, StatusResult& result);
    void assignMacroSlots();
    std::vector<MacroUpload> macroUploads();
    ProfileRecord& profile() { return store_.CurrentProfile(); }

    SettingsStore& store_;
    MacroLibraryTree& library_;
    DeviceLinkHost& host_;

    bool windowActive_ = false;
    bool presenceFlag_ = false;
    bool shownByPresenceFlag_ = false;
    ChangeMarks marks_;
    bool quietNextApply_ = false;
    bool macroLibraryChanged_ = false;
    bool statusQueryNeeded_ = true;
    std::uint8_t batteryLevel_ = 10;
    ChargeState chargeState_ = ChargeState::NotCharging;
    int rawSensorCode_ = -1;
    std::uint16_t sensorComplement_ = 0;
    int deviceDpiLevel_ = 2;
    ConnectionState connection_;
    StatusResult lastStatus_;
    PassResult lastPass_;
    ResetResult lastReset_;
    std::uint64_t lastPosted_ = 0;

    WakeSignal wake_;
    std::mutex resultsMutex_;
    std::deque<DeviceResult> results_;
    DeviceEventQueue queue_;
    // Last: its thread uses the members above and is joined first.
    std::unique_ptr<DeviceWorker> worker_;
};

} // namespace gm::device
