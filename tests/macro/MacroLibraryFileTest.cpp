/*
 * Turns macro library trees into file bytes and back and checks both directions, along with how
 * damaged or out-of-range input is treated. Trees are built through create calls, which move a
 * selection to the new item, so the order of those calls decides where an item lands. Input text
 * comes from fixture files or is written inline and encoded by Utf16File, then goes through
 * ParseMacroLibrary into a tree. Results are judged by the reported outcome, by slots looked up by
 * location, and often by writing the tree again and comparing bytes.
 */
#include "macro/MacroLibraryFile.h"

#include "MacroTestSupport.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

using L = MacroItemLocation;
using test::FixtureBytes;

// The library of the file-format example: open folder Games holding macro
// Reload (press R, 50 ms, release R).
MacroLibraryTree ExampleLibrary() {
    MacroLibraryTree tree;
    MacroSelection s;
    // Creating the folder moves s onto it, which is why the next create call puts Reload inside
    // Games and not beside it. After that call s names Reload, and MacroAt(s) finds its macro.
    tree.CreateFolderItem(u"Games", s);
    tree.SetFolderOpen(s, true);
    tree.CreateMacroItem(u"Reload", s);
    MacroKey& reload = *tree.MacroAt(s);
    reload.InsertAction(0, MakeKeyAction(0x52, false));
    reload.InsertAction(1, MakePauseAction(50));
    reload.InsertAction(2, MakeKeyAction(0x52, true));
    // Press and release count as commands, the pause between them does not: three actions, two
    // commands.
    reload.commandActionCount = 2;
    return tree;
}

// Compares the written form instead of walking the slots, with the same empty selection on both
// sides so that only the trees can differ. A field that the writer leaves out would not be noticed
// here.
void ExpectSameTree(const MacroLibraryTree& a, const MacroLibraryTree& b) {
    EXPECT_EQ(a.NextMacroKeyIndex, b.NextMacroKeyIndex);
    EXPECT_EQ(SerializeMacroLibrary(a, L::None()), SerializeMacroLibrary(b, L::None()));
}

TEST(MacroLibraryFile, ExampleIsWrittenAndReadBackByteForByte) {
    const std::string example = FixtureBytes("example.mlf");
    // FixtureBytes gives an empty string for a file it cannot read, so the test stops here before
    // comparing against nothing.
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(SerializeMacroLibrary(ExampleLibrary(), L::None()), example);

    MacroLibraryTree read;
    const auto result = ParseMacroLibrary(example, read);
    EXPECT_TRUE(result.ok);
    // Two records: the folder Games and the macro inside it.
    EXPECT_EQ(result.recordsPlaced, 2u);
    EXPECT_EQ(result.savedSelection, L::None());
    EXPECT_EQ(read.ItemAt(L::At(0))->folderOpen, 1);
    const MacroKey& reload = *read.ItemAt(L::At(0, 0))->macro;
    EXPECT_EQ(reload.name, u"Reload");
    EXPECT_EQ(reload.actions[1], MakePauseAction(50));
    EXPECT_EQ(SerializeMacroLibrary(read, L::None()), example);
}

// A record names its own slot in its MacroItemLocation line, so its position in the file must not
// affect the tree.
TEST(MacroLibraryFile, RecordOrderDoesNotMatter) {
    MacroLibraryTree inOrder, shuffled;
    EXPECT_TRUE(ParseMacroLibrary(FixtureBytes("example.mlf"), inOrder).ok);
    EXPECT_TRUE(ParseMacroLibrary(FixtureBytes("shuffled.mlf"), shuffled).ok);
    ExpectSameTree(inOrder, shuffled);
}

TEST(MacroLibraryFile, WrittenFileReadsBackWithSelectionAndAllDepths) {
    MacroLibraryTree tree = ExampleLibrary();
    // With Games selected, Sub goes to slot 1 inside it, since Reload holds slot 0. Deep then
    // lands in slot 0 of Sub, which gives the location (0, 1, 0) expected below.
    MacroSelection s = L::At(0);
    tree.CreateFolderItem(u"Sub ✓", s);
    tree.CreateMacroItem(u"Deep=name", s); // "=" in a name is fine: values start after the first
    MacroKey& deep = *tree.MacroAt(s);
    deep.loopType = 4;
    deep.loopCount = 200;
    // An AllAction line has 2688 hex digits, 8 for an action of 4 bytes, so there are 336 actions
    // and 335 is the last one. Data there shows that the whole array is written.
    deep.actions[335] = {0xDE, 0xAD, 0xBE, 0xEF}; // beyond the count, still written
    // Copied now because s is reset and then moved to Top, while the file has to store the
    // location of Deep.
    const MacroSelection saved = s;
    s = L::None();
    tree.CreateMacroItem(u"Top", s);

    test::ScratchFolder folder("roundtrip");
    ASSERT_TRUE(WriteMacroLibraryFile(folder / "lib.mlf", tree, saved));
    MacroLibraryTree read;
    const auto result = ReadMacroLibraryFile(folder / "lib.mlf", read);
    EXPECT_TRUE(result.ok);
    // Games, Reload, Sub, Deep and Top.
    EXPECT_EQ(result.recordsPlaced, 5u);
    EXPECT_EQ(result.savedSelection, L::At(0, 1, 0));
    ExpectSameTree(tree, read);
    EXPECT_EQ(read.ItemAt(saved)->macro->actions[335], (MacroAction{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(read.ItemAt(saved)->name, u"Deep=name");
}

// Parsing stops at the bad record and reports failure, but what was placed before it stays in the
// tree. A caller therefore has to look at ok and cannot take a filled tree as a sign of success.
TEST(MacroLibraryFile, DamagedRecordKeepsTheRecordsBeforeIt) {
    MacroLibraryTree tree;
    const auto result = ParseMacroLibrary(FixtureBytes("short-actions.mlf"), tree);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.recordsPlaced, 2u);
    EXPECT_TRUE(tree.ItemAt(L::At(0, 0))->HoldsMacro());
    EXPECT_FALSE(tree.ItemAt(L::At(1))->Used());

    // A CR left before the LF makes the actions 2689 characters long.
    std::string withCr = FixtureBytes("example.mlf");
    // The last line feed takes two bytes in UTF-16, so the CR goes in two bytes before the end.
    // The length is given because "\r\0" read as a C string would stop at the zero byte.
    withCr.insert(withCr.size() - 2, std::string("\r\0", 2));
    EXPECT_FALSE(ParseMacroLibrary(withCr, tree).ok);
    EXPECT_TRUE(tree.ItemAt(L::At(0))->HoldsFolder());
    // The first parse had put a macro in this slot of the same tree. It is gone now although the
    // second parse failed, so parsing empties the tree before it places records.
    EXPECT_FALSE(tree.ItemAt(L::At(0, 0))->Used());
}

TEST(MacroLibraryFile, CountsAreClampedAndTheNextIndexIsNeverReused) {
    MacroLibraryTree tree;
    EXPECT_TRUE(ParseMacroLibrary(FixtureBytes("over-limits.mlf"), tree).ok);
    const MacroKey& huge = *tree.ItemAt(L::At(0))->macro;
    EXPECT_EQ(huge.actionCount, kMacroActionCapacity);
    EXPECT_EQ(huge.commandActionCount, kMacroEventCapacity);
    EXPECT_EQ(tree.NextMacroKeyIndex, 41u); // the file said 3, a macro holds 40
    MacroSelection s;
    tree.CreateMacroItem(u"fresh", s);
    EXPECT_EQ(tree.ItemAt(s)->macro->macroKeyIndex, 41u);
}

// Encodes text the way the library file stores it: the byte order mark FF FE, then the low byte
// before the high byte of each unit. The letter A (0x0041) becomes 41 00.
std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

TEST(MacroLibraryFile, MacroIndexesReadBackWholeAndZeroIsNeverHandedOut) {
    // Indexes are unsigned: one past the signed range must not come back clamped
    // and merged with its neighbour.
    MacroLibraryTree tree;
    // The largest signed 32-bit value is 2147483647, so a signed read would bring both indexes
    // below down to that same number.
    tree.NextMacroKeyIndex = 4000000000u;
    MacroSelection s;
    tree.CreateMacroItem(u"High", s);
    s = L::None();
    tree.CreateMacroItem(u"Higher", s);
    const std::string bytes = SerializeMacroLibrary(tree, L::None());
    MacroLibraryTree read;
    ASSERT_TRUE(ParseMacroLibrary(bytes, read).ok);
    EXPECT_EQ(read.ItemAt(L::At(0))->macro->macroKeyIndex, 4000000000u);
    EXPECT_EQ(read.ItemAt(L::At(1))->macro->macroKeyIndex, 4000000001u);
    EXPECT_EQ(read.NextMacroKeyIndex, 4000000002u);
    EXPECT_EQ(SerializeMacroLibrary(read, L::None()), bytes);

    // Index 0 means "no macro" to a button, so a header of 0 must not hand it out.
    MacroLibraryTree zero;
    ASSERT_TRUE(
        ParseMacroLibrary(Utf16File(u"[MacroLibrary]\nMacroKeyIndex=0\nSelect Locaton:"
                                    u"stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;\n"),
                          zero)
            .ok);
    // s still names slot 1 of the other tree, so it is reset before it is used on this one.
    s = L::None();
    zero.CreateMacroItem(u"First", s);
    EXPECT_NE(zero.ItemAt(s)->macro->macroKeyIndex, 0u);
}

TEST(MacroLibraryFile, BrokenHeadersAndRecords) {
    // The saved selection names top-level slot 1, which none of the cases fills. The good case
    // still passes, so a selection of a free slot is no reason to reject a file.
    const std::u16string header =
        u"[MacroLibrary]\nMacroKeyIndex=9\nSelect Locaton:stage=0;stage0Index=1;stage1Index=0;"
        u"stage2Index=0;\n";
    const std::u16string folder =
        u"++++++++MacroItemName=F\nMacroItemLocation:stage=0;stage0Index=0;stage1Index=0;"
        u"stage2Index=0;\nMacroItemIsFolder=1\nMacroItemFolderIsOpen=0\n";
    struct Case {
        const char* what;
        std::u16string text;
        bool ok;
        std::size_t placed;
    };
    // The signature line is 15 characters long with its line feed, so substr(15) keeps the rest of
    // the header behind the misspelt signature. A fault in the header places nothing. A fault in a
    // record ends the parse there: after the empty name, the good folder behind it is not placed
    // either. A location outside the tree is no fault, and reading goes on.
    const Case cases[] = {
        {"good", header + folder, true, 1},
        {"wrong signature", u"[Macrolibrary]\n" + header.substr(15) + folder, false, 0},
        {"no next index value", u"[MacroLibrary]\nMacroKeyIndex=\n" + folder, false, 0},
        {"selection missing a pair",
         u"[MacroLibrary]\nMacroKeyIndex=9\nSelect Locaton:stage=-1;"
         u"stage0Index=0;stage1Index=0;\n" +
             folder,
         false, 0},
        {"header only", header, true, 0},
        {"record cut short", header + folder + u"++++++++MacroItemName=G\n", false, 1},
        {"empty name", header + u"++++++++MacroItemName=\n" + folder, false, 0},
        {"blank line", header + folder + u"\n", false, 1},
        {"location outside the tree is read and dropped",
         header +
             u"++++++++MacroItemName=X\nMacroItemLocation:stage=1;stage0Index=0;"
             u"stage1Index=60;stage2Index=0;\nMacroItemIsFolder=1\nMacroItemFolderIsOpen=0\n" +
             folder,
         true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibraryTree tree;
        MacroSelection s;
        // An item from before the parse. The slot count below must equal the number of records
        // placed, so this one has to be gone even when the very first line is wrong.
        tree.CreateMacroItem(u"stale", s);
        const auto result = ParseMacroLibrary(Utf16File(c.text), tree);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.recordsPlaced, c.placed);
        EXPECT_EQ(tree.UsedSlotCount(), c.placed);
    }
}

TEST(MacroLibraryFile, LocationParsing) {
    struct Case {
        std::u16string_view text;
        bool ok;
        MacroItemLocation location;
    };
    // Values are taken by position and the names before "=" are not checked. In the third case an
    // empty value before ";" reads as 0, the leading space and plus sign are accepted, and the x
    // after the 2 is ignored. A missing fourth pair, or a last value with nothing after "=",
    // fails.
    const Case cases[] = {
        {u"MacroItemLocation:stage=2;stage0Index=3;stage1Index=4;stage2Index=59;",
         true,
         {2, 3, 4, 59}},
        {u"Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;",
         true,
         {-1, 0, 0, 0}},
        {u"x:a=;b= 7;c=+2x;d=9", true, {0, 7, 2, 9}},
        {u"x:a=1;b=2;c=3;d=", false, {}},
        {u"x:a=1;b=2;c=3;", false, {}},
    };
    for (const auto& c : cases) {
        // No expected location contains a 5, so a field the parser forgets to set shows up.
        MacroItemLocation location{5, 5, 5, 5};
        EXPECT_EQ(ParseMacroItemLocation(c.text, location), c.ok);
        // After a failure the location is not compared, so its content is not something to rely
        // on.
        if (c.ok) {
            EXPECT_EQ(location, c.location);
        }
    }
}

// A file that cannot be read differs from a damaged one: parsing bad text empties the tree, while
// here the kept macro has to survive.
TEST(MacroLibraryFile, UnreadableFileLeavesTheTreeAlone) {
    MacroLibraryTree tree;
    MacroSelection s;
    tree.CreateMacroItem(u"kept", s);
    test::ScratchFolder folder("missing");
    EXPECT_FALSE(ReadMacroLibraryFile(folder / "absent.mlf", tree).ok);
    EXPECT_TRUE(tree.ItemAt(L::At(0))->Used());
    // The reason goes with the failure.
    std::string error;
    EXPECT_FALSE(WriteMacroLibraryFile(folder / "no-such-dir" / "x.mlf", tree, L::None(), &error));
    EXPECT_NE(error.find((folder / "no-such-dir").string()), std::string::npos) << error;
    EXPECT_NE(error.find(": No such file or directory"), std::string::npos) << error;
}

} // namespace
} // namespace gm

namespace gm {
namespace {

TEST(MacroLibraryFile, FolderRecordOverAMacroSlotWritesAPlainFolder) {
    // Two records for slot 0: a macro, then a folder. The folder wins, and the
    // rewritten file must read back whole.
    std::string bytes = test::FixtureBytes("over-limits.mlf");
    // Appended straight to the fixture's bytes, so it needs no byte order mark of its own. The
    // last line has no line feed, and the parse still has to succeed.
    const std::u16string folder =
        u"++++++++MacroItemName=F\nMacroItemLocation:stage=0;stage0Index=0;stage1Index=0;"
        u"stage2Index=0;\nMacroItemIsFolder=1\nMacroItemFolderIsOpen=1";
    for (char16_t c : folder) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    MacroLibraryTree tree;
    ASSERT_TRUE(ParseMacroLibrary(bytes, tree).ok);
    EXPECT_TRUE(tree.ItemAt(MacroItemLocation::At(0))->HoldsFolder());
    EXPECT_EQ(tree.ItemAt(MacroItemLocation::At(0))->macro, nullptr);
    // Writing, reading and writing again must give the same bytes, which would fail if traces of
    // the replaced macro got into the folder's record.
    const std::string rewritten = SerializeMacroLibrary(tree, MacroItemLocation::None());
    MacroLibraryTree again;
    const auto result = ParseMacroLibrary(rewritten, again);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(SerializeMacroLibrary(again, MacroItemLocation::None()), rewritten);
}

// Values a file may hold that no macro can: each is brought into range by
// one rule before it can reach the mouse or the index counter.
TEST(MacroLibraryFile, OutOfRangeLoopsAndIndexesAreBroughtIntoRange) {
    // Builds one whole macro record. The slot becomes a single digit and a letter, so it must stay
    // between 0 and 9: slot 2 gives the name Mc and stage0Index=2.
    const auto record = [](int slot, const char* index, const char* loopType,
                           const char* loopCount) {
        std::u16string text = u"++++++++MacroItemName=M" + std::u16string(1, u'a' + slot) +
                              u"\nMacroItemLocation:stage=0;stage0Index=" +
                              std::u16string(1, u'0' + slot) +
                              u";stage1Index=0;stage2Index=0;\nMacroItemIsFolder=0\n"
                              u"MacroItemFolderIsOpen=0\nMacroKeyIndex=";
        for (const char* part : {index, "\nMacroKeyLoopType=", loopType, "\nMacroKeyLoopNum=",
                                 loopCount, "\nMacroActionNum=0\nMacroCommandActionNum=0\n"}) {
            for (const char* c = part; *c; ++c) {
                text.push_back(static_cast<char16_t>(*c));
            }
        }
        return text + u"AllAction=" + std::u16string(2688, u'0') + u"\n";
    };
    // Loop types 1, 2 and 4 are kept and others become 2; counts are limited to 1 through 255. Bad
    // or repeated indexes get new ones above the largest valid index. That is 9, from the last
    // record, so the second 5 becomes 10 and not 8: replacements can only be chosen once the whole
    // file has been read.
    struct Case {
        const char* index;
        const char* loopType;
        const char* loopCount;
        std::uint32_t expectedIndex;
        int expectedType;
        int expectedCount;
    } const cases[] = {
        {"5", "1", "1", 5, 1, 1},      // in range: kept
        {"6", "4", "255", 6, 4, 255},  // in range: kept
        {"7", "-1", "0", 7, 2, 1},     // unknown type, count below range
        {"5", "3", "256", 10, 2, 255}, // index taken by the first macro
        {"0", "255", "-5", 11, 2, 1},  // index 0 names no macro
        {"-1", "2", "9", 12, 2, 9},    // reads as the largest index
        {"9", "2", "9", 9, 2, 9},      // the largest valid index
    };
    // The header's -1 reads as the largest 32-bit value. Counting on from there would wrap to 0,
    // so it must not decide the next index.
    std::u16string text =
        u"[MacroLibrary]\nMacroKeyIndex=-1\nSelect Locaton:stage=-1;stage0Index=0;stage1Index=0;"
        u"stage2Index=0;\n";
    int slot = 0;
    for (const Case& c : cases) {
        text += record(slot++, c.index, c.loopType, c.loopCount);
    }
    MacroLibraryTree tree;
    ASSERT_TRUE(ParseMacroLibrary(Utf16File(text), tree).ok);
    slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(slot);
        const MacroKey& macro = *tree.ItemAt(L::At(slot++))->macro;
        EXPECT_EQ(macro.macroKeyIndex, c.expectedIndex);
        EXPECT_EQ(macro.loopType, c.expectedType);
        EXPECT_EQ(macro.loopCount, c.expectedCount);
    }
    // The three replacements used up 10, 11 and 12.
    EXPECT_EQ(tree.NextMacroKeyIndex, 13u);

    // A file that breaks off right after a header of -1 still leaves an index
    // that counts up from 1, as its own rewrite will read.
    MacroLibraryTree broken;
    // The failure path has to bring the header's value into range too, not only a parse that
    // reaches the end.
    EXPECT_FALSE(
        ParseMacroLibrary(Utf16File(u"[MacroLibrary]\nMacroKeyIndex=-1\nSelect"), broken).ok);
    EXPECT_EQ(broken.NextMacroKeyIndex, 1u);
}

} // namespace
} // namespace gm
