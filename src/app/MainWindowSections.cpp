// The window as the page sections' host: the two bridges between the
// current profile and the controls run through every section, and the
// sections' marks, prompts and dialogs go through the window's link and
// prompts.

#include "app/MainWindow.h"
#include "pages/MainWindowLayout.h"

namespace gm {

std::array<CPageSection*, 5> CMainWindow::Sections() {
    return {&m_buttons, &m_dpi, &m_lighting, &m_performance, &m_pointerPower};
}

void CMainWindow::RefreshFromModel() {
    if (!m_data || !UiCreated()) {
        return;
    }
    RefreshProfileTabs();
    for (CPageSection* section : Sections()) {
        section->Refresh();
    }
    RepaintAll();
    FollowProgramLinks();
    NotifyStateObserver();
}

void CMainWindow::UpdateModelFromControls() {
    ProfileRecord& profile = Store().CurrentProfile();
    for (CPageSection* section : Sections()) {
        section->ReadControls(profile);
    }
}

void CMainWindow::ShowSensorDependentControls() {
    const SensorDpiTable& table = Store().DpiTable;
    ShowLiftOffSection(*this, table.SensorFamilyFlag == 1);
    SetDpiStepCount(*this, static_cast<int>(table.DpiStepCount));
    LayoutMainWindowSections(*this);
}

void CMainWindow::Notice(QWidget* parent, const std::u16string& title, const std::u16string& text) {
    m_prompts->Notice(parent, title, text);
}

int CMainWindow::RunDialog(CDlgBase& dialog) {
    return m_prompts->RunDialog(dialog);
}

void CMainWindow::Mark(device::ChangeMarks marks) {
    m_link->Mark(marks);
}

void CMainWindow::ApplySoon() {
    SetTimer(kTimerApply, kApplyDelayMs);
}

void CMainWindow::MarkAndApplySoon(device::ChangeMarks marks) {
    Mark(marks);
    ApplySoon();
}

} // namespace gm
