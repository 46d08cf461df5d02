// Profiles on the main window: the tabs, their menu, the list popup, the
// operations they and the profile buttons start, and the switches and
// imports other programs ask for.

#include "app/MainWindow.h"
#include "pages/MainWindowIds.h"
#include "pages/MainWindowLayout.h"
#include "pages/ProfilePopups.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/SkinState.h"

namespace gm {

void CMainWindow::RefreshProfileTabs() {
    const SettingsStore& store = Store();
    const int current = GetCurrentProfile(store.AppConfig);
    SharedSkinState().ProfileTabIndex = current;
    if (auto* combo = Control<CComboButton>(mainid::ProfileCombo)) {
        combo->SetValueText(GetProfilePairValue(store.CurrentProfile(), kPairProfileName));
    }
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        if (CControlBase* tab =
                FindControl(mainid::FirstProfileTab + static_cast<std::uint32_t>(i))) {
            tab->SetText(GetProfilePairValue(store.Profiles[i], kPairProfileName));
        }
    }
    // The show list decides which tabs are there and in which order.
    PlaceProfileTabs(*this, VisibleProfiles(store));
}

void CMainWindow::SwitchToProfile(int profile) {
    if (!SwitchProfile(Store(), profile)) {
        return;
    }
    RefreshFromModel();
    // Every group: the new profile's power and wake-up settings differ as
    // much as its buttons; the shadows keep the pass to what differs.
    MarkAndApplySoon(device::ChangeMarks::All());
}

ProfileOperationResult CMainWindow::SwitchToProfileFromOutside(int profile) {
    if (ProfileOperationResult shown = ShowProfile(Store(), profile); !shown) {
        return shown;
    }
    if (profile == GetCurrentProfile(Store().AppConfig)) {
        // Nothing to send; a profile shown just now still needs its tab.
        RefreshFromModel();
        SaveSettings();
        return {};
    }
    SwitchToProfile(profile);
    return {};
}

bool CMainWindow::ApplyCurrentProfile() {
    if (!m_link->Connection().CommandHandleOpen()) {
        return false;
    }
    m_link->InvalidateShadows();
    MarkAndApplySoon(device::ChangeMarks::All());
    return true;
}

ProfileOperationResult CMainWindow::ImportProfileFromFile(int profile,
                                                          const std::filesystem::path& file) {
    ProfileOperationResult result = ImportProfile(Store(), profile, file);
    if (!result && !result.writeFailed) {
        return result;
    }
    if (result.writeFailed) {
        // The profile took the file; the files follow at the next save.
        m_deferredSavePending = true;
    }
    if (profile == GetCurrentProfile(Store().AppConfig)) {
        MarkAndApplySoon(device::ChangeMarks::All());
    }
    RefreshFromModel();
    return result;
}

bool CMainWindow::IsProfileMessage(std::uint32_t message) {
    return message == profilemsg::ListChoice || message == profilemsg::ListDeactivated ||
           message == profilemsg::MenuChoice || message == profilemsg::MenuDeactivated;
}

void CMainWindow::OnProfileMessage(std::uint32_t message, std::intptr_t first,
                                   std::intptr_t second) {
    switch (message) {
    case profilemsg::ListChoice:
        if (first == static_cast<std::intptr_t>(mainid::ProfileCombo)) {
            // The hidden profile combo opens the same list below itself.
            if (second == ev::Click) {
                if (const CControlBase* combo = FindControl(mainid::ProfileCombo)) {
                    OpenProfileListPopup(*this, kProfileListSlot,
                                         mapToGlobal(combo->GetBounds().ToQRect().bottomLeft()),
                                         static_cast<std::int32_t>(mainid::ProfileCombo), Store());
                }
            }
            return;
        }
        ActOnProfilePopup(ProfileListChoice(Store(), first, second));
        return;
    case profilemsg::MenuChoice:
        ActOnProfilePopup(ProfileMenuChoice(first, second));
        return;
    case profilemsg::MenuDeactivated:
        // A click elsewhere: the menu goes, and the list with it unless the
        // list itself was clicked.
        ClosePopup(kProfileMenuSlot);
        if (CWndPopup* list = Popup(kProfileListSlot); list != nullptr && !list->isActiveWindow()) {
            ClosePopup(kProfileListSlot);
        }
        return;
    case profilemsg::ListDeactivated:
        // The list gives way to a menu it opened; anything else closes it.
        if (Popup(kProfileMenuSlot) == nullptr) {
            ClosePopup(kProfileListSlot);
        }
        return;
    default:
        return;
    }
}

void CMainWindow::ActOnProfilePopup(const ProfilePopupAction& action) {
    switch (action.kind) {
    case ProfilePopupAction::Kind::None:
        return;
    case ProfilePopupAction::Kind::Switch:
        ClosePopup(kProfileMenuSlot);
        ClosePopup(kProfileListSlot);
        SwitchToProfile(action.profile);
        RepaintAll();
        return;
    case ProfilePopupAction::Kind::OpenMenu:
        if (const auto* list = dynamic_cast<const CComboProfilePopup*>(Popup(kProfileListSlot))) {
            OpenProfileMenuPopup(*this, kProfileMenuSlot,
                                 BesideListRow(*list, ProfileListCodeOf(action.profile)),
                                 action.profile);
        }
        return;
    case ProfilePopupAction::Kind::Run:
        // Once the popups have closed: the operation may open dialogs.
        ClosePopup(kProfileMenuSlot);
        ClosePopup(kProfileListSlot);
        m_pendingProfileOperation = action.operation;
        m_pendingProfileSlot = action.profile;
        SetTimer(kTimerProfileOperation, kProfileOperationDelayMs);
        return;
    }
}

int CMainWindow::ProfileListCodeOf(int profile) const {
    const std::vector<int> shown = VisibleProfiles(m_data->store);
    for (std::size_t row = 0; row < shown.size(); ++row) {
        if (shown[row] == profile) {
            return kProfileListFirstCode + static_cast<int>(row);
        }
    }
    return kProfileListFirstCode;
}

void CMainWindow::OnProfileTabRightClick(std::uint32_t tabId) {
    if (const CControlBase* tab = FindControl(tabId)) {
        OpenProfileMenuPopup(*this, kProfileMenuSlot, BesideControl(*this, *tab),
                             static_cast<int>(tabId - mainid::FirstProfileTab));
    }
}

void CMainWindow::OnProfileListHover() {
    // A press on the button takes the focus from an open list, which then
    // closes; the click that follows must not open it again at once.
    m_profileListWasOpen = Popup(kProfileListSlot) != nullptr;
}

void CMainWindow::OnProfileListButton() {
    const bool wasOpen = m_profileListWasOpen || Popup(kProfileListSlot) != nullptr;
    m_profileListWasOpen = false;
    ClosePopup(kProfileMenuSlot);
    if (wasOpen) {
        ClosePopup(kProfileListSlot);
        return;
    }
    if (const CControlBase* button = FindControl(mainid::ProfileListButton)) {
        // Above the button, which sits at the bottom edge of the window.
        OpenProfileListPopup(*this, kProfileListSlot, BesideControl(*this, *button),
                             static_cast<std::int32_t>(mainid::ProfileListButton), Store());
    }
}

void CMainWindow::OnProfileButton(std::uint32_t id) {
    if (id == mainid::AddProfile) {
        // The add entry below the tabs: refused at once when all five are shown.
        ActOnProfilePopup(AddEntryChoice(Store()));
        return;
    }
    if (const std::optional<ProfileOperation> operation = ProfileButtonOperation(id)) {
        RunProfileOperationNow(*operation, GetCurrentProfile(Store().AppConfig));
    }
}

void CMainWindow::RunPendingProfileOperation() {
    if (m_pendingProfileOperation) {
        const ProfileOperation operation = *m_pendingProfileOperation;
        m_pendingProfileOperation.reset();
        RunProfileOperationNow(operation, m_pendingProfileSlot);
    }
}

void CMainWindow::RunProfileOperationNow(ProfileOperation operation, int profile) {
    if (operation == ProfileOperation::Programs) {
        RunProgramLinksDialog(profile);
        return;
    }
    const ProfileOperationOutcome outcome =
        RunProfileOperation(operation, profile, Store(), this, m_prompts->ProfileSeam());
    if (outcome.saveFailed) {
        // The notice has said why; a later save tries again.
        m_deferredSavePending = true;
    }
    if (outcome.currentProfileChanged) {
        MarkAndApplySoon(device::ChangeMarks::All());
    }
    if (outcome.modelChanged) {
        RefreshFromModel();
    }
}

} // namespace gm
