#pragma once

// The running program's names on the session bus. The interface's number
// changes when a method, property or signal changes meaning or goes away.

namespace gm::service {

inline constexpr const char* kBusName = "org.codeberg.gaming_mouse.gaming_mouse";
inline constexpr const char* kObjectPath = "/org/codeberg/gaming_mouse/gaming_mouse";
inline constexpr const char* kInterface = "org.codeberg.gaming_mouse.Control1";
inline constexpr const char* kErrorPrefix = "org.codeberg.gaming_mouse.Error.";

} // namespace gm::service
