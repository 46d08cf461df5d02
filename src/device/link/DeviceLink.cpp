#include "device/link/DeviceLink.h"

#include "device/link/DeviceProtocol.h"
#include "device/link/MacroSlots.h"
#include "settings/Language.h"

namespace gm::device {

namespace {

constexpr std::size_t kUnassignedNameText = 34;

} // namespace

DeviceLink::DeviceLink(hid::HidBackend& backend, SettingsStore& store, MacroLibraryTree& library,
                       DeviceLinkHost& host, Pacer& pacer)
    : store_(store), library_(library), host_(host) {
    queue_.setNotifier([this] { wake_.signal(); });
    worker_ = std::make_unique<DeviceWorker>(backend, pacer, queue_, [this](DeviceResult&& result) {
        {
            std::lock_guard lock(resultsMutex_);
            results_.push_back(std::move(result));
        }
        wake_.signal();
    });
    worker_->start();
}

DeviceLink::~DeviceLink() {
    Shutdown();
}

void DeviceLink::Shutdown() {
    worker_->stop();
}

void DeviceLink::post(DeviceRequest request) {
    lastPosted_ = worker_->post(std::move(request));
}

// ---- Requests -------------------------------------------------------------------

void DeviceLink::RegisterForDeviceEvents() {
    statusQueryNeeded_ = true;
}

void DeviceLink::EnumerateDevices() {
    post(EnumerateRequest{});
}

void DeviceLink::CheckReaders() {
    post(CheckReadersRequest{});
}

void DeviceLink::QueryStatus() {
    post(StatusRequest{});
}

void DeviceLink::SendFactoryReset() {
    post(ResetRequest{});
}

void DeviceLink::assignMacroSlots() {
    gm::device::AssignMacroSlots(profile(), library_, macroLibraryChanged_,
                                 TextTable[kUnassignedNameText]);
    macroLibraryChanged_ = false;
}

std::vector<MacroUpload> DeviceLink::macroUploads() {
    std::vector<MacroUpload> uploads;
    for (const ButtonAssignment& button : profile().Buttons) {
        if (button.KeyValue[0] != kMacroFunctionByte) {
            continue;
        }
        const std::uint8_t slot = button.KeyValue[1] & 0x0F;
        uploads.push_back({slot, BuildMacroImage(button.ButtonMacro, slot)});
    }
    return uploads;
}

void DeviceLink::ApplySettings() {
    if (!windowActive_) {
        return;
    }
    assignMacroSlots();
    PassSnapshot snapshot;
    snapshot.images = BuildGroupImages(profile(), store_.DpiTable);
    snapshot.macros = macroUploads();
    snapshot.marks = marks_;
    snapshot.quiet = quietNextApply_;
    marks_ = {};
    quietNextApply_ = false;
    post(PassRequest{std::move(snapshot)});
}

void DeviceLink::SyncShadowsToProfile() {
    assignMacroSlots();
    post(SyncShadowsRequest{BuildGroupImages(profile(), store_.DpiTable), macroUploads()});
}

void DeviceLink::InvalidateShadows() {
    post(InvalidateShadowsRequest{BuildGroupImages(profile(), store_.DpiTable)});
}

// ---- Results --------------------------------------------------------------------

std::vector<DeviceEvent> DeviceLink::ProcessNotifications() {
    // Cleared before taking, so a result that arrives meanwhile signals anew.
    wake_.clear();
    std::deque<DeviceResult> results;
    {
        std::lock_guard lock(resultsMutex_);
        results.swap(results_);
    }
    for (DeviceResult& result : results) {
        receive(std::move(result));
    }
    return drainEvents();
}

void DeviceLink::WaitUntilIdle() {
    post(BarrierRequest{});
    for (;;) {
        const std::uint64_t target = lastPosted_;
        worker_->waitForCompleted(target);
        ProcessNotifications();
        if (lastPosted_ == target) {
            return;
        }
    }
}

void DeviceLink::receive(DeviceResult&& result) {
    std::visit(
        [this](auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, EnumerationResult>) {
                apply(r);
            } else if constexpr (std::is_same_v<T, StatusQueryResult>) {
                apply(r);
            } else if constexpr (std::is_same_v<T, PassResult>) {
                apply(r);
            } else if constexpr (std::is_same_v<T, ResetResult>) {
                lastReset_ = std::move(r);
            }
        },
        result);
}

void DeviceLink::apply(EnumerationResult& result) {
    connection_ = std::move(result.connection);
    if (connection_.deviceConnected) {
        host_.startStatusPollTimer();
    }
    // Whatever the mouse holds now, it gets the current profile again, quietly.
    marks_ |= ChangeMarks{true, true, true, false};
    quietNextApply_ = true;
    host_.startApplyTimer();

    switch (result.cause) {
    case EnumerationCause::Requested:
        break;
    case EnumerationCause::ReaderEnded:
        host_.setPollCounter(19);
        break;
    case EnumerationCause::Arrival:
        host_.setPollCounter(19);
        if (connection_.deviceConnected && statusQueryNeeded_) {
            statusQueryNeeded_ = false;
            post(StatusRequest{true});
        }
        host_.refreshFromModel();
        break;
    case EnumerationCause::Removal:
        host_.setPollCounter(19);
        if (!connection_.deviceConnected) {
            statusQueryNeeded_ = true;
            windowActive_ = false;
            host_.hideWindow();
            host_.closeDialogsAndQuit();
        }
        break;
    }
}

void DeviceLink::apply(StatusQueryResult& result) {
    StatusResult status;
    status.noMouse = result.reply.noMouse;
    status.failure = std::move(result.reply.failure);
    status.answer = result.reply.answer;
    if (const std::optional<StatusAnswer>& answer = result.reply.answer) {
        status.answered = true;
        if (answer->hasTag) {
            presenceFlag_ = answer->presenceFlag;
            if (!windowActive_ && presenceFlag_) {
                shownByPresenceFlag_ = true;
                windowActive_ = true;
                host_.showWindowInFront();
            } else if (windowActive_ && !presenceFlag_ && shownByPresenceFlag_) {
                shownByPresenceFlag_ = false;
                host_.minimiseWindow();
            }
        }
        rawSensorCode_ = answer->sensorCode;
        if (const std::optional<std::uint16_t> sensorId = SensorIdForCode(answer->sensorCode)) {
            if (*sensorId != store_.SensorId) {
                runSensorChange(*sensorId, status);
            }
        } else {
            // A sensor we do not know keeps the stored one and, above all,
            // the user's DPI levels: resetting them would gain nothing.
            status.sensorUnknown = true;
        }
        batteryLevel_ = answer->batteryLevel;
        chargeState_ = answer->chargeState;
    }
    lastStatus_ = std::move(status);
    if (result.afterArrival) {
        host_.refreshFromModel();
    }
}

// Runs on this thread because it changes the model and writes its files.
void DeviceLink::runSensorChange(std::uint16_t sensorId, StatusResult& result) {
    std::string error;
    if (!ChangeSensor(store_, sensorId, &error)) {
        result.sensorChangeError = error;
    }
    sensorComplement_ = static_cast<std::uint16_t>(~sensorId);
    result.sensorChangeRun = true;
    host_.sensorTableChanged();
}

void DeviceLink::apply(PassResult& result) {
    marks_ |= result.refused;
    if (result.somethingSent && !result.quiet) {
        host_.setPollCounter(0);
        host_.showProgressNotice();
    }
    lastPass_ = std::move(result);
    host_.restartDeferredSave();
    host_.refreshFromModel();
}

std::vector<DeviceEvent> DeviceLink::drainEvents() {
    std::vector<DeviceEvent> events = queue_.takeAll();
    for (const DeviceEvent& event : events) {
        deviceDpiLevel_ = event.dpiLevel;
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
