#include "app/MainWindow.h"

#include "app/ConnectionNotice.h"
#include "app/MainWindowControls.h"
#include "app/WindowPlacement.h"
#include "app/WindowPlatform.h"
#include "assign_ui/AssignDlgFrame.h"
#include "assign_ui/FunctionPopups.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "device/link/InputEvent.h"
#include "pages/MainWindowIds.h"
#include "pages/MainWindowLayout.h"
#include "pages/NoticeDialogs.h"
#include "pages/ProfileOperations.h"
#include "settings/AssignButtonFunction.h"
#include "settings/Language.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinImages.h"
#include "skin/SkinState.h"
#include "skin/StaticControls.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace gm {

namespace {

bool IsProfileTab(std::uint32_t id) {
    return id >= mainid::FirstProfileTab &&
           id < mainid::FirstProfileTab + static_cast<std::uint32_t>(mainid::ProfileTabCount);
}

std::u16string Utf16(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU16String();
}

} // namespace

const char16_t* const CMainWindow::kSupportLine =
    u"Gaming Mouse support: report problems with the output of \"gaming-mouse --trace\" to the "
    u"project's issue tracker; the installed README says how.";

CMainWindow::CMainWindow(UserDataOptions dataOptions, hid::HidBackend& backend,
                         device::Pacer& pacer, QWidget* parent)
    : CDlgBase(parent), m_dataOptions(std::move(dataOptions)), m_backend(backend), m_pacer(pacer),
      m_data(std::make_unique<UserData>()) {
    // A normal application window, not the dialog kind its base class is:
    // window managers list it in the task bar and allow minimising it, which
    // "_" relies on where there is no tray to hide in.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window |
                   Qt::WindowMinimizeButtonHint);
    m_osd.SetOwner(this);
}

CMainWindow::~CMainWindow() {
    FinishRun();
}

// ---- Start-up -------------------------------------------------------------------

bool CMainWindow::OnInitDialog() {
    if (m_started) {
        return true;
    }
    m_started = true;

    // Before the language: the font size it chooses is scaled.
    UiScale = ChooseUiScale(DesktopWorkArea().size());

    // The folders, the language, the macro library and the settings. A
    // folder that cannot be made still leaves a working window: the settings
    // live in memory, and the user is told that nothing will be kept.
    std::string dataFolderError;
    if (!OpenUserData(m_dataOptions, *m_data, &dataFolderError)) {
        m_savingDisabled = true;
        PostMessage(kMsgDataFolderNotice, 0, 0);
        m_dataFolderError = dataFolderError.empty()
                                ? "cannot open " + Store().UserDataFolder.string()
                                : dataFolderError;
    }

    const QSize size = MainWindowSize(UiScale);
    SetWindowSize(size.width(), size.height());
    setFixedSize(size);
    InitUI(SkinRect{0, 0, size.width(), size.height()});
    LoadFrameFromResource(MainWindowFrameName());
    move(MainWindowPosition(DesktopWorkArea(), UiScale));

    // "0" (or text that reads as 0) lets the window work at once; anything
    // else waits until the mouse reports its presence flag.
    m_needPasswordValue = ParseDecimal(GetConfigValue(Store().AppConfig, kConfigNeedPassword));
    const bool active = m_needPasswordValue == 0;

    m_link = std::make_unique<device::DeviceLink>(m_backend, Store(), Library(), *this, m_pacer);
    m_link->setWindowActive(active);
    m_link->setPresenceFlag(active);
    m_notifier = std::make_unique<QSocketNotifier>(m_link->notificationFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this,
            [this] { ProcessDeviceNotifications(); });

    ShowSensorDependentControls();
    RefreshFromModel();

    m_link->RegisterForDeviceEvents();
    // What the mouse holds is not known yet: the first enumeration that finds
    // it brings it in step with one quiet pass.
    m_link->EnumerateDevices();
    m_link->QueryStatus();

    SetTimer(kTimerConnectionNotice, kConnectionNoticeMs);
    if (StartReportNeedsNotice(m_data->report)) {
        PostMessage(kMsgStartupNotice, 0, 0);
    }
    if (active) {
        show();
    } else {
        PutAwayWhileInactive();
    }
    return true;
}

void CMainWindow::SetPrompts(CWindowPrompts* prompts) {
    m_prompts = prompts != nullptr ? prompts : &m_ownPrompts;
}

void CMainWindow::InitUI(const SkinRect& client) {
    if (UiCreated()) {
        return;
    }
    BuildMainWindowControls(*this, client);
    SetUiCreated(true);
}

void CMainWindow::DrawWindow(QPainter& p, const SkinRect& client) {
    LayoutMainWindowSections(*this);
    DrawMainWindowBackground(*this, p, client);
    DrawControls(p, client);
}

bool CMainWindow::RepaintsWholeWindow(std::uint32_t controlId) const {
    return mainid::RepaintsWholeWindow(controlId) || SectionOfHeader(controlId).has_value();
}

// ---- Showing and hiding ------------------------------------------------------------

bool CMainWindow::HiddenFromView() const {
    return !isVisible() || isMinimized();
}

void CMainWindow::ShowInFront() {
    // Wayland lets no client restore its minimised window or raise itself,
    // and does not even tell it that it is minimised: a window shown anew
    // is what comes up in front there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && isVisible() &&
        !isActiveWindow()) {
        hide();
    }
    showNormal();
    raise();
    activateWindow();
}

void CMainWindow::HideWindow() {
    if (m_platform != nullptr && m_platform->TrayAvailable()) {
        hide();
    } else {
        showMinimized();
    }
}

void CMainWindow::PutAwayWhileInactive() {
    if (m_platform != nullptr && m_platform->TrayAvailable()) {
        hide();
    } else if (!isMinimized()) {
        // Without a tray a hidden window would leave a process nobody can
        // see or reach: it waits in the task bar instead.
        showMinimized();
    }
}

// Whatever brought the window up while it may not be used, it goes again
// shortly after. Hooked to every way a window comes into view, so nothing
// has to look every 100 ms.
void CMainWindow::KeepHiddenWhileInactive() {
    if (!WindowActive() && isVisible() && !isMinimized()) {
        SetTimer(kTimerHideInactive, kHideDelayMs);
    }
}

void CMainWindow::showEvent(QShowEvent* event) {
    CDlgBase::showEvent(event);
    KeepHiddenWhileInactive();
    ScheduleStatusPoll(false);
}

void CMainWindow::hideEvent(QHideEvent* event) {
    CDlgBase::hideEvent(event);
    ScheduleStatusPoll(false);
    // Once the hide has been handled: a show in the same pass keeps it all.
    QTimer::singleShot(0, this, [this] { ReleaseWhileHidden(); });
}

void CMainWindow::ReleaseWhileHidden() {
    if (!HiddenFromView() || m_finished) {
        return;
    }
    // Hidden in the tray or minimised, the window may stay so for days: the
    // pictures are read again when it is shown.
    ReleaseFrameImages();
    TrimSkinImageCache();
    ReleaseDecodedSkinImages();
    if (isVisible()) {
        // Minimised: the task bar keeps the native window.
#ifdef __GLIBC__
        ::malloc_trim(0);
#endif
        return;
    }
    // Qt keeps the backing store of a hidden window until its native window
    // goes; showing creates both again. Not while a window of ours on top of
    // it is open, which would go with it.
    const auto children = findChildren<QWidget*>();
    const bool childOpen = std::any_of(children.begin(), children.end(), [](const QWidget* w) {
        return w->isWindow() && w->isVisible();
    });
    if (!childOpen && testAttribute(Qt::WA_WState_Created)) {
        destroy();
    }
#ifdef __GLIBC__
    // Freed blocks stay with the process until told otherwise.
    ::malloc_trim(0);
#endif
}

void CMainWindow::changeEvent(QEvent* event) {
    CDlgBase::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (!isMinimized() && !WindowActive() && isVisible() && !m_finished) {
            // Restored from the task bar while it may not be used: the user
            // asks for the window, as a second start would.
            KeepHiddenWhileInactive();
            HandOver();
        }
        if (isMinimized() && !m_finished) {
            QTimer::singleShot(0, this, [this] { ReleaseWhileHidden(); });
        }
        ScheduleStatusPoll(false);
    }
}

void CMainWindow::closeEvent(QCloseEvent* event) {
    if (m_exited) {
        // Already ending: nothing may hold the end up.
        event->accept();
        return;
    }
    // The desktop's close request ends the program as the close button does.
    event->ignore();
    ExitProgram();
}

void CMainWindow::HandOver() {
    if (!m_link || m_exited) {
        return;
    }
    if (WindowActive() && m_link->presenceFlag()) {
        ShowInFront();
        return;
    }
    // The answer shows the window when the mouse reports its presence;
    // otherwise the user is told why it stays away.
    m_handOverWaitsForStatus = true;
    m_link->QueryStatus();
}

void CMainWindow::ShowWhyInactive() {
    ShowModelessNotice(Text(textid::Attention),
                       InactiveWindowText(m_link->connection(), m_link->presenceFlag()));
}

// ---- Ending ---------------------------------------------------------------------------

void CMainWindow::ExitProgram(ExitCause cause) {
    if (m_exited) {
        if (cause == ExitCause::Signal && m_exitCause != ExitCause::Signal) {
            // The user's end waits on a notice of the final save: the signal
            // does not wait for anybody, and the end goes on at once.
            m_exitCause = ExitCause::Signal;
            CloseSecondaryWindows();
        }
        return;
    }
    m_exited = true;
    m_exitCause = cause;
    CloseSecondaryWindows();
    hide();
    // Everything the model holds, whether or not a pass has taken it to the
    // mouse yet; while a failure can still be shown to the user.
    SaveNow();
    FinishRun();
    if (m_onExit) {
        m_onExit();
    }
}

void CMainWindow::CloseSecondaryWindows() {
    for (QWidget* dialog : OpenDialogs()) {
        if (dialog != nullptr) {
            dialog->close();
        }
    }
    for (const auto& notice : m_notices) {
        notice->close();
    }
    if (COSDDialog* osd = m_osd.Window()) {
        osd->close();
    }
}

void CMainWindow::FinishRun() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    for (int id :
         {kTimerLeftButtonNotice, kTimerApply, kTimerHideInactive, kTimerOsdCountdown,
          kTimerProfileOperation, kTimerDeferredSave, kTimerConnectionNotice, kTimerStatusPoll}) {
        KillTimer(id);
    }
    for (int slot = 0; slot < mainid::ColourSlotCount; ++slot) {
        KillTimer(kFirstColourSlotTimer + slot);
    }
    m_functionPopups.reset();
    SaveNow();
    // Closes the handles: nothing is sent after this.
    m_notifier.reset();
    if (m_link) {
        m_link->Shutdown();
    }
}

// ---- Routing --------------------------------------------------------------------------

std::intptr_t CMainWindow::OnMessage(std::uint32_t message, std::intptr_t first,
                                     std::intptr_t second) {
    // Once the end is under way nothing brings the window back or starts
    // anything: a second start or the tray's "open" meanwhile is ignored.
    if (m_finished || m_exited) {
        return 0;
    }
    switch (message) {
    case msg::Close:
    case kCmdTrayExit:
        ExitProgram();
        return 0;
    case kMsgHandOver:
    case kCmdTrayOpen:
        HandOver();
        return 0;
    case kMsgTrayIcon:
        if (first == kTrayIconId && second == kTrayDoubleClick) {
            HandOver();
        }
        return 0;
    case kMsgDeviceEvent:
        if (first == 1) {
            ShowOnScreenDisplay();
        }
        return 0;
    case kMsgRunProgress:
        m_prompts->Progress(this, Text(textid::Sending));
        return 0;
    case kMsgExit:
        ExitProgram();
        return 0;
    case kMsgSave:
        SaveNow();
        return 0;
    case kMsgResetFinished:
        FinishFactoryReset();
        return 0;
    case kMsgStartupNotice:
        ShowStartupNotice();
        return 0;
    case kMsgDataFolderNotice:
        ShowModelessNotice(Text(textid::Attention),
                           u"The data folder cannot be used (" + Utf16(m_dataFolderError) +
                               u"). The settings start from their defaults and are not saved "
                               u"when the program ends.");
        return 0;
    case kMsgSensorChanged:
        if (const std::string& error = m_link->lastStatus().sensorChangeError; !error.empty()) {
            // Written again by the retry, like any other failed write.
            SaveFailed(error);
        }
        return 0;
    case kMsgMacroChosen:
        StoreChosenMacro(static_cast<std::uint32_t>(first));
        return 0;
    case kMsgShortcutChosen:
    case kMsgShortcutChosenAlt:
        if (second != 0) {
            const auto& chosen = *reinterpret_cast<const PopupResult*>(second);
            StoreButtonFunction(
                static_cast<std::uint32_t>(first),
                ChosenFunction{chosen.label, {chosen.value[0], chosen.value[1], chosen.value[2]}});
        }
        return 0;
    default:
        break;
    }
    if (IsProfileMessage(message)) {
        OnProfileMessage(message, first, second);
        return 0;
    }
    if (OnFunctionPopupMessage(message, first, second) || OnPageMessage(message, first, second)) {
        return 0;
    }
    if (second == ev::Click) {
        OnControlClick(message);
    } else if (second == ev::RightClick && IsProfileTab(message)) {
        OnProfileTabRightClick(message);
    } else if (second == ev::Hover && message == mainid::ProfileListButton) {
        OnProfileListHover();
    }
    return 0;
}

void CMainWindow::OnControlClick(std::uint32_t id) {
    switch (id) {
    case mainid::Exit:
        ExitProgram();
        return;
    case mainid::Minimise:
    case ctl::kMinimiseAlt:
        HideWindow();
        return;
    case mainid::Apply:
        m_link->mark({.buttons = true, .sensorGroup = true});
        m_link->ApplySettings();
        return;
    case ctl::kApplyAndHide:
        m_link->ApplySettings();
        HideWindow();
        return;
    case mainid::FactoryReset:
        FactoryReset();
        return;
    case mainid::MouseSettings:
        if (m_platform == nullptr || !m_platform->OpenMouseSettings()) {
            m_prompts->Notice(this, Text(textid::Attention),
                              u"This desktop's mouse settings could not be found.");
        }
        return;
    case mainid::DocumentationLink:
        if (m_platform == nullptr || !m_platform->OpenDocumentation()) {
            m_prompts->Notice(this, Text(textid::Attention),
                              u"The documentation could not be opened.");
        }
        return;
    case mainid::ProfileListButton:
        OnProfileListButton();
        return;
    case mainid::MacroManager:
        RunMacroManager();
        return;
    default:
        break;
    }
    if (SectionOfHeader(id)) {
        SwitchSection(id);
    } else if (IsProfileTab(id)) {
        SwitchToProfile(static_cast<int>(id - mainid::FirstProfileTab));
    } else if (ProfileButtonOperation(id)) {
        OnProfileButton(id);
    }
}

void CMainWindow::SwitchSection(std::uint32_t headerId) {
    // The header's check has toggled already.
    if (auto* header = Control<CCheckButton>(headerId); header != nullptr && header->IsChecked()) {
        CollapseOtherSections(*this, headerId);
    }
    LayoutMainWindowSections(*this);
    RefreshFromModel();
    RepaintAll();
}

void CMainWindow::SwitchToProfile(int profile) {
    if (!SwitchProfile(Store(), profile)) {
        return;
    }
    RefreshFromModel();
    // Every group: the new profile's power and wake-up settings differ as
    // much as its buttons; the shadows keep the pass to what differs.
    m_link->mark(device::ChangeMarks::All());
    SetTimer(kTimerApply, kApplyDelayMs);
}

ProfileOperationResult CMainWindow::SwitchToProfileFromOutside(int profile) {
    if (ProfileOperationResult shown = ShowProfile(Store(), profile); !shown) {
        return shown;
    }
    if (profile == GetCurrentProfile(Store().AppConfig)) {
        // Nothing to send; a profile shown just now still needs its tab.
        RefreshFromModel();
        saveSettings();
        return {};
    }
    SwitchToProfile(profile);
    return {};
}

bool CMainWindow::ApplyCurrentProfile() {
    if (!m_link->connection().commandHandleOpen()) {
        return false;
    }
    m_link->InvalidateShadows();
    m_link->mark(device::ChangeMarks::All());
    SetTimer(kTimerApply, kApplyDelayMs);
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
        m_link->mark(device::ChangeMarks::All());
        SetTimer(kTimerApply, kApplyDelayMs);
    }
    RefreshFromModel();
    return result;
}

void CMainWindow::FactoryResetFromOutside(std::function<void(const device::ResetResult&)> done) {
    if (m_outsideReset) {
        // One at a time: the link answers only the reset it was sent.
        device::ResetResult busy;
        busy.failure = "a reset is already waiting for the mouse";
        done(busy);
        return;
    }
    m_outsideReset = std::move(done);
    m_link->SendFactoryReset();
}

void CMainWindow::NotifyStateObserver() const {
    if (m_stateObserver) {
        m_stateObserver();
    }
}

void CMainWindow::FactoryReset() {
    if (!m_prompts->ConfirmFactoryReset(this)) {
        return;
    }
    // The profile follows once the mouse has taken the command.
    m_link->SendFactoryReset();
}

void CMainWindow::FinishFactoryReset() {
    const device::ResetResult& reset = m_link->lastReset();
    const auto outside = std::exchange(m_outsideReset, nullptr);
    if (outside) {
        outside(reset);
    }
    if (!reset.delivered) {
        if (outside) {
            // The program that asked has been told.
            return;
        }
        // Nothing changed on the mouse, so nothing changes here either.
        std::u16string text = u"The mouse was not reset, and the profile was left as it is: ";
        if (reset.noMouse) {
            text += u"no mouse is connected.";
        } else if (reset.failure.empty()) {
            text += u"the mouse did not take the command.";
        } else {
            text += Utf16(reset.failure) + u'.';
        }
        m_prompts->Notice(this, Text(textid::Attention), text);
        return;
    }
    SettingsStore& store = Store();
    const int index = GetCurrentProfile(store.AppConfig);
    ResetProfileToDefaults(store.CurrentProfile(), index, store.SensorId);
    if (!m_savingDisabled) {
        std::string error;
        if (!WriteProfileFile(store.CurrentProfile(),
                              ProfileSlotPath(store.AppConfig, static_cast<std::size_t>(index)),
                              &error)) {
            SaveFailed(error);
        }
    }
    // The mouse holds its factory settings, which the defaults describe.
    m_link->SyncShadowsToProfile();
    RefreshFromModel();
    RepaintAll();
    setPollCounter(0);
    m_prompts->Progress(this, Text(textid::Sending));
}

// ---- Key filter ---------------------------------------------------------------------

void CMainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // The window never closes or confirms by keyboard; Escape only folds
        // an open list or menu away.
        m_keySequenceState = 0;
        if (key == Qt::Key_Escape) {
            DismissPopupsByEscape();
        }
        event->accept();
        return;
    }
    FilterKey(key);
    CDlgBase::keyPressEvent(event);
}

void CMainWindow::FilterKey(int key) {
    const auto found = std::find(kSupportSequence.begin(), kSupportSequence.end(), key);
    int state = m_keySequenceState;
    if (found == kSupportSequence.end()) {
        state = 0;
    } else {
        const int position = static_cast<int>(found - kSupportSequence.begin());
        if (position == 0) {
            state = (state == 0 || state == 5) ? state + 1 : 1;
        } else {
            state = (state == position || state == position + 5) ? state + 1 : 0;
        }
    }
    if (state == 10) {
        m_keySequenceState = 0;
        m_prompts->Notice(this, u"Gaming Mouse", kSupportLine);
        return;
    }
    m_keySequenceState = state;
}

// ---- Timers --------------------------------------------------------------------------

void CMainWindow::OnTimer(int id) {
    switch (id) {
    case kTimerLeftButtonNotice:
        KillTimer(id);
        m_prompts->Notice(this, Text(textid::Attention), Text(textid::KeepLeftClick));
        return;
    case kTimerApply:
        KillTimer(id);
        if (WindowActive()) {
            m_link->ApplySettings(); // its end saves
        } else {
            // No pass will run: the change goes to disk at once.
            SaveNow();
        }
        return;
    case kTimerHideInactive:
        KillTimer(id);
        if (!WindowActive()) {
            PutAwayWhileInactive();
        }
        return;
    case kTimerOsdCountdown:
        if (!m_osd.Tick()) {
            KillTimer(id);
        }
        return;
    case kTimerProfileOperation:
        KillTimer(id);
        RunPendingProfileOperation();
        return;
    case kTimerDeferredSave:
        // The retry of a save that failed.
        KillTimer(id);
        SaveNow();
        return;
    case kTimerConnectionNotice:
        KillTimer(id);
        ShowConnectionNotice();
        return;
    case kTimerStatusPoll: {
        // While nobody can see the window, one wake-up stands for the
        // seconds until the next poll; those ticks had nothing to show.
        const int ticks = std::max(1, m_pollIntervalMs / kStatusPollTickMs);
        for (int i = 1; i < ticks && m_pollCounter < kStatusPollTicks; ++i) {
            ++m_pollCounter;
        }
        StatusPollTick();
        ScheduleStatusPoll(false);
        return;
    }
    default:
        if (id >= kFirstColourSlotTimer && id < kFirstColourSlotTimer + mainid::ColourSlotCount) {
            ToggleColourSlot(id - kFirstColourSlotTimer);
        }
        return;
    }
}

void CMainWindow::StatusPollTick() {
    if (m_pollCounter < kStatusPollTicks) {
        ++m_pollCounter;
    } else {
        m_pollCounter = 0;
        // A product whose reader has ended is enumerated again (the
        // answer sets the counter to read the status two ticks later).
        m_link->CheckReaders();
        if (!WindowActive()) {
            return;
        }
        m_link->QueryStatus();
    }
    if (WindowActive()) {
        ShowBattery();
    }
}

void CMainWindow::ScheduleStatusPoll(bool restart) {
    if (!m_pollRunning || m_finished) {
        return;
    }
    int interval = kStatusPollTickMs;
    if (HiddenFromView()) {
        const int ticksToPoll = std::max(1, kStatusPollTicks - m_pollCounter + 1);
        interval = ticksToPoll * kStatusPollTickMs;
    }
    if (restart || interval != m_pollIntervalMs || !IsTimerActive(kTimerStatusPoll)) {
        m_pollIntervalMs = interval;
        SetTimer(kTimerStatusPoll, interval);
    }
}

void CMainWindow::ShowBattery() {
    m_link->clampBatteryLevel();
    const std::uint8_t level = m_link->batteryLevel();
    const device::ChargeState charge = m_link->chargeState();
    const int mode = static_cast<int>(charge);
    m_batteryStep = m_batteryStep >= 100 ? 25 : m_batteryStep + 25;
    // The tick comes every second: only what it changes is painted, so a
    // window with nothing new stays idle.
    bool changed = false;
    if (auto* battery = Control<CBattery>(mainid::Battery)) {
        const bool animating = mode == CBattery::Charging;
        if (battery->Mode() != mode || battery->Level() != level ||
            (animating && battery->ChargeLevel() != m_batteryStep)) {
            changed = true;
            RepaintRect(battery->GetBounds());
        }
        battery->SetChargeLevel(m_batteryStep);
        battery->SetLevel(level);
        battery->SetMode(mode);
    }
    if (auto* text = Control<CStaticText>(mainid::BatteryPercent)) {
        const std::u16string caption = FormatDecimal(level) + u"%";
        const bool visible = charge != device::ChargeState::Charging;
        if (text->Caption() != caption || text->IsVisible() != visible) {
            changed = true;
            text->SetCaption(caption);
            text->SetVisible(visible);
            RepaintRect(text->GetBounds());
        }
    }
    if (changed) {
        NotifyStateObserver();
    }
}

void CMainWindow::ShowConnectionNotice() {
    const auto text = ConnectionNoticeText(m_link->connection(), m_link->presenceFlag());
    if (!text) {
        return;
    }
    if (m_quietWithoutMouse && !m_link->connection().deviceConnected) {
        // Started for a mouse that has gone again: nothing to tell anyone.
        ExitProgram();
        return;
    }
    ShowModelessNotice(Text(textid::Attention), *text);
}

void CMainWindow::ShowModelessNotice(const std::u16string& title, const std::u16string& text) {
    std::erase_if(m_notices, [](const auto& notice) { return !notice->isVisible(); });
    auto notice = std::make_unique<CAttentionDlg>(title, text, nullptr);
    notice->SetTopMost(true);
    notice->ShowModeless();
    m_notices.push_back(std::move(notice));
}

std::vector<CAttentionDlg*> CMainWindow::OpenNotices() const {
    std::vector<CAttentionDlg*> open;
    for (const auto& notice : m_notices) {
        if (notice->isVisible()) {
            open.push_back(notice.get());
        }
    }
    return open;
}

bool CMainWindow::StartReportNeedsNotice(const StartupReport& report) {
    return std::any_of(report.entries.begin(), report.entries.end(), [](const StartupEntry& e) {
        return e.failed() || e.event == StartupEvent::KeptAsBad || e.event == StartupEvent::Damaged;
    });
}

void CMainWindow::ShowStartupNotice() {
    // Files the user had that did not read, and files that could not be
    // written: said once, not left for the user to find out.
    std::u16string text;
    for (const StartupEntry& entry : m_data->report.entries) {
        if (entry.failed() || entry.event == StartupEvent::KeptAsBad ||
            entry.event == StartupEvent::Damaged) {
            text += (text.empty() ? u"" : u"\n") + Utf16(entry.text);
        }
    }
    if (!text.empty()) {
        ShowModelessNotice(Text(textid::Attention), text);
    }
}

// ---- On-screen display -------------------------------------------------------------

void CMainWindow::ShowOnScreenDisplay() {
    const SettingsStore& store = Store();
    const ProfileRecord& profile = store.CurrentProfile();
    const int slot = ActiveLevelSlot(profile.DPIOffOnFlag, profile.CurrentDPILevel);
    const std::uint32_t dpi =
        StepIndexToDpi(store.DpiTable, profile.XYSetting[static_cast<std::size_t>(slot)]);
    if (m_osd.Show(u"DPI-" + FormatDecimal(slot + 1), FormatDecimal(dpi),
                   device::RateNameOfCode(profile.PollingRateValue[0]))) {
        SetTimer(kTimerOsdCountdown, COsdPresenter::kTickMs);
    }
}

// ---- Saving ---------------------------------------------------------------------------

void CMainWindow::SaveNow() {
    KillTimer(kTimerDeferredSave);
    if (m_savingDisabled || !m_data) {
        return;
    }
    std::string configError;
    std::string profileError;
    if (SaveSettingsFiles(Store(), &configError, &profileError)) {
        m_deferredSavePending = false;
        m_reportedSaveFailure.clear();
        return;
    }
    SaveFailed(configError + (configError.empty() || profileError.empty() ? "" : "\n") +
               profileError);
}

void CMainWindow::SaveFailed(const std::string& reasons) {
    // Kept pending: the retry, the next change or the end of the program
    // tries again.
    m_deferredSavePending = true;
    if (!m_exited && !m_finished) {
        SetTimer(kTimerDeferredSave, kSaveRetryMs);
    }
    if (m_finished || reasons == m_reportedSaveFailure) {
        return;
    }
    m_reportedSaveFailure = reasons;
    if (m_exited && m_exitCause == ExitCause::Signal) {
        // Nobody may be there to answer a notice (the session is ending):
        // stderr reaches the journal or the session's log.
        std::fprintf(stderr, "gaming-mouse: the settings could not be saved:\n%s\n",
                     reasons.c_str());
        return;
    }
    m_prompts->Notice(this, Text(textid::Attention),
                      u"The settings could not be saved (they are tried again in a few seconds "
                      u"and with the next change):\n" +
                          Utf16(reasons));
}

// ---- Device link -------------------------------------------------------------------

void CMainWindow::ProcessDeviceNotifications() {
    if (m_link && !m_finished) {
        m_link->ProcessNotifications();
        NotifyStateObserver();
    }
}

void CMainWindow::showWindowInFront() {
    ShowInFront();
}

void CMainWindow::minimiseWindow() {
    showMinimized();
}

void CMainWindow::HideAfterMouseGone() {
    hide();
}

void CMainWindow::showProgressNotice() {
    // Not inside the link's callback: the notice runs its own event loop.
    PostMessage(kMsgRunProgress, 0, 0);
}

void CMainWindow::setPollCounter(int seconds) {
    m_pollCounter = seconds;
    ScheduleStatusPoll(true);
}

void CMainWindow::startStatusPollTimer() {
    m_pollRunning = true;
    ScheduleStatusPoll(true);
}

void CMainWindow::startApplyTimer() {
    SetTimer(kTimerApply, kApplyDelayMs);
}

void CMainWindow::saveSettings() {
    // Not inside the link's callback: a failure shows a modal notice.
    PostMessage(kMsgSave, 0, 0);
}

void CMainWindow::factoryResetFinished() {
    PostMessage(kMsgResetFinished, 0, 0);
}

void CMainWindow::statusQueryFinished() {
    if (!m_handOverWaitsForStatus) {
        return;
    }
    m_handOverWaitsForStatus = false;
    // A second start always brings something to the front: the window, or
    // the reason it cannot come.
    if (!WindowActive() && !m_exited) {
        ShowWhyInactive();
    }
}

void CMainWindow::sensorTableChanged() {
    ShowSensorDependentControls();
    RefreshFromModel();
    RepaintAll();
    // The files the change wrote are checked once the link has its result.
    PostMessage(kMsgSensorChanged, 0, 0);
}

void CMainWindow::closeDialogsAndQuit() {
    PostMessage(kMsgExit, 0, 0);
}

} // namespace gm
