#pragma once

#include <functional>
#include <optional>
#include <string>

namespace gm {

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Whether the desktop session is a Wayland one, whichever window system the
// program itself ends up on (XWayland included).
bool WaylandSession(const EnvironmentLookup& env);

// The window system the program asks Qt for, as a QT_QPA_PLATFORM value, or
// nullopt to leave Qt's own choice. The window, its lists and the on-screen
// display are placed by screen coordinates, which only X11 honours: in a
// Wayland session that runs an X server for X11 programs the program goes
// there, with native Wayland as the fallback when that server cannot be
// reached. A platform the user set is never overridden.
std::optional<std::string> ChooseWindowSystem(const EnvironmentLookup& env);

// The process environment.
EnvironmentLookup ProcessEnvironment();

} // namespace gm
