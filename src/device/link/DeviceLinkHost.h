#pragma once

namespace gm::device {

// What the link asks of the main window (or of the command-line tool that
// stands in for it). Every call comes on the user-interface thread.
class DeviceLinkHost {
public:
    virtual ~DeviceLinkHost() = default;

    // The mouse reported its presence flag: bring the window to the front
    // and show it normally.
    virtual void showWindowInFront() = 0;
    // The presence flag went away while the window was up because of it.
    virtual void minimiseWindow() = 0;
    // The last interface of the mouse is gone.
    virtual void HideAfterMouseGone() = 0;
    // Put the current profile into every control.
    virtual void RefreshFromModel() = 0;
    // A pass delivered something: the short modal progress notice.
    virtual void showProgressNotice() = 0;
    // The mouse changed its DPI level or report rate by itself.
    virtual void ShowOnScreenDisplay() = 0;
    // Seconds since the last status poll (19 reads the status two ticks later).
    virtual void setPollCounter(int seconds) = 0;
    // The 1 s status poll timer, started (or restarted) at every connection.
    virtual void startStatusPollTimer() = 0;
    // The 20 ms one-shot timer whose handler runs ApplySettings.
    virtual void startApplyTimer() = 0;
    // A pass ended, or the mouse changed a setting by itself: what the
    // model holds now goes to disk (a write that fails is the host's to retry).
    virtual void saveSettings() = 0;
    // The factory reset request was carried out; lastReset() says how.
    virtual void factoryResetFinished() = 0;
    // A status query came back, answered or not; lastStatus() says how.
    virtual void statusQueryFinished() = 0;
    // A new sensor table is in force: the sensor-dependent control and the
    // DPI value controls follow it, and the window repaints.
    virtual void sensorTableChanged() = 0;
    // The last mouse interface was removed: close every secondary dialog
    // and end the program.
    virtual void closeDialogsAndQuit() = 0;
};

// A host with nothing to show, for the command-line tool and the benchmarks.
class SilentDeviceLinkHost : public DeviceLinkHost {
public:
    void showWindowInFront() override {}
    void minimiseWindow() override {}
    void HideAfterMouseGone() override {}
    void RefreshFromModel() override {}
    void showProgressNotice() override {}
    void ShowOnScreenDisplay() override {}
    void setPollCounter(int) override {}
    void startStatusPollTimer() override {}
    void startApplyTimer() override {}
    void saveSettings() override {}
    void factoryResetFinished() override {}
    void statusQueryFinished() override {}
    void sensorTableChanged() override {}
    void closeDialogsAndQuit() override {}
};

} // namespace gm::device
