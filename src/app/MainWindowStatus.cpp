// What the window shows of the mouse and the program between the user's
// actions: the status poll and the battery, the on-screen display, and the
// notices that stay on screen (connection, start-up).

#include "app/ConnectionNotice.h"
#include "app/MainWindow.h"
#include "app/WindowText.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "device/link/InputEvent.h"
#include "pages/MainWindowIds.h"
#include "pages/NoticeDialogs.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/StaticControls.h"

#include <algorithm>

namespace gm {

void CMainWindow::NotifyStateObserver() const {
    if (m_stateObserver) {
        m_stateObserver();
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
    m_link->ClampBatteryLevel();
    const std::uint8_t level = m_link->BatteryLevel();
    const device::ChargeState charge = m_link->CurrentChargeState();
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
    const auto text = ConnectionNoticeText(m_link->Connection(), m_link->PresenceFlag());
    if (!text) {
        return;
    }
    if (m_quietWithoutMouse && !m_link->Connection().deviceConnected) {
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
        return e.Failed() || e.event == StartupEvent::KeptAsBad || e.event == StartupEvent::Damaged;
    });
}

void CMainWindow::ShowStartupNotice() {
    // Files the user had that did not read, and files that could not be
    // written: said once, not left for the user to find out.
    std::u16string text;
    for (const StartupEntry& entry : m_data->report.entries) {
        if (entry.Failed() || entry.event == StartupEvent::KeptAsBad ||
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

} // namespace gm
