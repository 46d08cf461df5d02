#pragma once

#include "service/ControlHost.h"

namespace gm {

class CMainWindow;

// The main window as other programs of the user reach it: every order takes
// the window's own path (a switch is a tab click, an import the menu's
// import), so the window, the mouse and the files stay one.
class CMainWindowServiceHost final : public service::ControlHost {
public:
    explicit CMainWindowServiceHost(CMainWindow& window) : m_window(window) {}

    std::filesystem::path DataFolder() const override;
    std::vector<service::ProfileSummary> Profiles() const override;
    int CurrentProfile() const override;
    service::MouseSummary Mouse() const override;

    service::ControlOutcome SwitchProfile(int index) override;
    service::ControlOutcome ApplyProfile() override;
    service::ControlOutcome ImportProfile(int index, const std::filesystem::path& file) override;
    service::ControlOutcome ExportProfile(int index, const std::filesystem::path& file) override;
    void FactoryReset(std::function<void(const service::ControlOutcome&)> done) override;
    void ShowWindow() override;
    void SetChangeObserver(std::function<void()> observer) override;
    std::vector<service::ProgramLinkSummary> ProgramLinks() const override;
    service::ControlOutcome LinkProgram(int index, const std::string& program, int slot) override;
    service::ControlOutcome UnlinkProgram(int index, int slot) override;
    void SetAutomaticSwitchObserver(
        std::function<void(int index, const std::u16string& name)> observer) override;

private:
    CMainWindow& m_window;
};

} // namespace gm
