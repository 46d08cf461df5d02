// The main window's start-up, its routing of what the controls and other
// programs report, its key filter and its timers.

#include "app/MainWindow.h"

#include "app/MainWindowControls.h"
#include "app/WindowPlacement.h"
#include "app/WindowPlatform.h"
#include "app/WindowText.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "pages/MainWindowIds.h"
#include "pages/MainWindowLayout.h"
#include "pages/NoticeDialogs.h"
#include "pages/ProfileOperations.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"

#include <QKeyEvent>
#include <QSocketNotifier>
#include <algorithm>
#include <utility>

namespace gm {

namespace {

bool IsProfileTab(std::uint32_t id) {
    return id >= mainid::FirstProfileTab &&
           id < mainid::FirstProfileTab + static_cast<std::uint32_t>(mainid::ProfileTabCount);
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
    m_link->SetWindowActive(active);
    m_link->SetPresenceFlag(active);
    m_notifier = std::make_unique<QSocketNotifier>(m_link->NotificationFd(), QSocketNotifier::Read);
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
    m_paintedOnce = true;
    LayoutMainWindowSections(*this);
    DrawMainWindowBackground(*this, p, client);
    DrawControls(p, client);
}

bool CMainWindow::RepaintsWholeWindow(std::uint32_t controlId) const {
    return mainid::RepaintsWholeWindow(controlId) || SectionOfHeader(controlId).has_value();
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
        if (const std::string& error = m_link->LastStatus().sensorChangeError; !error.empty()) {
            // Written again by the retry, like any other failed write.
            SaveFailed(error);
        }
        return 0;
    case kMsgMacroChosen:
        m_buttons.StoreChosenMacro(static_cast<std::uint32_t>(first));
        return 0;
    case kMsgShortcutChosen:
    case kMsgShortcutChosenAlt:
        m_buttons.StoreChosenShortcut(static_cast<std::uint32_t>(first), second);
        return 0;
    default:
        break;
    }
    if (IsProfileMessage(message)) {
        OnProfileMessage(message, first, second);
        return 0;
    }
    // The function lists first: they hear every message while one is open.
    for (CPageSection* section : Sections()) {
        if (section->OnMessage(message, first, second)) {
            return 0;
        }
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
        m_link->Mark({.buttons = true, .sensorGroup = true});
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
        OpenDesktopTool(&CWindowPlatform::OpenMouseSettings,
                        u"This desktop's mouse settings could not be found.");
        return;
    case mainid::DocumentationLink:
        OpenDesktopTool(&CWindowPlatform::OpenDocumentation,
                        u"The documentation could not be opened.");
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
        for (CPageSection* section : Sections()) {
            if (section->OnTimer(id)) {
                return;
            }
        }
        return;
    }
}

} // namespace gm
