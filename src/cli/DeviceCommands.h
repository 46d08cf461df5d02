#pragma once

// The device commands of gaming-mouse-ctl: list, status, apply, monitor,
// reset and the emulated mouse's buttons.

#include "cli/CliCommon.h"

#include <string_view>

namespace gm::cli {

inline constexpr std::string_view kDeviceWords =
    "list status apply monitor reset dpi-button rate-button";

inline constexpr std::string_view kDeviceUsage =
    "\nThe mouse (these take --simulate and --trace, see below):\n"
    "  list [--descriptors]        HID interfaces and what the search made of them\n"
    "                              (with each node's reports and report descriptor)\n"
    "  status [--json]             sensor, battery, charge state and presence flag\n"
    "  apply [--profile N]         send every setting and macro of profile N\n"
    "                              (default: the current profile)\n"
    "  monitor                     print the DPI and report-rate changes made on\n"
    "                              the mouse until interrupted\n"
    "  reset --yes                 factory reset of the mouse\n"
    "  dpi-button --simulate       press the emulated mouse's DPI button\n"
    "  rate-button --simulate      press the emulated mouse's report-rate button\n";

int RunDeviceCommand(CliContext& context);

// "profile switch N": through the running window, else written to the data
// folder and sent as apply sends (it takes --simulate and --trace then).
int RunProfileSwitch(CliContext& context);

} // namespace gm::cli
