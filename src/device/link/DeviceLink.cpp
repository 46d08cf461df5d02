/*
 * Connects the model and the window to a DeviceWorker. Requests are posted to the worker; its
 * callback only stores each result and signals m_wake, and ProcessNotifications later applies the
 * results and the readers' events on the calling thread, where the profile and the host may be
 * touched. m_marks gathers what still has to be sent: an enumeration adds to it, ApplySettings
 * hands it over with a snapshot of the profile, and the pass result puts back what was refused.
 */
#include "device/link/DeviceLink.h"

#include "base/TextIds.h"
#include "device/link/DeviceProtocol.h"
#include "device/link/MacroSlots.h"
#include "settings/Language.h"

namespace gm::device {

DeviceLink::DeviceLink(hid::HidBackend& backend, SettingsStore& store, MacroLibraryTree& library,
                       DeviceLinkHost& host, Pacer& pacer)
    : m_store(store), m_library(library), m_host(host) {
    // Events and results signal the same m_wake, so one wait covers both. The notifier is set
    // before the worker starts, because readers may push as soon as they run.
    m_queue.SetNotifier([this] { m_wake.Signal(); });
    m_worker =
        std::make_unique<DeviceWorker>(backend, pacer, m_queue, [this](DeviceResult&& result) {
            {
                std::lock_guard lock(m_resultsMutex);
                m_results.push_back(std::move(result));
            }
            m_wake.Signal();
        });
    m_worker->Start();
}

DeviceLink::~DeviceLink() {
    Shutdown();
}

void DeviceLink::Shutdown() {
    m_worker->Stop();
}

void DeviceLink::Post(DeviceRequest request) {
    // WaitUntilIdle compares this number to see whether more work was posted.
    m_lastPosted = m_worker->Post(std::move(request));
}

// ---- Requests -------------------------------------------------------------------

void DeviceLink::RegisterForDeviceEvents() {
    m_statusQueryNeeded = true;
}

void DeviceLink::EnumerateDevices() {
    Post(EnumerateRequest{});
}

void DeviceLink::CheckReaders() {
    Post(CheckReadersRequest{});
}

void DeviceLink::QueryStatus() {
    Post(StatusRequest{});
}

void DeviceLink::SendFactoryReset() {
    Post(ResetRequest{});
}

void DeviceLink::AssignMacroSlots() {
    // The flag is cleared right after the call, so one library change is passed on once.
    gm::device::AssignMacroSlots(Profile(), m_library, m_macroLibraryChanged,
                                 Text(textid::Disabled));
    m_macroLibraryChanged = false;
}

std::vector<MacroUpload> DeviceLink::MacroUploads() {
    std::vector<MacroUpload> uploads;
    for (const ButtonAssignment& button : Profile().Buttons) {
        if (button.KeyValue[0] != kMacroFunctionByte) {
            continue;
        }
        // Only the low four bits name the slot: 0x13 gives slot 3.
        const std::uint8_t slot = button.KeyValue[1] & 0x0F;
        uploads.push_back({slot, BuildMacroImage(button.ButtonMacro, slot)});
    }
    return uploads;
}

void DeviceLink::ApplySettings() {
    // Returns before the marks are touched, so changes made while the window is inactive wait
    // until a status answer makes it active.
    if (!m_windowActive) {
        return;
    }
    // Must come before the images and uploads are built, since MacroUploads reads the slot numbers
    // from the profile.
    AssignMacroSlots();
    PassSnapshot snapshot;
    snapshot.images = BuildGroupImages(Profile(), m_store.DpiTable);
    snapshot.macros = MacroUploads();
    snapshot.marks = m_marks;
    snapshot.quiet = m_quietNextApply;
    // The marks now belong to this pass. Changes made while it runs collect in a fresh set and go
    // with the next one.
    m_marks = {};
    m_quietNextApply = false;
    Post(PassRequest{std::move(snapshot)});
}

void DeviceLink::SyncShadowsToProfile() {
    AssignMacroSlots();
    Post(SyncShadowsRequest{BuildGroupImages(Profile(), m_store.DpiTable), MacroUploads()});
}

void DeviceLink::InvalidateShadows() {
    Post(InvalidateShadowsRequest{BuildGroupImages(Profile(), m_store.DpiTable)});
}

// ---- Results --------------------------------------------------------------------

std::vector<DeviceEvent> DeviceLink::ProcessNotifications() {
    // Cleared before taking, so a result that arrives meanwhile signals anew.
    m_wake.Clear();
    std::deque<DeviceResult> results;
    {
        // Swapping keeps the lock short and lets the worker deliver more results while these are
        // being applied.
        std::lock_guard lock(m_resultsMutex);
        results.swap(m_results);
    }
    for (DeviceResult& result : results) {
        Receive(std::move(result));
    }
    return DrainEvents();
}

void DeviceLink::WaitUntilIdle() {
    Post(BarrierRequest{});
    for (;;) {
        // Applying a result or an event can post new work. If the barrier is number 7 and
        // processing posts number 8, the loop goes round again and waits for 8; it ends once a
        // round has posted nothing.
        const std::uint64_t target = m_lastPosted;
        m_worker->WaitForCompleted(target);
        ProcessNotifications();
        if (m_lastPosted == target) {
            return;
        }
    }
}

void DeviceLink::Receive(DeviceResult&& result) {
    std::visit(
        [this](auto& r) {
            using T = std::decay_t<decltype(r)>;
            // Results of other types need no handling here and are dropped.
            if constexpr (std::is_same_v<T, EnumerationResult>) {
                Apply(r);
            } else if constexpr (std::is_same_v<T, StatusQueryResult>) {
                Apply(r);
            } else if constexpr (std::is_same_v<T, PassResult>) {
                Apply(r);
            } else if constexpr (std::is_same_v<T, ResetResult>) {
                m_lastReset = std::move(r);
                m_host.FactoryResetFinished();
            }
        },
        result);
}

void DeviceLink::Apply(EnumerationResult& result) {
    // Read before m_connection is replaced, as the comparison below needs both paths.
    const std::string commandPathBefore = m_connection.CommandPath();
    m_connection = std::move(result.connection);
    if (m_connection.deviceConnected) {
        m_host.StartStatusPollTimer();
    }
    const std::string commandPath = m_connection.CommandPath();
    // An unplugged mouse leaves an empty path, so when it returns, even at its old path, the two
    // differ and it counts as new.
    if (!commandPath.empty() && commandPath != commandPathBefore) {
        // A mouse we have not talked to since the start (or since it came
        // back): after a crash, another tool or another computer it may hold
        // anything, so the shadows say nothing and the whole profile goes.
        InvalidateShadows();
        m_marks |= ChangeMarks::All();
    } else {
        // Whatever the mouse holds now, it gets the current profile again.
        m_marks |= ChangeMarks{true, true, true, false};
    }
    // Quietly: the user changed nothing.
    m_quietNextApply = true;
    m_host.StartApplyTimer();

    switch (result.cause) {
    case EnumerationCause::Requested:
        break;
    case EnumerationCause::ReaderEnded:
        m_host.SetPollCounter(19);
        break;
    case EnumerationCause::Arrival:
        m_host.SetPollCounter(19);
        // Set at registration and when the last mouse goes, then cleared here, so several arrivals
        // in a row cause one status query.
        if (m_connection.deviceConnected && m_statusQueryNeeded) {
            m_statusQueryNeeded = false;
            Post(StatusRequest{true});
        }
        m_host.RefreshFromModel();
        break;
    case EnumerationCause::Removal:
        m_host.SetPollCounter(19);
        // Losing one product while the other is still connected does not close the window.
        if (!m_connection.deviceConnected) {
            m_statusQueryNeeded = true;
            m_windowActive = false;
            m_host.HideAfterMouseGone();
            m_host.CloseDialogsAndQuit();
        }
        break;
    }
}

void DeviceLink::Apply(StatusQueryResult& result) {
    StatusResult status;
    status.noMouse = result.reply.noMouse;
    status.failure = std::move(result.reply.failure);
    status.answer = result.reply.answer;
    // Without an answer, the presence flag, sensor code, battery level and charge state keep their
    // last values.
    if (const std::optional<StatusAnswer>& answer = result.reply.answer) {
        status.answered = true;
        if (answer->hasTag) {
            m_presenceFlag = answer->presenceFlag;
            // m_shownByPresenceFlag records that the flag brought the window up; only then does a
            // later answer with the flag cleared minimise it.
            if (!m_windowActive && m_presenceFlag) {
                m_shownByPresenceFlag = true;
                m_windowActive = true;
                m_host.ShowWindowInFront();
                // What waited for the window to become active goes now.
                if (m_marks.Any()) {
                    m_host.StartApplyTimer();
                }
            } else if (m_windowActive && !m_presenceFlag && m_shownByPresenceFlag) {
                m_shownByPresenceFlag = false;
                m_host.MinimiseWindow();
            }
        }
        m_rawSensorCode = answer->sensorCode;
        if (const std::optional<std::uint16_t> sensorId = SensorIdForCode(answer->sensorCode)) {
            // The same sensor must not run the change again, as that would reset the user's DPI
            // levels.
            if (*sensorId != m_store.SensorId) {
                RunSensorChange(*sensorId, status);
            }
        } else {
            // A sensor we do not know keeps the stored one and, above all,
            // the user's DPI levels: resetting them would gain nothing.
            status.sensorUnknown = true;
        }
        m_batteryLevel = answer->batteryLevel;
        m_chargeState = answer->chargeState;
    }
    // Stored before the host is told, so its handlers can read the new status.
    m_lastStatus = std::move(status);
    if (result.afterArrival) {
        m_host.RefreshFromModel();
    }
    m_host.StatusQueryFinished();
}

// Runs on this thread because it changes the model and writes its files.
void DeviceLink::RunSensorChange(std::uint16_t sensorId, StatusResult& result) {
    std::string error;
    // A failure only records its text; the steps below run either way, so sensorChangeRun means
    // the change was tried.
    if (!ChangeSensor(m_store, sensorId, &error)) {
        result.sensorChangeError = error;
    }
    // The operand is widened to int before ~, and the cast keeps the low 16 bits: 0x1234 gives
    // 0xEDCB.
    m_sensorComplement = static_cast<std::uint16_t>(~sensorId);
    result.sensorChangeRun = true;
    m_host.SensorTableChanged();
}

void DeviceLink::Apply(PassResult& result) {
    // Refused groups join the changes made since the pass was posted and go out with the next
    // ApplySettings.
    m_marks |= result.refused;
    if (result.somethingSent && !result.quiet) {
        m_host.SetPollCounter(0);
        m_host.ShowProgressNotice();
    }
    // Moved only after its fields have been read, and before the host refreshes, so the host sees
    // this pass as the last one.
    m_lastPass = std::move(result);
    m_host.RefreshFromModel();
    m_host.SaveSettings();
}

std::vector<DeviceEvent> DeviceLink::DrainEvents() {
    std::vector<DeviceEvent> events = m_queue.TakeAll();
    for (const DeviceEvent& event : events) {
        m_deviceDpiLevel = event.dpiLevel;
        ProfileRecord& record = Profile();
        // The profile keeps only the low byte of the level: 0x0103 is stored as 3.
        record.CurrentDPILevel = static_cast<std::uint8_t>(event.dpiLevel & 0xFF);
        record.PollingRateValue = {event.rateCode, 0, 0};
        record.PollingRateName = RateNameOfCode(event.rateCode);
        m_host.RefreshFromModel();
        // The mouse already holds the change: nothing is sent back.
        SyncShadowsToProfile();
        m_host.ShowOnScreenDisplay();
    }
    // One save covers the whole batch, after the last event has changed the profile.
    if (!events.empty()) {
        m_host.SaveSettings();
    }
    return events;
}

} // namespace gm::device
