/*
 * Checks the reading and writing of UTF-16 line files on byte strings in memory. Utf16Bytes builds
 * the input and the expected output, and ReadAll collects lines until the reader reports the end,
 * so a case is just bytes and the lines they should give.
 */
#include "base/Utf16LineFile.h"

#include <gtest/gtest.h>
#include <vector>

namespace gm {
namespace {

// Puts the low byte first, so "a" becomes 61 00 after the mark FF FE. Surrogates are not checked,
// which lets the tests include unpaired ones.
std::string Utf16Bytes(std::u16string_view text, bool bom = true) {
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

std::vector<std::u16string> ReadAll(std::string_view bytes) {
    Utf16LineReader reader(bytes);
    std::vector<std::u16string> lines;
    std::u16string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
};

TEST(Utf16LineReader, ReadsLinesByTheFileConventions) {
    // An empty line comes back as a lone LF, while other lines lose theirs. The first two bytes
    // are dropped unread: without a mark, "Xab" loses its X.
    const std::vector<LineCase> cases = {
        {"plain LF lines", Utf16Bytes(u"[Setting]\na=1\n"), {u"[Setting]", u"a=1"}},
        {"last line without LF", Utf16Bytes(u"a\nb"), {u"a", u"b"}},
        {"CR before LF is kept", Utf16Bytes(u"[Setting]\r\nx"), {u"[Setting]\r", u"x"}},
        {"empty line reads as LF", Utf16Bytes(u"a\n\nb"), {u"a", u"\n", u"b"}},
        {"first two bytes skipped whatever they hold", Utf16Bytes(u"Xab", false), {u"ab"}},
        {"header only", Utf16Bytes(u""), {}},
        {"empty file", std::string(), {}},
        {"odd trailing byte ignored", Utf16Bytes(u"ab") + "\x41", {u"ab"}},
        {"unpaired surrogate kept", Utf16Bytes(u"\xD800z"), {u"\xD800z"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name;
    }
}

TEST(Utf16LineReader, HasNoLineLengthLimit) {
    const std::u16string longLine(100000, u'x');
    EXPECT_EQ(ReadAll(Utf16Bytes(longLine + u"\nend")),
              (std::vector<std::u16string>{longLine, u"end"}));
}

TEST(Utf16LineWriter, WritesBomThenUnitsWithLfOnly) {
    Utf16LineWriter writer;
    writer.WriteLine(u"[Setting]");
    writer.WritePair(u"Key", u"\xD800");
    // The unpaired surrogate must pass through both writer and reader unchanged.
    EXPECT_EQ(writer.Bytes(), Utf16Bytes(u"[Setting]\nKey=\xD800\n"));
    EXPECT_EQ(ReadAll(writer.Bytes()), (std::vector<std::u16string>{u"[Setting]", u"Key=\xD800"}));
}

// Only the first equals sign splits, so "Name=a=b" keeps "a=b" as its value.
TEST(SplitPairLine, SplitsAtTheFirstEqualsAndRefusesEmptyParts) {
    std::u16string key, value;
    EXPECT_TRUE(SplitPairLine(u"Name=a=b", key, value));
    EXPECT_EQ(key, u"Name");
    EXPECT_EQ(value, u"a=b");
    EXPECT_FALSE(SplitPairLine(u"=value", key, value));
    EXPECT_FALSE(SplitPairLine(u"key=", key, value));
    EXPECT_FALSE(SplitPairLine(u"no pair", key, value));
    EXPECT_FALSE(SplitPairLine(u"\n", key, value));
}

} // namespace
} // namespace gm
