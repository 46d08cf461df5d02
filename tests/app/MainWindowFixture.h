#pragma once

#include "SkinTestSupport.h"
#include "app/MainWindow.h"
#include "app/WindowPlatform.h"
#include "app/WindowPrompts.h"
#include "device/hid/EmulatedMouse.h"
#include "device/link/DeviceProtocol.h"
#include "device/link/Pacer.h"
#include "settings/AppConfigFile.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gm::test {

// Answers the window's modal questions and records what it was shown.
class RecordingPrompts final : public CWindowPrompts {
public:
    struct Shown {
        std::string kind; // "notice", "reset" or "progress"
        std::u16string title;
        std::u16string text;
    };

    void Notice(QWidget*, const std::u16string& title, const std::u16string& text) override {
        shown.push_back({"notice", title, text});
        if (whileNoticeIsUp) {
            whileNoticeIsUp();
        }
    }
    bool Ask(QWidget*, const std::u16string& title, const std::u16string& text) override {
        shown.push_back({"question", title, text});
        return confirmQuestion;
    }
    bool ConfirmFactoryReset(QWidget*) override {
        shown.push_back({"reset", {}, {}});
        return confirmReset;
    }
    void Progress(QWidget*, const std::u16string& text) override {
        shown.push_back({"progress", {}, text});
    }
    // The dialog is shown without a loop of its own; `answer` acts as the
    // user and returns how it ended. Without one, the user cancels.
    int RunDialog(CDlgBase& dialog) override {
        shown.push_back({"dialog", {}, {}});
        if (!answer) {
            return kResultCancel;
        }
        dialog.ShowModeless();
        return answer(dialog);
    }

    std::vector<Shown> Of(const std::string& kind) const {
        std::vector<Shown> found;
        for (const Shown& s : shown) {
            if (s.kind == kind) {
                found.push_back(s);
            }
        }
        return found;
    }

    std::vector<Shown> shown;
    bool confirmReset = true;
    bool confirmQuestion = true;
    std::function<int(CDlgBase&)> answer;
    // Runs while a notice waits for the user, as the window's other events would.
    std::function<void()> whileNoticeIsUp;
};

class FakePlatform final : public CWindowPlatform {
public:
    bool TrayAvailable() const override { return tray; }
    bool OpenMouseSettings() override { return mouseSettings; }
    bool OpenDocumentation() override { return documentation; }

    bool tray = true;
    bool mouseSettings = true;
    bool documentation = true;
};

// A data folder of its own, an emulated mouse with a recording pacer, and
// the real main window over them on the offscreen platform.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = std::filesystem::path(m_dir.path().toStdString()) / "data";
        const std::pair<int, const char16_t*> texts[] = {
            {20, u"Left click"},       {146, u"Sending the settings to the mouse..."},
            {150, u"Attention"},       {151, u"At least one button must keep the left click."},
            {155, u"No mouse found."}, {156, u"The wireless mouse does not answer."},
            {266, u"Sleep after "},    {267, u" minutes"},
        };
        for (const auto& [index, text] : texts) {
            TextTable.at(static_cast<std::size_t>(index)) = text;
        }
    }

    void TearDown() override {
        m_window.reset();
        m_backend.reset();
        m_mouse.reset();
        for (auto& text : TextTable) {
            text.clear();
        }
        UiScale = 1.0;
    }

    // Writes config.ini with the given "NeedPassword", plugs the mouse and
    // starts the window; the start-up's requests are carried out and the
    // pass the connection asks for has run.
    void Start(const hid::EmulatedMouseOptions& options = {},
               const std::u16string& needPassword = u"0") {
        std::filesystem::create_directories(m_folder / "config");
        AppConfigTable config;
        ResetAppConfigToDefaults(config, m_folder);
        config[kConfigNeedPassword].value = needPassword;
        ASSERT_TRUE(SaveAppConfig(config, m_folder / "config" / "config.ini"));
        OpenWindow(options);
        RunApplyTimer();
        m_startReports = m_mouse->FeatureReportsReceived();
        m_mouse->ClearReportLog();
        m_pacer.Clear();
    }

    // Plugs the mouse and starts the window on the data folder as it is;
    // the start-up's requests are carried out.
    void OpenWindow(const hid::EmulatedMouseOptions& options = {}) {
        m_mouse = std::make_unique<hid::EmulatedMouse>(options);
        m_backend = m_mouse->MakeBackend();
        UserDataOptions data;
        data.folder = m_folder;
        data.shippedLanguageFolder = std::filesystem::path();
        data.chinese = false;
        m_window = std::make_unique<CMainWindow>(data, *m_backend, m_pacer);
        m_window->SetPrompts(&m_prompts);
        m_window->SetPlatform(&m_platform);
        m_window->SetOnExit([this] { ++m_exits; });
        ASSERT_TRUE(m_window->OnInitDialog());
        Settle();
    }

    // Every request made so far is carried out and its result applied, and
    // what the window posted to itself has run.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            m_window->Link().WaitUntilIdle();
            QCoreApplication::processEvents();
        }
    }

    // Timer 30's handler, when the timer runs, and its pass carried out.
    void RunApplyTimer() {
        if (m_window->IsTimerActive(CMainWindow::kTimerApply)) {
            m_window->OnTimer(CMainWindow::kTimerApply);
        }
        Settle();
    }

    void Click(std::uint32_t id) {
        CControlBase* control = m_window->FindControl(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->IsDrawn()) << id;
        const QPoint centre = control->GetBounds().ToQRect().center();
        Move(m_window.get(), centre);
        Press(m_window.get(), centre);
        Release(m_window.get(), centre);
    }

    void ClickAt(QPoint point) {
        Move(m_window.get(), point);
        Press(m_window.get(), point);
        Release(m_window.get(), point);
    }

    // Opens a section of the right column unless it is open already.
    void OpenSection(std::uint32_t header) {
        auto* check = dynamic_cast<CCheckButton*>(m_window->FindControl(header));
        ASSERT_NE(check, nullptr) << header;
        if (!check->IsChecked()) {
            Click(header);
        }
        ASSERT_TRUE(check->IsChecked()) << header;
    }

    // The last setting report of a command the mouse took, if any.
    std::optional<hid::FeatureReport> LastReport(std::uint8_t command) const {
        std::optional<hid::FeatureReport> found;
        for (const hid::FeatureReport& report : m_mouse->FeatureReportsReceived()) {
            if (report[2] == command) {
                found = report;
            }
        }
        return found;
    }

    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &press);
    }

    // Applies what the device thread reports until the condition holds;
    // for the input readers, which run on their own time.
    template <class Predicate> bool ProcessUntil(Predicate predicate) {
        for (int i = 0; i < 2500 && !predicate(); ++i) {
            m_window->ProcessDeviceNotifications();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return predicate();
    }

    // The command bytes of the setting reports the mouse took, in order.
    std::vector<std::uint8_t> Commands() const {
        std::vector<std::uint8_t> commands;
        for (const hid::FeatureReport& report : m_mouse->FeatureReportsReceived()) {
            commands.push_back(report[2]);
        }
        return commands;
    }

    int StatusRequests() const {
        int count = 0;
        for (std::uint8_t command : Commands()) {
            count += command == device::command::kStatusRequest ? 1 : 0;
        }
        return count;
    }

    ProfileRecord& Profile(int index) {
        return m_window->Store().Profiles.at(static_cast<std::size_t>(index));
    }

    std::filesystem::path ProfilePath(int index) const {
        return m_folder / "config" / ("default" + std::to_string(index) + ".psf");
    }

    QTemporaryDir m_dir;
    std::filesystem::path m_folder;
    SkinStateGuard m_skinState;
    RecordingPrompts m_prompts;
    FakePlatform m_platform;
    device::RecordingPacer m_pacer;
    std::unique_ptr<hid::EmulatedMouse> m_mouse;
    std::unique_ptr<hid::HidBackend> m_backend;
    std::unique_ptr<CMainWindow> m_window;
    int m_exits = 0;
    // What the mouse took while the window started.
    std::vector<hid::FeatureReport> m_startReports;
};

} // namespace gm::test
