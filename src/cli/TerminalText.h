#pragma once

// Names in the text output come from files anyone may have written; a
// control character in one could move the cursor, retitle the terminal or
// hide the rest of a line. Those characters are shown as \xNN instead. JSON
// output escapes by its own rules and does not use this.

#include "base/TextConvert.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace gm::cli {

inline std::string TerminalText(std::u16string_view text) {
    std::u16string kept;
    std::string shown;
    const auto flush = [&] {
        shown += ToUtf8(kept);
        kept.clear();
    };
    for (const char16_t unit : text) {
        // C0 controls, DEL and the C1 controls (U+0080..U+009F).
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
            flush();
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(unit));
            shown += escaped;
        } else {
            kept.push_back(unit);
        }
    }
    flush();
    return shown;
}

} // namespace gm::cli
