#pragma once

#include <string>
#include <string_view>

namespace gm {

// UTF-16 text to UTF-8 for terminals, paths and JSON; an unpaired surrogate
// becomes U+FFFD (the UTF-16 text itself is never altered).
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; an invalid byte becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

// Plain ASCII (format results, literals) widened unit by unit.
std::u16string FromAscii(std::string_view text);

} // namespace gm
