#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gm {

// Number conversions by the C rules the file formats were defined with
// (wcstol on a 32-bit long): leading white space, an optional sign, then the
// leading digits; no digits gives 0, and a value beyond the 32-bit range is
// clamped to it. Base 16 accepts an optional "0x" or "0X" after the sign.
std::int32_t ParseDecimal(std::u16string_view text);
std::int32_t ParseHex(std::u16string_view text);

// "%d" and "%u".
std::u16string FormatDecimal(std::int64_t value);

// "0x%4X": upper-case hexadecimal, padded with spaces to four digits.
std::u16string FormatHex4(std::uint32_t value);

} // namespace gm
