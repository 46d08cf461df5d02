/*
 * Pins down how numbers and text are converted, including damaged input: parsing stops at the
 * first character that does not fit, and broken encodings become U+FFFD.
 */
#include "base/NumberText.h"

#include "base/TextConvert.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

TEST(NumberText, ParsesByTheCRules) {
    struct Case {
        std::u16string_view text;
        std::int32_t decimal;
        std::int32_t hex;
    };
    // Values out of range stop at the limits, so 0xFFFFFFFF gives INT32_MAX and not -1. In
    // decimal, "0x3395" ends at the x and gives 0.
    const Case cases[] = {
        {u"12", 12, 0x12},
        {u"  -7x", -7, -7},
        {u"+3", 3, 3},
        {u"", 0, 0},
        {u"abc", 0, 0xABC},
        {u"0x3395", 0, 0x3395},
        {u"0X1f", 0, 0x1F},
        {u"0x", 0, 0},
        {u"0x 123", 0, 0},
        {u"99999999999", INT32_MAX, INT32_MAX},
        {u"-99999999999", INT32_MIN, INT32_MIN},
        {u"0xFFFFFFFF", 0, INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.decimal) << ToUtf8(c.text);
        EXPECT_EQ(ParseHex(c.text), c.hex) << ToUtf8(c.text);
    }
}

TEST(NumberText, FormatsHexWithSpacePadding) {
    EXPECT_EQ(FormatHex4(0x3395), u"0x3395");
    EXPECT_EQ(FormatHex4(0xCC6A), u"0xCC6A");
    EXPECT_EQ(FormatHex4(0x123), u"0x 123");
    EXPECT_EQ(FormatDecimal(-5), u"-5");
}

TEST(TextConvert, RoundTripsAndReplacesUnpairedSurrogates) {
    EXPECT_EQ(FromUtf8(ToUtf8(u"中文 \U0001F600")), u"中文 \U0001F600");
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
    EXPECT_EQ(FromUtf8("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(FromUtf8("\xFF"
                       "b"),
              u"\uFFFDb");
}

} // namespace
} // namespace gm
