#pragma once

// The device commands of gaming-mouse-ctl: list, status, apply, monitor,
// reset and the emulated mouse's buttons.

#include "cli/CliCommon.h"

#include <string_view>

namespace gm::cli {

inline constexpr std::string_view kDeviceWords =
    "list status apply monitor reset dpi-button rate-button";

inline constexpr std::string_view kDeviceUsage =
    "  gaming-mouse-ctl list [--descriptors]       HID interfaces and what the mouse search made "
    "of them\n"
    "                                              (with the reports and report descriptor of "
    "each)\n"
    "  gaming-mouse-ctl status [--json]            sensor, battery, charge state and presence "
    "flag\n"
    "  gaming-mouse-ctl apply [--profile N]        send every setting and macro of profile N "
    "(default: current)\n"
    "  gaming-mouse-ctl monitor                    print the mouse's DPI and report-rate changes "
    "until interrupted\n"
    "  gaming-mouse-ctl reset --yes                factory reset of the mouse\n"
    "  gaming-mouse-ctl dpi-button --simulate      press the emulated mouse's DPI button\n"
    "  gaming-mouse-ctl rate-button --simulate     press the emulated mouse's report-rate button\n"
    "  Device commands take --simulate[=OPTIONS] (the emulated mouse; OPTIONS: products=primary|\n"
    "  secondary|both, sensor=CODE, battery=N, charge=0|1|2, presence=0|1) and --trace (every\n"
    "  report on stderr: '>' sent, '<' read, 'i' input, then the bytes in hexadecimal that\n"
    "  moved; '!' and the reason after a report that failed or moved short).\n";

int RunDeviceCommand(CliContext& context);

} // namespace gm::cli
