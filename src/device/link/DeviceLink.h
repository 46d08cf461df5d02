#pragma once

#include "device/hid/HidAccess.h"
#include "device/link/CommandFrame.h"
#include "device/link/DeviceDiscovery.h"
#include "device/link/DeviceEventQueue.h"
#include "device/link/DeviceLinkHost.h"
#include "device/link/GroupImages.h"
#include "device/link/MacroSlots.h"
#include "device/link/Pacer.h"
#include "device/link/StatusAnswer.h"
#include "macro/MacroLibraryTree.h"
#include "settings/SettingsStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gm::device {

// What one status query brought.
struct StatusResult {
    bool answered = false;              // a decodable answer with data arrived
    std::optional<StatusAnswer> answer; // as decoded
    bool sensorChangeRun = false;       // the sensor change was applied
    std::string sensorChangeError;      // a file that could not be written
};

// The device link of the main window: discovery, the feature-report traffic
// (status, setting commands by difference, macro upload, factory reset) and
// the events of the input readers. Everything here runs on the
// user-interface thread except the readers, which only fill the queue.
class DeviceLink {
public:
    DeviceLink(hid::HidBackend& backend, SettingsStore& store, MacroLibraryTree& library,
               DeviceLinkHost& host, Pacer& pacer);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // ---- State shared with the window --------------------------------------
    bool windowActive = false;
    bool presenceFlag = false;
    bool shownByPresenceFlag = false;

    bool buttonsChanged = false;
    bool sensorGroupChanged = false;
    bool powerChanged = false;
    bool motionWakeupChanged = false;
    bool pointerChanged = false;
    bool quietNextApply = false;
    bool macroLibraryChanged = false;
    bool statusQueryNeeded = true;

    SequenceNumber sequenceNumber;
    std::uint8_t batteryLevel = 10;
    ChargeState chargeState = ChargeState::NotCharging;
    int rawSensorCode = -1; // no answer yet
    std::uint16_t sensorComplement = 0;
    int deviceDpiLevel = 2;

    // ---- Discovery ----------------------------------------------------------
    // Clears the readers' state and the feature handles and asks for a status
    // query at the next connection.
    void RegisterForDeviceEvents();
    void EnumerateDevices();
    // Readable when arrivals or removals wait for HandleDeviceChanges.
    int changeNotificationFd() const { return backend_.changeNotificationFd(); }
    void HandleDeviceChanges();
    void HandleArrival();
    void HandleRemoval();
    hid::HidDevice* SelectCommandHandle() const { return discovery_.selectCommandHandle(); }
    DeviceDiscovery& discovery() { return discovery_; }
    const DeviceDiscovery& discovery() const { return discovery_; }

    // ---- Commands -----------------------------------------------------------
    StatusResult QueryStatus();
    // False when there was no handle or the write failed.
    bool SendFactoryReset();

    // Sends every marked group that differs from its shadow, then the
    // changed macros; does nothing while the window is not active. A group
    // whose report the mouse refused stays marked for the next pass.
    void ApplySettings();
    // Every shadow takes the current profile's bytes; nothing is sent.
    void SyncShadowsToProfile();
    // Shadows that match nothing, so that the next pass sends every marked
    // group and every macro.
    void InvalidateShadows();
    void AssignMacroSlots();
    void UploadMacros(bool send);
    // Whether the last ApplySettings delivered at least one report.
    bool somethingSent() const { return somethingSent_; }
    // The reports delivered by the last ApplySettings, in order.
    const std::vector<hid::FeatureReport>& lastPassReports() const { return passReports_; }

    // ---- Events of the mouse ------------------------------------------------
    DeviceEventQueue& eventQueue() { return queue_; }
    // Applies every queued event to the current profile, refreshes the
    // window, resynchronises the shadows and shows the on-screen display;
    // returns the events applied.
    std::vector<DeviceEvent> drainEvents();

    // Wakes and joins the readers; nothing blocks after this.
    void Shutdown();

    const GroupImages& shadows() const { return shadows_; }
    const std::array<MacroImage, kMacroSlotCount>& macroShadows() const { return macroShadows_; }

private:
    // One setting report through the selected handle, then the 60 ms pause.
    bool sendSetting(hid::HidDevice& handle, const hid::FeatureReport& report);
    // Each returns false when the mouse refused one of the group's reports.
    bool SendButtonCommands();
    bool SendSensorGroupCommands();
    bool SendPowerCommand();
    bool SendMotionWakeupCommand();
    void applyStatusAnswer(const hid::FeatureReport& raw, StatusResult& result);
    void runSensorChange(std::uint16_t sensorId, StatusResult& result);
    ProfileRecord& profile() { return store_.CurrentProfile(); }

    hid::HidBackend& backend_;
    SettingsStore& store_;
    MacroLibraryTree& library_;
    DeviceLinkHost& host_;
    Pacer& pacer_;
    DeviceEventQueue queue_;
    DeviceDiscovery discovery_;

    GroupImages shadows_{};
    std::array<MacroImage, kMacroSlotCount> macroShadows_{};
    bool somethingSent_ = false;
    std::vector<hid::FeatureReport> passReports_;
};

} // namespace gm::device
