#include "macro/MacroLibraryFile.h"

#include "base/AtomicFile.h"
#include "base/NumberText.h"
#include "base/Utf16LineFile.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace gm {
namespace {

constexpr std::u16string_view kSignature = u"[MacroLibrary]";
constexpr std::size_t kActionDigits = kMacroActionCapacity * 8;

std::u16string LocationText(const MacroItemLocation& location) {
    return u"stage=" + FormatDecimal(location.stage) + u";stage0Index=" +
           FormatDecimal(location.stage0Index) + u";stage1Index=" +
           FormatDecimal(location.stage1Index) + u";stage2Index=" +
           FormatDecimal(location.stage2Index) + u";";
}

// An action's digits are put together first and appended at once: the
// actions are most of a large library, and a unit at a time is its slowest part.
void AppendHexBytes(std::u16string& text, const MacroAction& action) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::array<char16_t, 2 * std::tuple_size_v<MacroAction>> digits{};
    std::size_t at = 0;
    for (std::uint8_t byte : action) {
        digits[at++] = kDigits[byte >> 4];
        digits[at++] = kDigits[byte & 0x0F];
    }
    text.append(digits.data(), digits.size());
}

// A macro record is about 2,900 text units; folders are far smaller.
constexpr std::size_t kMacroRecordUnits = kActionDigits + 320;

void WriteRecord(std::u16string& text, const MacroItem& item, const MacroItemLocation& location) {
    const std::u16string_view indent =
        std::u16string_view(u"\t\t").substr(0, static_cast<std::size_t>(location.stage));
    auto line = [&](std::u16string_view key, std::u16string_view value) {
        text.append(indent);
        text.append(key);
        text.append(value);
        text.push_back(u'\n');
    };
    line(u"++++++++MacroItemName=", item.name);
    line(u"MacroItemLocation:", LocationText(location));
    line(u"MacroItemIsFolder=", FormatDecimal(item.isFolder));
    line(u"MacroItemFolderIsOpen=", FormatDecimal(item.folderOpen));
    if (item.isFolder != 0 || !item.macro) {
        return;
    }
    const MacroKey& macro = *item.macro;
    line(u"MacroKeyIndex=", FormatDecimal(macro.macroKeyIndex));
    line(u"MacroKeyLoopType=", FormatDecimal(macro.loopType));
    line(u"MacroKeyLoopNum=", FormatDecimal(macro.loopCount));
    line(u"MacroActionNum=", FormatDecimal(macro.actionCount));
    line(u"MacroCommandActionNum=", FormatDecimal(macro.commandActionCount));
    text.append(indent);
    text.append(u"AllAction=");
    for (const MacroAction& action : macro.actions) {
        AppendHexBytes(text, action);
    }
    text.push_back(u'\n');
}

// The text after the first "="; false without one or with nothing after it.
bool ValueOf(std::u16string_view line, std::u16string_view& value) {
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos || eq + 1 == line.size()) {
        return false;
    }
    value = line.substr(eq + 1);
    return true;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

std::uint8_t ParseHexByte(std::u16string_view twoDigits) {
    const int high = HexDigit(twoDigits[0]);
    const int low = HexDigit(twoDigits[1]);
    if (high >= 0 && low >= 0) {
        return static_cast<std::uint8_t>(high * 16 + low);
    }
    // Anything unusual goes through the C rules the format was defined with.
    return static_cast<std::uint8_t>(ParseHex(twoDigits));
}

// A "%u" value by the C rules of an unsigned 32-bit long: leading white space,
// an optional sign (a minus negates modulo 2^32), the leading digits, and the
// largest value on overflow. Macro indexes use the whole unsigned range, and a
// signed read would clamp the upper half to one value shared by every macro there.
std::uint32_t ParseUnsignedDecimal(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - u'0');
        if (value > UINT32_MAX) {
            return UINT32_MAX;
        }
    }
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

class RecordReader {
public:
    explicit RecordReader(Utf16LineReader& reader) : m_reader(reader) {}

    bool NextValue(std::u16string_view& value) {
        return m_reader.ReadLine(m_line) && ValueOf(m_line, value);
    }
    bool NextNumber(std::int32_t& number) {
        std::u16string_view value;
        if (!NextValue(value)) {
            return false;
        }
        number = ParseDecimal(value);
        return true;
    }
    bool NextUnsigned(std::uint32_t& number) {
        std::u16string_view value;
        if (!NextValue(value)) {
            return false;
        }
        number = ParseUnsignedDecimal(value);
        return true;
    }
    bool NextLocation(MacroItemLocation& location) {
        return m_reader.ReadLine(m_line) && ParseMacroItemLocation(m_line, location);
    }

private:
    Utf16LineReader& m_reader;
    std::u16string m_line;
};

// Reads the rest of a record whose name line is already read; false when it is damaged.
bool ReadRecord(RecordReader& reader, std::u16string_view nameValue, MacroLibraryTree& tree,
                std::size_t& placed) {
    const std::u16string name(nameValue);
    MacroItemLocation location;
    std::int32_t isFolder = 0;
    std::int32_t open = 0;
    if (!reader.NextLocation(location) || !reader.NextNumber(isFolder) ||
        !reader.NextNumber(open)) {
        return false;
    }
    const bool lands = location.AddressesSlot();
    if (isFolder != 0) {
        tree.PlaceFolderItem(name, location, open);
        placed += lands ? 1 : 0;
        return true;
    }
    auto macro = std::make_unique<MacroKey>();
    macro->name = name;
    std::uint32_t index = 0;
    std::int32_t loopType = 0, loopCount = 0, actionCount = 0, commandCount = 0;
    if (!reader.NextUnsigned(index) || !reader.NextNumber(loopType) ||
        !reader.NextNumber(loopCount) || !reader.NextNumber(actionCount) ||
        !reader.NextNumber(commandCount)) {
        return false;
    }
    macro->macroKeyIndex = index;
    // The manager offers loop types 1, 4 and 2 (repeat the loop count); any
    // other type becomes 2, the type of a new macro, since the type fills the
    // top four bits of a byte the mouse receives and must not wrap into
    // another. A loop count is limited to 1..255, the range it is edited in.
    macro->loopType =
        static_cast<std::uint8_t>(loopType == 1 || loopType == 2 || loopType == 4 ? loopType : 2);
    macro->loopCount = static_cast<std::uint8_t>(std::clamp(loopCount, 1, 255));
    // Counts beyond what a macro can hold would make every later reader run
    // past the actions or the mouse's memory; they are clamped here, once.
    macro->actionCount =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(actionCount), kMacroActionCapacity);
    macro->commandActionCount = static_cast<std::uint8_t>(
        std::min<std::uint32_t>(static_cast<std::uint32_t>(commandCount), kMacroEventCapacity));
    std::u16string_view digits;
    if (!reader.NextValue(digits) || digits.size() != kActionDigits) {
        return false;
    }
    for (std::size_t k = 0; k < kMacroActionCapacity; ++k) {
        for (std::size_t b = 0; b < 4; ++b) {
            macro->actions[k][b] = ParseHexByte(digits.substr(8 * k + 2 * b, 2));
        }
    }
    tree.PlaceMacroItem(name, location, std::move(macro));
    placed += lands ? 1 : 0;
    return true;
}

// A button finds its macro by index, so every macro needs one of its own:
// index 0 names no macro, the largest index leaves no next one to hand out,
// and a second macro with an index already taken would never be found. Those
// macros get new indexes after the largest, in file order; the first macro
// with an index keeps it, so buttons keep finding what they found before.
void RenumberUnusableIndexes(MacroLibraryTree& tree) {
    std::set<std::uint32_t> taken;
    std::vector<MacroItemLocation> renumber;
    tree.ForEachUsedSlot([&](const MacroItem& item, const MacroItemLocation& location) {
        if (!item.HoldsMacro()) {
            return;
        }
        const std::uint32_t index = item.macro->macroKeyIndex;
        if (index == 0 || index == UINT32_MAX || !taken.insert(index).second) {
            renumber.push_back(location);
        }
    });
    std::uint32_t next = taken.empty() ? 1 : *taken.rbegin() + 1;
    for (const MacroItemLocation& location : renumber) {
        if (next == UINT32_MAX) {
            break;
        }
        tree.MacroAt(location)->macroKeyIndex = next++;
    }
}

} // namespace

bool ParseMacroItemLocation(std::u16string_view line, MacroItemLocation& location) {
    std::int32_t numbers[4] = {};
    std::size_t from = 0;
    for (std::int32_t& number : numbers) {
        const std::size_t eq = line.find(u'=', from);
        if (eq == std::u16string_view::npos || eq + 1 == line.size()) {
            return false;
        }
        std::u16string_view text = line.substr(eq + 1);
        text = text.substr(0, text.find(u';'));
        number = ParseDecimal(text);
        from = eq + 1;
    }
    location = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

namespace {

Utf16LineWriter LibraryWriter(const MacroLibraryTree& tree, const MacroItemLocation& selection) {
    // The text is built whole and handed to the writer once: a large library
    // is several megabytes, and growing the output line by line costs more
    // than producing it.
    std::u16string text;
    text.reserve(256 + tree.UsedSlotCount() * kMacroRecordUnits);
    text.append(kSignature);
    text.append(u"\nMacroKeyIndex=");
    text.append(FormatDecimal(static_cast<std::int32_t>(tree.NextMacroKeyIndex)));
    text.append(u"\nSelect Locaton:");
    text.append(LocationText(selection));
    text.push_back(u'\n');
    tree.ForEachUsedSlot([&](const MacroItem& item, const MacroItemLocation& location) {
        WriteRecord(text, item, location);
    });
    Utf16LineWriter writer;
    writer.Write(text);
    return writer;
}

} // namespace

std::string SerializeMacroLibrary(const MacroLibraryTree& tree,
                                  const MacroItemLocation& selection) {
    return LibraryWriter(tree, selection).Bytes();
}

bool WriteMacroLibraryFile(const std::filesystem::path& path, const MacroLibraryTree& tree,
                           const MacroItemLocation& selection, std::string* error) {
    return LibraryWriter(tree, selection).Commit(path, error);
}

namespace {

// Whatever part of the file was read, the next index handed out must stay
// clear of every macro in the tree and never wrap to 0.
void SettleNextMacroKeyIndex(MacroLibraryTree& tree) {
    RenumberUnusableIndexes(tree);
    // A new macro must never share an index with one already in the library.
    const std::uint32_t largest = tree.LargestMacroKeyIndex();
    if (largest != 0 && tree.NextMacroKeyIndex <= largest && largest != UINT32_MAX) {
        tree.NextMacroKeyIndex = largest + 1;
    }
    // A header of -1 reads as the largest index, after which the count would wrap to 0.
    if (tree.NextMacroKeyIndex == UINT32_MAX && largest < UINT32_MAX - 1) {
        tree.NextMacroKeyIndex = largest + 1;
    }
}

void ReadLibraryLines(Utf16LineReader& reader, MacroLibraryTree& tree,
                      MacroLibraryReadResult& result) {
    std::u16string line;
    std::u16string_view value;
    if (!reader.ReadLine(line) || !ValueOf(line, value)) {
        return;
    }
    // Index 0 names no macro (a button holding it finds nothing), so it is never handed out.
    tree.NextMacroKeyIndex = std::max(static_cast<std::uint32_t>(ParseDecimal(value)), 1u);
    if (!reader.ReadLine(line) || !ParseMacroItemLocation(line, result.savedSelection)) {
        return;
    }

    RecordReader records(reader);
    while (reader.ReadLine(line)) {
        if (!ValueOf(line, value) || !ReadRecord(records, value, tree, result.recordsPlaced)) {
            return;
        }
    }
    result.ok = true;
}

} // namespace

MacroLibraryReadResult ParseMacroLibrary(std::string_view fileBytes, MacroLibraryTree& tree) {
    MacroLibraryReadResult result;
    tree.ClearLibrary();
    Utf16LineReader reader(fileBytes);
    std::u16string line;
    if (!reader.ReadLine(line) || line != kSignature) {
        return result;
    }
    ReadLibraryLines(reader, tree, result);
    SettleNextMacroKeyIndex(tree);
    return result;
}

MacroLibraryReadResult ReadMacroLibraryFile(const std::filesystem::path& path,
                                            MacroLibraryTree& tree) {
    const auto bytes = ReadFileBytes(path, kMacroFileLimit);
    if (!bytes) {
        return {};
    }
    return ParseMacroLibrary(*bytes, tree);
}

} // namespace gm
