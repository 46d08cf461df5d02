#pragma once

#include "device/hid/EmulatedMouse.h"

#include <optional>
#include <string>
#include <string_view>

namespace gm::hid {

// The OPTIONS of --simulate[=OPTIONS]: comma-separated items
// products=primary|secondary|both, sensor=CODE, battery=N, charge=0|1|2,
// presence=0|1 (numbers in decimal, 0 to 255), access=granted|denied and
// refuse=reset|apply (may be given twice). Empty text gives the
// defaults: the primary product, sensor 149, battery 80, not charging,
// presence flag set. A bad item gives nullopt and, in *error, the item (an
// empty one is told as such, with the whole text).
std::optional<EmulatedMouseOptions> ParseSimulateOptions(std::string_view text,
                                                         std::string* error = nullptr);

} // namespace gm::hid
