/*
 * Checks how the window system is picked from environment variables and whether the session counts
 * as Wayland. The choice and the session test take a lookup function rather than reading the
 * process, so a table of small maps can stand for whole desktops. The last test covers the real
 * lookup, which must keep an empty variable apart from an unset one.
 */
#include "app/platform/WindowSystemChoice.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace gm {
namespace {

using Environment = std::map<std::string, std::string>;

// The lookup holds a reference, so the map must outlive it. A missing name gives nullopt and an
// empty value gives an empty string, a difference the QT_QPA_PLATFORM case depends on.
EnvironmentLookup LookIn(const Environment& environment) {
    return [&environment](const char* name) -> std::optional<std::string> {
        if (auto it = environment.find(name); it != environment.end()) {
            return it->second;
        }
        return std::nullopt;
    };
}

TEST(WindowSystemChoice, AWaylandSessionWithAnXServerRunsOnItUnlessTheUserChose) {
    struct Case {
        const char* what;
        Environment environment;
        std::optional<std::string> choice;
        bool waylandSession;
    };
    // No choice means that Qt's own selection, or the user's, is left alone.
    const std::optional<std::string> none;
    // Qt tries the platforms in this list from left to right, so Wayland remains the fallback if
    // xcb fails to load.
    const std::optional<std::string> x11("xcb;wayland");
    const Case cases[] = {
        {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, none, false},
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, x11, true},
        {"session type only", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, x11, true},
        {"Wayland without an X server", {{"WAYLAND_DISPLAY", "wayland-0"}}, none, true},
        {"empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, none, true},
        {"empty WAYLAND_DISPLAY", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, none, false},
        {"user chose wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         none,
         true},
        {"user chose xcb in X11", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}}, none, false},
        {"set but empty is a choice",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
         none,
         true},
        {"tty session", {{"XDG_SESSION_TYPE", "tty"}}, none, false},
        {"nothing at all", {}, none, false},
    };
    // Both functions are checked on each case because they can differ: Wayland without DISPLAY is
    // a Wayland session, yet yields no choice.
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseWindowSystem(LookIn(c.environment)), c.choice) << c.what;
        EXPECT_EQ(WaylandSession(LookIn(c.environment)), c.waylandSession) << c.what;
    }
}

TEST(WindowSystemChoice, TheProcessEnvironmentTellsSetFromUnset) {
    ::setenv("GM_CHOICE_TEST_SET", "", 1);
    ::unsetenv("GM_CHOICE_TEST_UNSET");
    const EnvironmentLookup env = ProcessEnvironment();
    EXPECT_EQ(env("GM_CHOICE_TEST_SET"), std::optional<std::string>(""));
    EXPECT_EQ(env("GM_CHOICE_TEST_UNSET"), std::nullopt);
}

} // namespace
} // namespace gm
