#pragma once

#include "app/WindowPrompts.h"
#include "device/link/DeviceLink.h"
#include "focus/AutoProfileSwitcher.h"
#include "focus/ProgramLinks.h"
#include "pages/ButtonsSection.h"
#include "pages/DpiSection.h"
#include "pages/LightingSection.h"
#include "pages/PerformanceSection.h"
#include "pages/PointerPowerSection.h"
#include "settings/ProfileList.h"
#include "settings/UserData.h"
#include "skin/DlgBase.h"
#include "skin/OSDDialog.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace gm {

class CAttentionDlg;
class CProgramFocusSource;
class CWindowPlatform;
struct ProfilePopupAction;

// The main window: starts up, routes what the controls report to the page
// sections (src/pages, each with its controls, refresh and rules) and to its
// own profile, tray and tool actions, keeps the device link going through
// its timers and its notification descriptor, and saves what changed. It
// never waits for the mouse: every request to the link returns at once, and
// the results are applied when the link's descriptor becomes readable. The
// sections reach it only as their CSectionHost. (Formerly CVexloDlg.)
class CMainWindow : public CDlgBase, public device::DeviceLinkHost, private CSectionHost {
public:
    // Window timers.
    static constexpr int kTimerLeftButtonNotice = CButtonsSection::kTimerLeftButtonNotice;
    static constexpr int kTimerApply = 30;
    static constexpr int kTimerHideInactive = 40;
    static constexpr int kTimerOsdCountdown = 50;
    static constexpr int kTimerProfileOperation = 60;
    static constexpr int kTimerDeferredSave = 70;
    static constexpr int kTimerConnectionNotice = 80;
    static constexpr int kTimerStatusPoll = 110;
    // Timers 1..8 decide a click on lighting colour slots 0..7.
    static constexpr int kFirstColourSlotTimer = CLightingSection::kFirstSlotTimer;

    static constexpr int kApplyDelayMs = 20;
    static constexpr int kHideDelayMs = 100;
    static constexpr int kProfileOperationDelayMs = 100;
    // A save that failed is tried again after this long.
    static constexpr int kSaveRetryMs = 10000;
    static constexpr int kConnectionNoticeMs = 2000;
    // A window minimised at start and still not shown this long after lets go of its pictures.
    static constexpr int kReleaseAfterStartMs = 2000;
    static constexpr int kStatusPollTickMs = 1000;
    // The status is read on the tick after the counter reaches this.
    static constexpr int kStatusPollTicks = 20;

    // Messages from outside the window.
    static constexpr std::uint32_t kMsgHandOver = 2999; // a second copy was started
    static constexpr std::uint32_t kMsgTrayIcon = 1056; // first 128, second the mouse event
    static constexpr std::uint32_t kCmdTrayOpen = 2075;
    static constexpr std::uint32_t kCmdTrayExit = 2076;
    static constexpr std::intptr_t kTrayIconId = 128;
    static constexpr std::intptr_t kTrayDoubleClick = 0x0203;
    static constexpr std::uint32_t kMsgDeviceEvent = 1067; // first 1: show the display
    // A shortcut or fire key chosen for a button combo.
    static constexpr std::uint32_t kMsgShortcutChosen = CButtonsSection::kMsgShortcutChosen;
    static constexpr std::uint32_t kMsgShortcutChosenAlt = CButtonsSection::kMsgShortcutChosenAlt;
    // The macro selection dialog's choice: first the selector; the macro is
    // the one at the selection the dialog left.
    static constexpr std::uint32_t kMsgMacroChosen = 1066;
    // The lighting mode list: a choice, and the list losing the activation.
    static constexpr std::uint32_t kMsgLightingChosen = CLightingSection::kMsgChosen;
    static constexpr std::uint32_t kMsgLightingDeactivated = CLightingSection::kMsgDeactivated;

    // The hidden key sequence, typed twice in a row, shows the support line.
    static constexpr std::array<int, 5> kSupportSequence{Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_U,
                                                         Qt::Key_G};
    static const char16_t* const kSupportLine;

    // backend and pacer carry the device thread's traffic; both outlive the window.
    CMainWindow(UserDataOptions dataOptions, hid::HidBackend& backend, device::Pacer& pacer,
                QWidget* parent = nullptr);
    ~CMainWindow() override;

    // The whole start-up, in its order; shows the window when it is active.
    // A data folder that cannot be opened leaves the settings in memory
    // (SavingDisabled) and is told in a notice; the window works all the same.
    bool OnInitDialog() override;

    // Who answers the modal questions and runs the modal notices; the
    // window's own by default. Not owned.
    void SetPrompts(CWindowPrompts* prompts);
    // The desktop's side (tray, mouse settings, documentation). Not owned;
    // without one, hiding minimises and the desktop actions say they are missing.
    void SetPlatform(CWindowPlatform* platform) { m_platform = platform; }
    // Called once when the program is to end (close button, tray exit, the
    // mouse gone), after the secondary windows were closed.
    void SetOnExit(std::function<void()> onExit) { m_onExit = std::move(onExit); }
    // Started for a mouse (at login, or when it was plugged in): without one
    // 2 s after the start, the program ends instead of saying so.
    void SetQuietWithoutMouse(bool quiet) { m_quietWithoutMouse = quiet; }

    void InitUI(const SkinRect& client) override;
    void DrawWindow(QPainter& p, const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    void OnTimer(int id) override;
    bool RepaintsWholeWindow(std::uint32_t controlId) const override;

    // Puts the current profile and the link's state into every control.
    void RefreshFromModel() override;
    // Reads the page controls back into the current profile.
    void UpdateModelFromControls() override;

    // Applies what the device thread has finished; the descriptor's handler.
    void ProcessDeviceNotifications();

    // ---- The window's state, for the platform layer and tests ----------------
    device::DeviceLink& Link() { return *m_link; }
    SettingsStore& Store() override { return m_data->store; }
    MacroLibraryTree& Library() override { return m_data->library; }
    const StartupReport& StartReport() const { return m_data->report; }
    int NeedPasswordValue() const { return m_needPasswordValue; }
    bool WindowActive() const { return m_link && m_link->WindowActive(); }
    int PollCounter() const { return m_pollCounter; }
    // The status poll timer's period now: a second while the window can be
    // seen, the time to the next poll while it cannot.
    int StatusPollIntervalMs() const { return m_pollIntervalMs; }
    // A save failed and waits for its retry.
    bool DeferredSavePending() const { return m_deferredSavePending; }
    // The data folder could not be opened: the settings live in memory only.
    bool SavingDisabled() const { return m_savingDisabled; }
    int KeySequenceState() const { return m_keySequenceState; }
    const COsdPresenter& Osd() const { return m_osd; }
    // The modeless notices still on screen (connection, start-up), oldest first.
    std::vector<CAttentionDlg*> OpenNotices() const;
    bool HasExited() const { return m_exited; }

    // ---- DeviceLinkHost --------------------------------------------------------
    void ShowWindowInFront() override;
    void MinimiseWindow() override;
    void HideAfterMouseGone() override;
    void ShowProgressNotice() override;
    void SetPollCounter(int seconds) override;
    void StartStatusPollTimer() override;
    void StartApplyTimer() override;
    void SaveSettings() override;
    void FactoryResetFinished() override;
    void StatusQueryFinished() override;
    void SensorTableChanged() override;
    void CloseDialogsAndQuit() override;

    // ---- Actions ---------------------------------------------------------------
    // Who asked the program to end. Only the user is shown a notice when the
    // final save fails; a signal tells stderr, as nobody may be there to answer.
    enum class ExitCause { User, Signal };
    // Closes every secondary window, saves, then ends the program. Asked
    // again while it ends (a notice is up), a signal ends it without waiting.
    void ExitProgram(ExitCause cause = ExitCause::User);
    // Into the tray (or the task bar when the desktop has no tray).
    void HideWindow();
    // What a second start and the tray's "open" ask for.
    void HandOver();

    // ---- Orders from other programs (the bus service) ------------------------
    // As a tab click; a hidden profile is shown first.
    ProfileOperationResult SwitchToProfileFromOutside(int profile);
    // Every group and every macro of the current profile again; false when
    // no mouse can be sent to.
    bool ApplyCurrentProfile();
    // As the import of the profile menu, without its dialogs.
    ProfileOperationResult ImportProfileFromFile(int profile, const std::filesystem::path& file);
    // The reset without the window's question (the caller has asked); done
    // hears what the mouse made of it, and the window tells nobody else.
    void FactoryResetFromOutside(std::function<void(const device::ResetResult&)> done);
    // Told whenever the profiles, the current profile or the mouse's state
    // may have changed.
    void SetStateObserver(std::function<void()> observer) { m_stateObserver = std::move(observer); }

    // ---- Profiles that follow the program in front ---------------------------
    // Who tells the program in front; not owned. Without one (or while no
    // shown profile links a program) nothing is watched.
    void SetProgramFocusSource(CProgramFocusSource* source);
    CProgramFocusSource* ProgramFocusSource() const { return m_focusSource; }
    // The program with this pid came to the front (0: no window).
    void OnProgramInFront(int pid);
    // Why programs cannot be followed here; empty when they can or nothing is linked.
    const std::string& ProgramFollowingOffReason() const { return m_followingOffReason; }
    bool FollowingPrograms() const { return m_followingPrograms; }
    // Links or unlinks as the program dialog does, and saves.
    focus::LinkResult LinkProgramFromOutside(int profile, const std::string& program,
                                             std::optional<std::size_t> slot);
    bool UnlinkProgramFromOutside(int profile, std::optional<std::size_t> slot);
    // The dialog of the programs that switch to `profile`.
    void RunProgramLinksDialog(int profile);
    // Told the profile and its name after each automatic switch.
    void SetAutoSwitchObserver(std::function<void(int, const std::u16string&)> observer) {
        m_autoSwitchObserver = std::move(observer);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void OnKeyEscape() override {}
    void OnKeyEnter() override {}
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Gives back what only a shown window needs.
    void ReleaseWhileHidden();
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Internal posted messages: work that must not run inside a link callback.
    static constexpr std::uint32_t kMsgRunProgress = 0x8001;
    static constexpr std::uint32_t kMsgExit = 0x8002;
    static constexpr std::uint32_t kMsgStartupNotice = 0x8003;
    static constexpr std::uint32_t kMsgSensorChanged = 0x8004;
    static constexpr std::uint32_t kMsgSave = 0x8005;
    static constexpr std::uint32_t kMsgResetFinished = 0x8006;
    static constexpr std::uint32_t kMsgDataFolderNotice = 0x8007;

    // The popup slots of the profile list and of one profile's menu.
    static constexpr int kProfileListSlot = 7;
    static constexpr int kProfileMenuSlot = 8;

    static bool StartReportNeedsNotice(const StartupReport& report);

    void ShowInFront();
    bool HiddenFromView() const;
    void KeepHiddenWhileInactive();
    // Out of sight while the window may not be used: hidden where a tray
    // icon stands for it, else minimised, so the program can always be found.
    void PutAwayWhileInactive();
    void CloseSecondaryWindows();

    // ---- CSectionHost ------------------------------------------------------------
    CDlgBase& Window() override { return *this; }
    void Notice(QWidget* parent, const std::u16string& title, const std::u16string& text) override;
    int RunDialog(CDlgBase& dialog) override;
    void Mark(device::ChangeMarks marks) override;
    void ApplySoon() override;
    // The page sections in the order they refresh.
    std::array<CPageSection*, 5> Sections();
    void MarkAndApplySoon(device::ChangeMarks marks);

    void OnControlClick(std::uint32_t id);
    void SwitchSection(std::uint32_t headerId);
    void SwitchToProfile(int profile);
    // The links may have changed: follow the new ones (or stop watching).
    void FollowProgramLinks();
    void AutoSwitchToProfile(int profile, const std::u16string& program);

    // The library's own window; afterwards the buttons that hold macros take
    // the edited macros and are sent again at once.
    void RunMacroManager();
    // A desktop tool the platform opens; the notice says so when it cannot.
    void OpenDesktopTool(bool (CWindowPlatform::*open)(), const char16_t* failure);
    void FactoryReset();
    void NotifyStateObserver() const;
    // The mouse took the reset command, or did not: only then does the
    // profile follow.
    void FinishFactoryReset();
    void FilterKey(int key);

    void FinishRun();

    void StatusPollTick();
    // Restarts the poll timer when its period changes, or at once with restart.
    void ScheduleStatusPoll(bool restart);
    void ShowBattery();
    void ShowOnScreenDisplay() override;
    void ShowConnectionNotice();
    // What the window says when it cannot come up: no mouse, no access, or
    // a mouse that does not report its presence.
    void ShowWhyInactive();
    void ShowStartupNotice();

    // Writes config.ini and the five profiles (files that would not change
    // are left alone); a failure is retried later and shown once.
    void SaveNow();
    void SaveFailed(const std::string& reasons);
    void ShowModelessNotice(const std::u16string& title, const std::u16string& text);

    void RefreshProfileTabs();
    // The lift-off section and the DPI bars follow the sensor's table.
    void ShowSensorDependentControls();

    // Profiles: the tabs' context menu, the list popup and the operations.
    static bool IsProfileMessage(std::uint32_t message);
    void OnProfileMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    void OnProfileTabRightClick(std::uint32_t tabId);
    void OnProfileListButton();
    void OnProfileListHover();
    void OnProfileButton(std::uint32_t id);
    void ActOnProfilePopup(const ProfilePopupAction& action);
    int ProfileListCodeOf(int profile) const;
    void RunPendingProfileOperation();
    void RunProfileOperationNow(ProfileOperation operation, int profile);

    template <class T> T* Control(std::uint32_t id) const {
        return dynamic_cast<T*>(FindControl(id));
    }

    UserDataOptions m_dataOptions;
    hid::HidBackend& m_backend;
    device::Pacer& m_pacer;
    std::unique_ptr<UserData> m_data;
    std::unique_ptr<device::DeviceLink> m_link;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_started = false;
    bool m_finished = false;
    bool m_quietWithoutMouse = false;

    CWindowPrompts m_ownPrompts;
    CWindowPrompts* m_prompts = &m_ownPrompts;
    CWindowPlatform* m_platform = nullptr;
    std::function<void()> m_onExit;
    bool m_exited = false;
    ExitCause m_exitCause = ExitCause::User;
    // Whether the window has drawn itself (or waited long enough for it) and
    // may let go of its pictures while hidden.
    bool m_paintedOnce = false;
    bool m_releaseAfterStartPending = false;

    int m_needPasswordValue = 1;
    int m_pollCounter = 0;
    bool m_pollRunning = false;
    int m_pollIntervalMs = kStatusPollTickMs;
    int m_batteryStep = 25;
    bool m_deferredSavePending = false;
    bool m_savingDisabled = false;
    std::string m_dataFolderError;
    // A second start asked to see the window while it may not be shown:
    // the next status answer decides what it gets to see.
    bool m_handOverWaitsForStatus = false;
    std::string m_reportedSaveFailure;
    int m_keySequenceState = 0;

    std::optional<ProfileOperation> m_pendingProfileOperation;
    int m_pendingProfileSlot = 0;
    bool m_profileListWasOpen = false;

    CButtonsSection m_buttons{*this};
    CDpiSection m_dpi{*this};
    CLightingSection m_lighting{*this};
    CPerformanceSection m_performance{*this};
    CPointerPowerSection m_pointerPower{*this};

    COsdPresenter m_osd;
    std::vector<std::unique_ptr<CAttentionDlg>> m_notices;

    std::function<void()> m_stateObserver;
    // A reset asked for from outside waits for the mouse's answer here.
    std::function<void(const device::ResetResult&)> m_outsideReset;

    CProgramFocusSource* m_focusSource = nullptr;
    focus::AutoProfileSwitcher m_autoSwitcher;
    std::vector<focus::ProgramLink> m_programLinks;
    std::optional<std::u16string> m_linksFingerprint;
    bool m_followingPrograms = false;
    bool m_followingOffSaid = false;
    std::string m_followingOffReason;
    int m_programInFront = 0;
    std::function<void(int, const std::u16string&)> m_autoSwitchObserver;
};

} // namespace gm
