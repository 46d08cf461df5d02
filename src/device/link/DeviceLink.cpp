#include "device/link/DeviceLink.h"

#include "device/link/DeviceProtocol.h"
#include "settings/Language.h"

#include <algorithm>

namespace gm::device {

namespace {

constexpr std::chrono::milliseconds kSettingWait{kSettingReportWaitMs};
constexpr std::chrono::milliseconds kStatusWait{kStatusAnswerWaitMs};
constexpr std::size_t kUnassignedNameText = 34;

template <std::size_t N>
hid::FeatureReport SettingFrame(std::uint8_t command, std::uint8_t sequence,
                                std::uint8_t lengthByte,
                                const std::array<std::uint8_t, N>& payload) {
    return BuildCommandFrame(command, sequence, 0x01, lengthByte, payload);
}

} // namespace

DeviceLink::DeviceLink(hid::HidBackend& backend, SettingsStore& store, MacroLibraryTree& library,
                       DeviceLinkHost& host, Pacer& pacer)
    : backend_(backend), store_(store), library_(library), host_(host), pacer_(pacer),
      discovery_(backend, queue_) {
    passReports_.reserve(32);
}

DeviceLink::~DeviceLink() {
    Shutdown();
}

void DeviceLink::Shutdown() {
    discovery_.stopReaders();
}

// ---- Discovery ----------------------------------------------------------------

void DeviceLink::RegisterForDeviceEvents() {
    statusQueryNeeded = true;
    backend_.takeChanges(); // what happened before we listened is covered by the enumeration
}

void DeviceLink::EnumerateDevices() {
    discovery_.enumerateDevices();
    if (discovery_.deviceConnected()) {
        host_.startStatusPollTimer();
    }
    buttonsChanged = true;
    sensorGroupChanged = true;
    powerChanged = true;
    quietNextApply = true;
    host_.startApplyTimer();
}

void DeviceLink::HandleDeviceChanges() {
    for (const hid::HidChange& change : backend_.takeChanges()) {
        if (change.kind == hid::HidChangeKind::Arrival) {
            HandleArrival();
        } else {
            HandleRemoval();
        }
    }
}

void DeviceLink::HandleArrival() {
    if (discovery_.present(Product::Primary) && discovery_.present(Product::Secondary)) {
        return;
    }
    EnumerateDevices();
    host_.setPollCounter(19);
    if (discovery_.deviceConnected() && statusQueryNeeded) {
        statusQueryNeeded = false;
        QueryStatus();
        host_.refreshFromModel();
    }
    host_.refreshFromModel();
}

void DeviceLink::HandleRemoval() {
    if (!discovery_.present(Product::Primary) && !discovery_.present(Product::Secondary)) {
        return;
    }
    EnumerateDevices();
    host_.setPollCounter(19);
    if (!discovery_.deviceConnected()) {
        statusQueryNeeded = true;
        windowActive = false;
        host_.hideWindow();
        host_.closeDialogsAndQuit();
    }
}

// ---- Status and reset -----------------------------------------------------------

StatusResult DeviceLink::QueryStatus() {
    StatusResult result;
    hid::HidDevice* handle = SelectCommandHandle();
    if (handle == nullptr) {
        return result;
    }
    // An empty first answer (the mouse not ready yet) is asked for once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const hid::FeatureReport request =
            BuildCommandFrame(command::kStatusRequest, sequenceNumber.take(), 0x00, 0x00);
        if (!handle->setFeature(request)) {
            return result;
        }
        pacer_.wait(kStatusWait);
        hid::FeatureReport answer;
        answer.fill(0xFF);
        answer[0] = kCommandReportId;
        if (!handle->getFeature(answer)) {
            return result;
        }
        if (StatusAnswerCarriesData(answer)) {
            applyStatusAnswer(answer, result);
            return result;
        }
    }
    return result;
}

void DeviceLink::applyStatusAnswer(const hid::FeatureReport& raw, StatusResult& result) {
    const std::optional<StatusAnswer> answer = DecodeStatusAnswer(raw);
    if (!answer) {
        return;
    }
    result.answered = true;
    result.answer = answer;
    if (answer->hasTag) {
        presenceFlag = answer->presenceFlag;
        if (!windowActive && presenceFlag) {
            shownByPresenceFlag = true;
            windowActive = true;
            host_.showWindowInFront();
        } else if (windowActive && !presenceFlag && shownByPresenceFlag) {
            shownByPresenceFlag = false;
            host_.minimiseWindow();
        }
    }
    const int previousCode = rawSensorCode;
    rawSensorCode = answer->sensorCode;
    if (const std::optional<std::uint16_t> sensorId = SensorIdForCode(answer->sensorCode)) {
        if (*sensorId != store_.SensorId) {
            runSensorChange(*sensorId, result);
        }
    } else if (rawSensorCode != previousCode) {
        // An unknown sensor keeps the stored one; its defaults are given
        // once, not on every poll that reports the same unknown code.
        runSensorChange(store_.SensorId, result);
    }
    batteryLevel = answer->batteryLevel;
    chargeState = answer->chargeState;
}

void DeviceLink::runSensorChange(std::uint16_t sensorId, StatusResult& result) {
    std::string error;
    if (!ChangeSensor(store_, sensorId, &error)) {
        result.sensorChangeError = error;
    }
    sensorComplement = static_cast<std::uint16_t>(~sensorId);
    result.sensorChangeRun = true;
    host_.sensorTableChanged();
}

bool DeviceLink::SendFactoryReset() {
    hid::HidDevice* handle = SelectCommandHandle();
    if (handle == nullptr) {
        return false;
    }
    const std::array<std::uint8_t, 1> payload{0xFF};
    return handle->setFeature(
        BuildCommandFrame(command::kFactoryReset, sequenceNumber.take(), 0x01, 0x01, payload));
}

// ---- Setting commands ---------------------------------------------------------

bool DeviceLink::sendSetting(hid::HidDevice& handle, const hid::FeatureReport& report) {
    const bool delivered = handle.setFeature(report);
    if (delivered) {
        somethingSent_ = true;
        passReports_.push_back(report);
    }
    pacer_.wait(kSettingWait);
    return delivered;
}

void DeviceLink::ApplySettings() {
    if (!windowActive) {
        return;
    }
    somethingSent_ = false;
    passReports_.clear();
    AssignMacroSlots();
    // A group the mouse refused a report of stays marked, so the next pass
    // tries again whether or not anything marks it anew.
    const bool buttonsRefused = buttonsChanged && !SendButtonCommands();
    const bool sensorGroupRefused = sensorGroupChanged && !SendSensorGroupCommands();
    const bool powerRefused = powerChanged && !SendPowerCommand();
    const bool motionWakeupRefused = motionWakeupChanged && !SendMotionWakeupCommand();
    buttonsChanged = buttonsRefused;
    sensorGroupChanged = sensorGroupRefused;
    powerChanged = powerRefused;
    motionWakeupChanged = motionWakeupRefused;
    pointerChanged = false;
    UploadMacros(true);
    if (somethingSent_ && !quietNextApply) {
        host_.setPollCounter(0);
        host_.showProgressNotice();
    }
    quietNextApply = false;
    host_.restartDeferredSave();
    host_.refreshFromModel();
}

// A group's shadow takes the new bytes only once the mouse took them, so a
// report that failed is tried again by the next pass.
bool DeviceLink::SendButtonCommands() {
    hid::HidDevice* handle = SelectCommandHandle();
    if (handle == nullptr) {
        return true;
    }
    bool allTaken = true;
    const ButtonsImage image = BuildButtonsImage(profile());
    for (std::size_t d = 0; d < 5; ++d) {
        const auto begin = image.begin() + static_cast<std::ptrdiff_t>(3 * d);
        const auto shadow = shadows_.buttons.begin() + static_cast<std::ptrdiff_t>(3 * d);
        if (!std::equal(begin, begin + 3, shadow)) {
            const std::array<std::uint8_t, 4> payload{static_cast<std::uint8_t>(d), begin[0],
                                                      begin[1], begin[2]};
            const hid::FeatureReport report =
                SettingFrame(command::kButtonFunction, sequenceNumber.take(), 0x04, payload);
            if (handle->setFeature(report)) {
                std::copy(begin, begin + 3, shadow);
                somethingSent_ = true;
                passReports_.push_back(report);
            } else {
                allTaken = false;
            }
        }
        // The mouse needs the pause after every button, sent or not.
        pacer_.wait(kSettingWait);
    }
    return allTaken;
}

bool DeviceLink::SendSensorGroupCommands() {
    hid::HidDevice* handle = SelectCommandHandle();
    if (handle == nullptr) {
        return true;
    }
    const ProfileRecord& record = profile();
    bool allTaken = true;
    // Sends one report of the group; false when the mouse refused it.
    const auto send = [&](const hid::FeatureReport& report) {
        const bool taken = sendSetting(*handle, report);
        allTaken = allTaken && taken;
        return taken;
    };

    const DpiLevelsImage dpi = BuildDpiLevelsImage(record, store_.DpiTable);
    if (dpi != shadows_.dpiLevels &&
        send(SettingFrame(command::kDpiLevels, sequenceNumber.take(), 0x12, dpi))) {
        shadows_.dpiLevels = dpi;
    }
    const DpiColoursImage colours = BuildDpiColoursImage(record);
    if (colours != shadows_.dpiColours &&
        send(SettingFrame(command::kDpiColours, sequenceNumber.take(), 0x18, colours))) {
        shadows_.dpiColours = colours;
    }
    const std::uint8_t rate = BuildReportRateByte(record);
    if (rate != shadows_.reportRate &&
        send(SettingFrame(command::kReportRate, sequenceNumber.take(), 0x01,
                          std::array<std::uint8_t, 1>{rate}))) {
        shadows_.reportRate = rate;
    }
    const std::uint8_t liftOff = BuildLiftOffByte(record);
    if (liftOff != shadows_.liftOff &&
        send(SettingFrame(command::kLiftOff, sequenceNumber.take(), 0x02,
                          std::array<std::uint8_t, 2>{liftOff, 0x00}))) {
        shadows_.liftOff = liftOff;
    }
    const std::uint8_t debounce = BuildDebounceByte(record);
    if (debounce != shadows_.debounce &&
        send(SettingFrame(command::kDebounce, sequenceNumber.take(), 0x01,
                          std::array<std::uint8_t, 1>{debounce}))) {
        shadows_.debounce = debounce;
    }
    const LightingImage lighting = BuildLightingImage(record);
    const std::size_t compared = std::min<std::size_t>(lighting[0] + 1u, lighting.size());
    if (!std::equal(lighting.begin(), lighting.begin() + static_cast<std::ptrdiff_t>(compared),
                    shadows_.lighting.begin())) {
        // The image's length byte lands in byte 6 of the frame.
        const std::array<std::uint8_t, 24> payload = [&] {
            std::array<std::uint8_t, 24> bytes{};
            std::copy(lighting.begin() + 1, lighting.end(), bytes.begin());
            return bytes;
        }();
        if (send(SettingFrame(command::kLighting, sequenceNumber.take(), lighting[0], payload))) {
            shadows_.lighting = lighting;
        }
    }
    return allTaken;
}

bool DeviceLink::SendPowerCommand() {
    hid::HidDevice* handle = SelectCommandHandle();
    if (handle == nullptr) {
        return true;
    }
    const PowerImage power = BuildPowerImage(profile());
    if (power == shadows_.power) {
        return true;
    }
    if (!sendSetting(*handle,
                     SettingFrame(command::kPowerSaving, sequenceNumber.take(), 0x02, power))) {
        return false;
    }
    shadows_.power = power;
    return true;
}

bool DeviceLink::SendMotionWakeupCommand() {
    hid::HidDevice* handle = SelectCommandHandle();
    if (handle == nullptr) {
        return true;
    }
    const std::uint8_t wakeup = BuildMotionWakeupByte(profile());
    if (wakeup == shadows_.motionWakeup) {
        return true;
    }
    if (!sendSetting(*handle, SettingFrame(command::kMotionWakeup, sequenceNumber.take(), 0x01,
                                           std::array<std::uint8_t, 1>{wakeup}))) {
        return false;
    }
    shadows_.motionWakeup = wakeup;
    return true;
}

void DeviceLink::SyncShadowsToProfile() {
    shadows_ = BuildGroupImages(profile(), store_.DpiTable);
    AssignMacroSlots();
    UploadMacros(false);
}

void DeviceLink::InvalidateShadows() {
    shadows_ = ImagesMatchingNothing(BuildGroupImages(profile(), store_.DpiTable));
    for (MacroImage& image : macroShadows_) {
        image.fill(0xFF); // no image starts with FF: every macro differs
    }
}

// ---- Macros -------------------------------------------------------------------

void DeviceLink::AssignMacroSlots() {
    gm::device::AssignMacroSlots(profile(), library_, macroLibraryChanged,
                                 TextTable[kUnassignedNameText]);
    macroLibraryChanged = false;
}

void DeviceLink::UploadMacros(bool send) {
    hid::HidDevice* handle = send ? SelectCommandHandle() : nullptr;
    for (const ButtonAssignment& button : profile().Buttons) {
        if (button.KeyValue[0] != kMacroFunctionByte) {
            continue;
        }
        const std::uint8_t slot = button.KeyValue[1] & 0x0F;
        const MacroImage image = BuildMacroImage(button.ButtonMacro, slot);
        MacroImage& shadow = macroShadows_[slot];
        if (!send) {
            shadow = image;
        } else if (handle != nullptr && image != shadow) {
            // Without a handle the shadow stays, so the macro goes out once
            // the mouse is back; a packet the mouse refused leaves it too.
            const int count = MacroPacketCount(image);
            bool delivered = true;
            for (int index = 0; index < count && delivered; ++index) {
                delivered = sendSetting(
                    *handle, BuildMacroPacket(image, index, count, sequenceNumber.take()));
            }
            if (delivered) {
                shadow = image;
            }
        }
        pacer_.wait(kSettingWait);
    }
}

// ---- Events -------------------------------------------------------------------

std::vector<DeviceEvent> DeviceLink::drainEvents() {
    std::vector<DeviceEvent> events = queue_.takeAll();
    for (const DeviceEvent& event : events) {
        deviceDpiLevel = event.dpiLevel;
        ProfileRecord& record = profile();
        record.CurrentDPILevel = static_cast<std::uint8_t>(event.dpiLevel & 0xFF);
        record.PollingRateValue = {event.rateCode, 0, 0};
        record.PollingRateName = RateNameOfCode(event.rateCode);
        host_.refreshFromModel();
        // The mouse already holds the change: nothing is sent back.
        SyncShadowsToProfile();
        host_.showOnScreenDisplay();
    }
    return events;
}

} // namespace gm::device
