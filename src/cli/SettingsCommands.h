/*
 * Declares the usage texts and the entry points of two command groups. The dispatch table in main
 * pairs each text and function with the group's first word; main calls the matching function and
 * returns its result as the exit status of the process. The help output prints the texts in table
 * order, settings before profile.
 */
#pragma once

// The "settings" and "profile" groups of gaming-mouse-ctl.

#include "cli/CliCommon.h"

#include <string_view>

namespace gm::cli {

// The heading here covers kProfileUsage too, which has none of its own, so the two groups must
// stay next to each other and in this order in the dispatch table, or the help shows the profile
// commands under another group's heading.
inline constexpr std::string_view kSettingsUsage =
    "\nSettings and profiles (the data folder only):\n"
    "  settings init               create or repair the data folder\n"
    "  settings show [--json]      configuration, shown profiles, every profile\n";

inline constexpr std::string_view kProfileUsage =
    "  profile dump FILE [--json]  every field of a profile file\n"
    "  profile check FILE          exit 0 when FILE reads as a profile\n"
    "  profile export N FILE       write profile N (0..4) to FILE (- for\n"
    "                              standard output)\n"
    "  profile import N FILE       read FILE into profile N (0..4)\n"
    "  profile list [--json]       every profile: number, name, shown, current,\n"
    "                              linked programs\n"
    "  profile switch N            make profile N current (a hidden one is shown)\n"
    "                              and send it to the mouse (takes --simulate\n"
    "                              and --trace)\n"
    "  profile link N PROGRAM [--slot K]\n"
    "                              profile N follows PROGRAM (an absolute path,\n"
    "                              or a file name such as game.exe) while the\n"
    "                              window runs; K is the slot 0..2 (default: the\n"
    "                              first free one)\n"
    "  profile unlink N [--slot K] forget the program of slot K, or all three\n"
    "While the window runs for the data folder, the commands that write the\n"
    "folder or talk to the mouse go through it.\n";

int RunSettingsCommand(CliContext& context);
int RunProfileCommand(CliContext& context);

} // namespace gm::cli
