/*
 * Turns requests from the control service into calls on the main window, and the window's
 * different result types into one ControlOutcome, where an empty one means success. Profile, link
 * and mouse queries build their summaries afresh from the window's store and device link, so
 * nothing is cached here. Orders give their outcome as the return value, except the factory reset,
 * which reports through a callback. The object holds just a reference to the window, which
 * therefore has to outlive it.
 */
#include "app/MainWindowServiceHost.h"

#include "app/MainWindow.h"
#include "base/TextConvert.h"
#include "focus/ProgramLinks.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileList.h"

#include <algorithm>

namespace gm {
namespace {

using service::ControlError;
using service::ControlOutcome;

// A file error says which way it failed; everything else is a plain failure.
ControlOutcome FromOperation(const ProfileOperationResult& result, ControlError fileError) {
    if (result) {
        return {};
    }
    // An operation that failed without a text never got as far as a file, so it is reported as
    // Failed with "refused"; one with a text gets the caller's file error and keeps the text.
    return {result.error.empty() ? ControlError::Failed : fileError,
            result.error.empty() ? "refused" : result.error};
}

} // namespace

std::filesystem::path CMainWindowServiceHost::DataFolder() const {
    return m_window.Store().UserDataFolder;
}

// Hidden profiles are listed too, marked as not shown, so an entry's position equals the profile
// index that the other calls expect.
std::vector<service::ProfileSummary> CMainWindowServiceHost::Profiles() const {
    const SettingsStore& store = m_window.Store();
    const std::vector<int> shown = VisibleProfiles(store);
    std::vector<service::ProfileSummary> profiles;
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        const int index = static_cast<int>(i);
        profiles.push_back({index, GetProfilePairValue(store.Profiles[i], kPairProfileName),
                            std::find(shown.begin(), shown.end(), index) != shown.end()});
    }
    return profiles;
}

int CMainWindowServiceHost::CurrentProfile() const {
    return GetCurrentProfile(m_window.Store().AppConfig);
}

service::MouseSummary CMainWindowServiceHost::Mouse() const {
    device::DeviceLink& link = m_window.Link();
    service::MouseSummary mouse;
    mouse.connected = link.Connection().CommandHandleOpen();
    mouse.present = link.PresenceFlag();
    // A negative code means the sensor is not known, and the three fields keep the defaults of
    // MouseSummary.
    if (link.RawSensorCode() >= 0) {
        // Battery and charge state come with the same answer as the sensor.
        mouse.battery = link.BatteryLevel();
        mouse.chargeState = static_cast<int>(link.CurrentChargeState());
        mouse.sensor = link.RawSensorCode();
    }
    return mouse;
}

// There is no separate file error for a switch, so both kinds of failure come out as Failed and
// differ only in their text.
ControlOutcome CMainWindowServiceHost::SwitchProfile(int index) {
    return FromOperation(m_window.SwitchToProfileFromOutside(index), ControlError::Failed);
}

ControlOutcome CMainWindowServiceHost::ApplyProfile() {
    if (!m_window.ApplyCurrentProfile()) {
        return {ControlError::NoMouse, "no mouse is connected"};
    }
    return {};
}

ControlOutcome CMainWindowServiceHost::ImportProfile(int index, const std::filesystem::path& file) {
    const ProfileOperationResult result = m_window.ImportProfileFromFile(index, file);
    // Has to come before FromOperation, which would report the error as an unreadable source file
    // although the import itself worked and only saving it failed.
    if (result.writeFailed) {
        return {ControlError::FileUnwritable,
                "the profile took the file, but it could not be saved: " + result.error};
    }
    return FromOperation(result, ControlError::FileUnreadable);
}

ControlOutcome CMainWindowServiceHost::ExportProfile(int index, const std::filesystem::path& file) {
    // The gm:: is needed: inside this method the plain name finds the member function, not the
    // free one.
    return FromOperation(gm::ExportProfile(m_window.Store(), index, file),
                         ControlError::FileUnwritable);
}

// The result arrives in the window's callback, so done is moved into the lambda to outlive this
// call. It is called without a test and must not be empty.
void CMainWindowServiceHost::FactoryReset(std::function<void(const ControlOutcome&)> done) {
    m_window.FactoryResetFromOutside([done = std::move(done)](const device::ResetResult& reset) {
        if (reset.delivered) {
            done({});
        } else if (reset.noMouse) {
            done({ControlError::NoMouse, "no mouse is connected"});
        } else {
            done({ControlError::Failed,
                  reset.failure.empty() ? "the mouse did not take the command" : reset.failure});
        }
    });
}

// The window may not appear at once: HandOver shows it directly only while it may be used and the
// mouse is present, and otherwise asks for the status first. The caller gets no word of which
// happened.
void CMainWindowServiceHost::ShowWindow() {
    m_window.HandOver();
}

void CMainWindowServiceHost::SetChangeObserver(std::function<void()> observer) {
    m_window.SetStateObserver(std::move(observer));
}

// Empty slots are left out, so an entry's position says nothing about its slot; the slot number is
// carried along for a later UnlinkProgram.
std::vector<service::ProgramLinkSummary> CMainWindowServiceHost::ProgramLinks() const {
    std::vector<service::ProgramLinkSummary> links;
    const SettingsStore& store = m_window.Store();
    for (std::size_t p = 0; p < ProfileSlotCount; ++p) {
        for (std::size_t slot = 0; slot < focus::ProgramSlotCount; ++slot) {
            if (std::string program = focus::LinkedProgram(store.Profiles[p], slot);
                !program.empty()) {
                links.push_back({static_cast<int>(p), static_cast<int>(slot), std::move(program)});
            }
        }
    }
    return links;
}

ControlOutcome CMainWindowServiceHost::LinkProgram(int index, const std::string& program,
                                                   int slot) {
    // A negative slot means the caller names none, and the window gets an empty optional instead
    // of a huge unsigned index.
    const std::optional<std::size_t> where =
        slot < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(slot));
    const focus::LinkResult result = m_window.LinkProgramFromOutside(index, program, where);
    if (result) {
        return {};
    }
    // Only some refusals involve another profile. The test keeps a negative index from being cast
    // and used on the profile array.
    const std::string other =
        result.otherProfile >= 0
            ? ToUtf8(GetProfilePairValue(
                  m_window.Store().Profiles[static_cast<std::size_t>(result.otherProfile)],
                  kPairProfileName))
            : std::string();
    // A program linked elsewhere is a valid request that meets a conflict, hence Failed; the other
    // refusals are put down to the arguments.
    return {result.refusal == focus::LinkRefusal::LinkedElsewhere ? ControlError::Failed
                                                                  : ControlError::InvalidArgument,
            focus::LinkRefusalText(result, other)};
}

ControlOutcome CMainWindowServiceHost::UnlinkProgram(int index, int slot) {
    const std::optional<std::size_t> where =
        slot < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(slot));
    // A negative slot is passed on as "none named", as in LinkProgram.
    if (!m_window.UnlinkProgramFromOutside(index, where)) {
        return {ControlError::InvalidArgument, "no program slot " + std::to_string(slot)};
    }
    return {};
}

void CMainWindowServiceHost::SetAutomaticSwitchObserver(
    std::function<void(int index, const std::u16string& name)> observer) {
    m_window.SetAutoSwitchObserver(std::move(observer));
}

} // namespace gm
