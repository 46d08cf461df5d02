#pragma once

#include <cstdint>

namespace gm {

// Ids the controller answers that the layout does not build: the second
// minimise and the apply-and-hide commands.
namespace ctl {
inline constexpr std::uint32_t kMinimiseAlt = 2048;
inline constexpr std::uint32_t kApplyAndHide = 2046;
} // namespace ctl

} // namespace gm
