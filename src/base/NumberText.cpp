/*
 * Converts between UTF-16 text and integers. Both parsers run the same routine with a different
 * base; it stops at the first character that is no digit in that base and clamps instead of
 * wrapping. The formatters build ASCII text and widen it.
 */
#include "base/NumberText.h"

#include "base/TextConvert.h"

#include <cstdio>
#include <limits>

namespace gm {
namespace {

bool IsCSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    // Larger than either base in use, so any other character ends the number.
    return 99;
}

std::int32_t ParseInBase(std::u16string_view text, int base) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows: "0x1F" gives 31, while "0xg" reads the
    // 0, stops at the x and gives 0.
    if (base == 16 && i + 2 < text.size() && text[i] == u'0' &&
        (text[i + 1] == u'x' || text[i + 1] == u'X') && DigitValue(text[i + 2]) < 16) {
        i += 2;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base) {
            break;
        }
        if (!overflow) {
            value = value * base + digit;
            // One past the maximum is still allowed because "-2147483648" needs that magnitude;
            // without the sign it clamps to 2147483647. After an overflow the value is frozen, so
            // long digit runs cannot overflow 64 bits.
            if (value > kMax + 1) {
                overflow = true;
            }
        }
    }
    if (negative) {
        return overflow || -value < std::numeric_limits<std::int32_t>::min()
                   ? std::numeric_limits<std::int32_t>::min()
                   : static_cast<std::int32_t>(-value);
    }
    return overflow || value > kMax ? static_cast<std::int32_t>(kMax)
                                    : static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t ParseDecimal(std::u16string_view text) {
    return ParseInBase(text, 10);
}
std::int32_t ParseHex(std::u16string_view text) {
    return ParseInBase(text, 16);
}

std::u16string FormatDecimal(std::int64_t value) {
    return FromAscii(std::to_string(value));
}

std::u16string FormatHex4(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%4X", value);
    return FromAscii(buffer);
}

} // namespace gm
