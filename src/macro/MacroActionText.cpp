/*
 * Gives the text and the image file for one macro action in a list. Pauses are sorted out first in
 * both cases, because only the other actions are read as a key code with a release flag.
 */
#include "macro/MacroActionText.h"

#include "assign/KeyTables.h"
#include "base/NumberText.h"

namespace gm {
namespace {

// Byte 3 as a signed amount: 0..127 goes the positive way, 128..255 the
// negative way by 256 minus the byte.
std::u16string MoveText(std::u16string_view positive, std::u16string_view negative,
                        std::uint8_t amount) {
    // With code 0xE5, an amount of 5 gives "Move Right 5" and 251 gives "Move Left 5", since 256 -
    // 251 is 5.
    if (amount <= 127) {
        return std::u16string(positive) + FormatDecimal(amount);
    }
    return std::u16string(negative) + FormatDecimal(256 - amount);
}

} // namespace

std::u16string MacroActionText(const MacroAction& action) {
    if (IsPauseForDisplay(action)) {
        return FormatDecimal(PauseLength(action)) + u"ms";
    }
    switch (action[0]) {
    case 0xE5:
        return MoveText(u"Move Right ", u"Move Left ", action[3]);
    case 0xE6:
        return MoveText(u"Move Down ", u"Move Up ", action[3]);
    case 0xE7:
        return MoveText(u"Wheel Down ", u"Wheel Up ", action[3]);
    default:
        return KeyName(action[0]);
    }
}

MacroActionImage MacroActionImageOf(const MacroAction& action) {
    if (IsPauseForDisplay(action)) {
        return MacroActionImage::Pause;
    }
    return (action[1] & kReleaseFlag) ? MacroActionImage::Release : MacroActionImage::Press;
}

std::u16string_view MacroActionImageFile(MacroActionImage image) {
    switch (image) {
    case MacroActionImage::Pause:
        return u"macro_time.png";
    case MacroActionImage::Release:
        return u"macro_up.png";
    case MacroActionImage::Press:
        break;
    }
    // Press leaves the switch to end here, so the function returns a file name on every path.
    return u"macro_down.png";
}

} // namespace gm
