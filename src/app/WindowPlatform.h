#pragma once

namespace gm {

// What the desktop offers the main window. The platform layer provides it;
// the window asks it instead of knowing which desktop it runs on.
class CWindowPlatform {
public:
    virtual ~CWindowPlatform() = default;

    // Whether a tray icon can bring the hidden window back; without one,
    // hiding minimises so that the window can always be found again.
    virtual bool TrayAvailable() const = 0;
    // Opens the desktop's own mouse settings; false when none is known.
    virtual bool OpenMouseSettings() = 0;
    // Opens the installed documentation in the desktop's browser; false
    // when it cannot.
    virtual bool OpenDocumentation() = 0;
};

} // namespace gm
