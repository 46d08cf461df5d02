/*
 * Exports macros and bundles from a filled source library and imports them into that library or
 * into an empty target, then checks where the items land. The selection works in both directions:
 * before an export or import it says what is taken or where it goes, and after a successful import
 * it points at the last item placed at the destination level. Locations are slot positions from
 * the top level down, so At(1, 1, 0) is the macro s1 inside S inside F. Refused imports must leave
 * the slot count as it was, which is why nearly every test ends by counting used slots.
 */
#include "macro/MacroImportExport.h"

#include "MacroTestSupport.h"
#include "base/TextIds.h"
#include "macro/MacroLibraryFile.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

using L = MacroItemLocation;

// Top level: macro "M" (2 actions, loop 4), folder "F" holding macro "f1" and
// sub-folder "S" holding macro "s1", macro "N".
struct Library {
    MacroLibraryTree tree;
    MacroSelection selection;
    // Separate from the tree that is edited; the macro file tests expect it to be empty again
    // after an import, whether that was refused or done.
    MacroLibraryTree importLibrary;

    // The edit works on these members themselves, so a test sees the changed tree and the moved
    // selection in the Library after the import.
    MacroLibraryEdit Edit() { return {tree, selection, importLibrary}; }
};

// Creating an item reads the selection as the destination and then moves it to the new item. That
// is why it is reset to None for the top level, and why F's location is kept: after f1 is made,
// the selection no longer names the folder that S belongs in.
void Fill(MacroLibraryTree& tree) {
    MacroSelection s;
    tree.CreateMacroItem(u"M", s);
    MacroKey& m = *tree.MacroAt(s);
    m.InsertAction(0, MakeKeyAction(0x41, false));
    m.InsertAction(1, MakeKeyAction(0x41, true));
    // Inserting actions does not maintain this count, so it is set by hand to match the press and
    // release above.
    m.commandActionCount = 2;
    m.loopType = 4;
    s = L::None();
    tree.CreateFolderItem(u"F", s);
    const L f = s;
    tree.CreateMacroItem(u"f1", s);
    s = f;
    tree.CreateFolderItem(u"S", s);
    tree.CreateMacroItem(u"s1", s);
    s = L::None();
    tree.CreateMacroItem(u"N", s);
}

class MacroImportExport : public ::testing::Test {
protected:
    test::ScratchFolder m_folder{"import"};
    Library m_source;
    Library m_target;

    // Only the source is filled. The target starts empty, so its slot counts show exactly what an
    // import brought.
    void SetUp() override { Fill(m_source.tree); }

    // Each call writes the same bundle.mbf, so a later export replaces the earlier one.
    std::filesystem::path ExportBundle(const MacroSelection& selected) {
        const auto path = m_folder / "bundle.mbf";
        EXPECT_TRUE(ExportBundleFile(path, m_source.tree, selected));
        return path;
    }
};

TEST_F(MacroImportExport, MacroFileIsRefusedWhereTheNameExistsAndCopiedIntoAFolder) {
    const auto path = m_folder / "M.mkf";
    EXPECT_FALSE(ExportMacroFile(path, m_source.tree, L::At(1))); // a folder
    EXPECT_FALSE(ExportMacroFile(path, m_source.tree, L::None()));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(ExportMacroFile(path, m_source.tree, L::At(0)));
    EXPECT_EQ(MacroFileDefaultName(m_source.tree, L::At(0)), u"M.mkf");

    // The macro itself still selected: the destination is the top level, where M exists.
    m_source.selection = L::At(0);
    // Remembered to show that the copy takes the library's next free index and not the one stored
    // in the file.
    const std::uint32_t next = m_source.tree.NextMacroKeyIndex;
    const auto refused = ImportMacroFile(path, m_source.Edit());
    EXPECT_EQ(refused.status, MacroImportStatus::NameExists);
    EXPECT_EQ(refused.noticeTextIndex, textid::NameExists);
    EXPECT_EQ(m_source.tree.UsedSlotCount(), 6u);
    EXPECT_EQ(m_source.importLibrary.UsedSlotCount(), 0u);

    // Names have to be unique only within the destination: M exists at the top level but not in F,
    // so the same file is now accepted. It lands in slot 2, after f1 and S, and the folder is
    // opened to show it.
    m_source.selection = L::At(1);
    const auto copied = ImportMacroFile(path, m_source.Edit());
    EXPECT_EQ(copied.status, MacroImportStatus::Imported);
    EXPECT_EQ(m_source.selection, L::At(1, 2));
    const MacroKey& copy = *m_source.tree.ItemAt(L::At(1, 2))->macro;
    EXPECT_EQ(copy.macroKeyIndex, next);
    EXPECT_EQ(copy.actionCount, 2u);
    EXPECT_EQ(copy.commandActionCount, 2);
    EXPECT_EQ(copy.loopType, 4);
    EXPECT_EQ(copy.actions[1], MakeKeyAction(0x41, true));
    EXPECT_EQ(m_source.tree.ItemAt(L::At(1))->folderOpen, 1);
    EXPECT_EQ(m_source.importLibrary.UsedSlotCount(), 0u);
}

TEST_F(MacroImportExport, MacroFileWithoutSavedItemOrUnreadableImportsNothing) {
    const auto path = m_folder / "all.mkf";
    // With None the file holds the whole library but marks no item as the saved one, and a macro
    // import takes nothing but the saved item.
    ASSERT_TRUE(WriteMacroLibraryFile(path, m_source.tree, L::None()));
    EXPECT_EQ(ImportMacroFile(path, m_target.Edit()).status, MacroImportStatus::NothingImported);
    EXPECT_EQ(ImportMacroFile(m_folder / "absent.mkf", m_target.Edit()).status,
              MacroImportStatus::NothingImported);
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 0u);

    // A file whose saved item is a folder gives an empty macro of that name.
    ASSERT_TRUE(WriteMacroLibraryFile(path, m_source.tree, L::At(1)));
    EXPECT_EQ(ImportMacroFile(path, m_target.Edit()).status, MacroImportStatus::Imported);
    const MacroItem& made = *m_target.tree.ItemAt(L::At(0));
    EXPECT_EQ(made.name, u"F");
    ASSERT_TRUE(made.HoldsMacro());
    EXPECT_EQ(made.macro->actionCount, 0u);
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 1u);
}

TEST_F(MacroImportExport, BundleWithNothingSelectedBringsTheWholeTopLevel) {
    EXPECT_EQ(BundleFileDefaultName(m_source.tree, L::None()), u"AllMacroKey.mbf");
    const auto path = ExportBundle(L::None());
    // A value well away from the source's own indices makes the renumbering visible: M, the first
    // macro brought in, must get 100.
    m_target.tree.NextMacroKeyIndex = 100;
    const auto result = ImportBundleFile(path, m_target.Edit());
    EXPECT_EQ(result.status, MacroImportStatus::Imported);
    // Nothing selected in the target: everything lands at the top level, the
    // folder keeps its sub-folder, and every macro gets a new index.
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0))->name, u"M");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0))->macro->macroKeyIndex, 100u);
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0))->macro->actionCount, 2u);
    EXPECT_EQ(m_target.tree.ItemAt(L::At(1, 0))->name, u"f1");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(1, 1))->name, u"S");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(1, 1, 0))->name, u"s1");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(2))->name, u"N");
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 6u);
    // The selection ends on N, the last item at the destination level.
    EXPECT_EQ(m_target.selection, L::At(2));

    // A second import clashes on the first name and changes nothing.
    m_target.selection = L::None();
    const auto again = ImportBundleFile(path, m_target.Edit());
    EXPECT_EQ(again.noticeTextIndex, textid::NameExists);
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 6u);
}

// The export follows the level of the selected macro, so M and N stay behind. Without F around
// them, f1 and S move up to the top level, and S keeps s1, which gives three slots.
TEST_F(MacroImportExport, BundleWithAMacroSelectedBringsItAndTheItemsAfterIt) {
    const auto path = ExportBundle(L::At(1, 0)); // f1, then S
    EXPECT_EQ(BundleFileDefaultName(m_source.tree, L::At(1, 0)), u"f1.mbf");
    ImportBundleFile(path, m_target.Edit());
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0))->name, u"f1");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(1))->name, u"S");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(1, 0))->name, u"s1");
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 3u);
}

TEST_F(MacroImportExport, BundleWithAFolderSelectedBringsThatFolderOnly) {
    const auto path = ExportBundle(L::At(1));
    ImportBundleFile(path, m_target.Edit());
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0))->name, u"F");
    // The four are F, f1, S and s1; the top-level neighbours M and N are not part of the bundle.
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 4u);
    EXPECT_EQ(m_target.selection, L::At(0));
}

// A tree has room for a folder, a sub-folder and macros in it. F becomes the sub-folder of Dest,
// so S would be one level too deep and is left out together with s1. Dest, F and f1 remain, and
// the import still counts as done.
TEST_F(MacroImportExport, FolderIntoTopLevelFolderDropsItsSubFolder) {
    const auto path = ExportBundle(L::At(1));
    MacroSelection s;
    m_target.tree.CreateFolderItem(u"Dest", s);
    m_target.selection = s;
    const auto result = ImportBundleFile(path, m_target.Edit());
    EXPECT_EQ(result.status, MacroImportStatus::Imported);
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0))->folderOpen, 1);
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0, 0))->name, u"F");
    EXPECT_EQ(m_target.tree.ItemAt(L::At(0, 0, 0))->name, u"f1");
    // The slot exists but is free, so the pointer can be used and Used tells the difference.
    EXPECT_FALSE(m_target.tree.ItemAt(L::At(0, 0, 1))->Used());
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 3u);
    EXPECT_EQ(m_target.selection, L::At(0, 0));

    // Into a stage-1 folder, folders are dropped with their contents.
    m_target.selection = L::At(0, 0);
    // The bundle holds nothing but the folder F, so once that is dropped no item is left to
    // import.
    EXPECT_EQ(ImportBundleFile(ExportBundle(L::At(1)), m_target.Edit()).status,
              MacroImportStatus::NothingImported);
    EXPECT_EQ(m_target.selection, L::At(0, 0));
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 3u);
}

// Each unsuitable character becomes one underscore, so the seven in a row give seven. Dots at the
// start and dots and spaces at the end are removed, which turns "../up" into "_up", and a name
// with nothing left becomes "Macro".
TEST(MacroFileName, CharactersAFileNameCannotHoldAreReplaced) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Reload", u"Reload"},
        {u"a/b\\c", u"a_b_c"},
        {u"x:*?\"<>|y", u"x_______y"},
        {u"tab\there\x7F", u"tab_here_"},
        {u"..", u"Macro"},
        {u"../up", u"_up"},
        {u".hidden", u"hidden"},
        {u"end. . ", u"end"},
        {u"", u"Macro"},
        {u"宏 1", u"宏 1"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(FileNameFromItemName(name), file);
    }
}

TEST_F(MacroImportExport, NamesWithLineBreaksAreRefused) {
    // A file written by another program may carry a carriage return in a name.
    m_source.tree.RenameItem(L::At(2), u"ok");
    const std::string bytes = SerializeMacroLibrary(m_source.tree, L::At(2));
    std::string patched = bytes;
    // The name is searched for as UTF-16LE bytes, and the length 4 keeps the NULs in. The
    // replacement is equally long, so the rest of the file does not shift.
    const std::string ok("o\0k\0", 4);
    patched.replace(patched.find(ok), ok.size(), std::string("o\0\r\0", 4));
    const auto path = m_folder / "cr.mbf";
    ASSERT_TRUE(WriteFileAtomically(path, patched));
    const auto bundle = ImportBundleFile(path, m_target.Edit());
    EXPECT_EQ(bundle.status, MacroImportStatus::InvalidName);
    EXPECT_EQ(bundle.noticeTextIndex, textid::EmptyName);
    // The same file goes through the single macro import, which must refuse the name with the same
    // notice.
    const auto single = ImportMacroFile(path, m_target.Edit());
    EXPECT_EQ(single.noticeTextIndex, textid::EmptyName);
    EXPECT_EQ(m_target.tree.UsedSlotCount(), 0u);
}

} // namespace
} // namespace gm
