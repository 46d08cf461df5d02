#pragma once

namespace gm::device {

// What the link asks of the main window (or of the command-line tool that
// stands in for it). Every call comes on the user-interface thread.
class DeviceLinkHost {
public:
    virtual ~DeviceLinkHost() = default;

    // The mouse reported its presence flag: bring the window to the front
    // and show it normally.
    virtual void ShowWindowInFront() = 0;
    // The presence flag went away while the window was up because of it.
    virtual void MinimiseWindow() = 0;
    // The last interface of the mouse is gone.
    virtual void HideAfterMouseGone() = 0;
    // Put the current profile into every control.
    virtual void RefreshFromModel() = 0;
    // A pass delivered something: the short modal progress notice.
    virtual void ShowProgressNotice() = 0;
    // The mouse changed its DPI level or report rate by itself.
    virtual void ShowOnScreenDisplay() = 0;
    // Seconds since the last status poll (19 reads the status two ticks later).
    virtual void SetPollCounter(int seconds) = 0;
    // The 1 s status poll timer, started (or restarted) at every connection.
    virtual void StartStatusPollTimer() = 0;
    // The 20 ms one-shot timer whose handler runs ApplySettings.
    virtual void StartApplyTimer() = 0;
    // A pass ended, or the mouse changed a setting by itself: what the
    // model holds now goes to disk (a write that fails is the host's to retry).
    virtual void SaveSettings() = 0;
    // The factory reset request was carried out; LastReset() says how.
    virtual void FactoryResetFinished() = 0;
    // A status query came back, answered or not; LastStatus() says how.
    virtual void StatusQueryFinished() = 0;
    // A new sensor table is in force: the sensor-dependent control and the
    // DPI value controls follow it, and the window repaints.
    virtual void SensorTableChanged() = 0;
    // The last mouse interface was removed: close every secondary dialog
    // and end the program.
    virtual void CloseDialogsAndQuit() = 0;
};

// A host with nothing to show, for the command-line tool and the benchmarks.
class SilentDeviceLinkHost : public DeviceLinkHost {
public:
    void ShowWindowInFront() override {}
    void MinimiseWindow() override {}
    void HideAfterMouseGone() override {}
    void RefreshFromModel() override {}
    void ShowProgressNotice() override {}
    void ShowOnScreenDisplay() override {}
    void SetPollCounter(int) override {}
    void StartStatusPollTimer() override {}
    void StartApplyTimer() override {}
    void SaveSettings() override {}
    void FactoryResetFinished() override {}
    void StatusQueryFinished() override {}
    void SensorTableChanged() override {}
    void CloseDialogsAndQuit() override {}
};

} // namespace gm::device
