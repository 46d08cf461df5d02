#pragma once

#include "device/link/DeviceRequests.h"
#include "skin/DlgBase.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

class QWidget;

namespace gm {

class MacroLibraryTree;
struct ProfileRecord;
class SettingsStore;

// What a page section may ask of the window it sits in: its controls, the
// settings, the modal prompts, marks for the next pass, and the two bridges
// between the current profile and the controls. The main window is the one
// host; a section never reaches past this.
class CSectionHost {
public:
    virtual ~CSectionHost() = default;

    // The window that owns the section's controls, timers and popups.
    virtual CDlgBase& Window() = 0;
    virtual SettingsStore& Store() = 0;
    virtual MacroLibraryTree& Library() = 0;

    // A notice with one confirm button, over `parent`.
    virtual void Notice(QWidget* parent, const std::u16string& title,
                        const std::u16string& text) = 0;
    // A modal dialog run to its end: kResultOk or kResultCancel.
    virtual int RunDialog(CDlgBase& dialog) = 0;

    // The groups go with the next pass, whenever that comes.
    virtual void Mark(device::ChangeMarks marks) = 0;
    // The pass comes shortly (and saves when it ends).
    virtual void ApplySoon() = 0;

    // Every control shows the current profile again.
    virtual void RefreshFromModel() = 0;
    // Every section's controls go back into the current profile.
    virtual void UpdateModelFromControls() = 0;
};

// One section of the main window's page: it builds its controls (static
// functions, so a layout can be made without a window), shows the current
// profile in them, and turns what they report into changes of the profile
// and marks for the next pass.
class CPageSection {
public:
    explicit CPageSection(CSectionHost& host) : m_host(host) {}
    virtual ~CPageSection() = default;
    CPageSection(const CPageSection&) = delete;
    CPageSection& operator=(const CPageSection&) = delete;

    // Puts the current profile into the section's controls.
    virtual void Refresh() = 0;
    // Reads the section's controls back into the profile.
    virtual void ReadControls(ProfileRecord& profile) const = 0;
    // False when the message is none of the section's controls'.
    virtual bool OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) = 0;
    // False when the timer is not one of the section's.
    virtual bool OnTimer(int /*id*/) { return false; }

protected:
    CSectionHost& Host() const { return m_host; }
    CDlgBase& Window() const { return m_host.Window(); }

    template <class T> T* Control(std::uint32_t id) const {
        return dynamic_cast<T*>(Window().FindControl(id));
    }
    void Repaint(const CControlBase& control) const;
    // Repaints each of these controls that exists (a radio group, say).
    void RepaintControls(std::initializer_list<std::uint32_t> ids) const;
    void MarkAndApplySoon(device::ChangeMarks marks);

    // The host's dialog runner and notice, in the shapes the dialogs take.
    std::function<int(CDlgBase&)> DialogRunner() const;
    std::function<void(QWidget*, const std::u16string&, const std::u16string&)> Teller() const;

    // A slider's stop while dragged (event Changing) or where it settled
    // (Click), shown in its value text; none for other events.
    std::optional<int> SliderStopShown(std::uint32_t sliderId, std::intptr_t first, int event,
                                       std::uint32_t textId,
                                       const std::function<std::u16string(int)>& text);
    // A sensor-group slider moved: the model follows, and the pass waits for the release.
    void SensorSliderMoved(int event);

private:
    CSectionHost& m_host;
};

} // namespace gm
