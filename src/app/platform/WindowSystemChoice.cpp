#include "WindowSystemChoice.h"

#include <cstdlib>

namespace gm {

namespace {

bool SetAndNotEmpty(const EnvironmentLookup& env, const char* name) {
    const std::optional<std::string> value = env(name);
    return value && !value->empty();
}

} // namespace

bool WaylandSession(const EnvironmentLookup& env) {
    return SetAndNotEmpty(env, "WAYLAND_DISPLAY") || env("XDG_SESSION_TYPE") == "wayland";
}

std::optional<std::string> ChooseWindowSystem(const EnvironmentLookup& env) {
    // Set but empty counts as a choice too: Qt then picks its default, and
    // so did the user.
    if (env("QT_QPA_PLATFORM").has_value()) {
        return std::nullopt;
    }
    if (WaylandSession(env) && SetAndNotEmpty(env, "DISPLAY")) {
        return std::string("xcb;wayland");
    }
    return std::nullopt;
}

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name); value != nullptr) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

} // namespace gm
