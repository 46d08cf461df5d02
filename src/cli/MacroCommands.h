/*
 * Declares the macro command group for the rest of the tool: its usage text and the function that
 * runs it and returns the exit code.
 */
#pragma once

// The "macro" group of gaming-mouse-ctl: library, macro and bundle files.

#include "cli/CliCommon.h"

#include <string_view>

namespace gm::cli {

// Keep this in step with the words and options RunMacroCommand accepts.
inline constexpr std::string_view kMacroUsage =
    "\nMacro files (a library .mlf, a macro .mkf or a bundle .mbf):\n"
    "  macro dump FILE [--json]    saved selection and every used slot\n"
    "  macro events FILE --index N [--json]\n"
    "                              the device events of macro N, then its\n"
    "                              command action count\n"
    "  macro rewrite IN OUT [--keep-partial]\n"
    "                              read IN and write what reads to OUT (- for\n"
    "                              standard output); a damaged IN only with\n"
    "                              --keep-partial, and never over itself\n";

int RunMacroCommand(CliContext& context);

} // namespace gm::cli
