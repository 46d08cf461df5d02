#pragma once

// The "macro" group of gaming-mouse-ctl: library, macro and bundle files.

#include "cli/CliCommon.h"

#include <string_view>

namespace gm::cli {

inline constexpr std::string_view kMacroUsage =
    "  gaming-mouse-ctl macro dump FILE [--json]   saved selection and every used slot of a\n"
    "                                              library, macro or bundle file\n"
    "  gaming-mouse-ctl macro events FILE --index N  device events of macro N, then its\n"
    "                                              command action count\n"
    "  gaming-mouse-ctl macro rewrite IN OUT [--keep-partial]\n"
    "                                              read IN and write it to OUT (- for standard\n"
    "                                              output); a damaged IN is written only with\n"
    "                                              --keep-partial, and never over itself\n";

int RunMacroCommand(CliContext& context);

} // namespace gm::cli
