#pragma once

#include "macro/MacroKey.h"

#include <string>
#include <string_view>

namespace gm {

// The row text of an action in the action list: "50ms", "Move Left 5",
// "Wheel Up 1", or the key's name.
std::u16string MacroActionText(const MacroAction& action);

enum class MacroActionImage { Pause, Press, Release };

MacroActionImage MacroActionImageOf(const MacroAction& action);

// The skin file of the image, relative to the skins folder.
std::u16string_view MacroActionImageFile(MacroActionImage image);

} // namespace gm
