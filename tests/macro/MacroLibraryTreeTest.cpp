#include "macro/MacroLibraryTree.h"

#include <gtest/gtest.h>
#include <string>

namespace gm {
namespace {

using L = MacroItemLocation;

std::u16string Name(int i) {
    return u"item" + std::u16string(1, static_cast<char16_t>(0x4E00 + i));
}

// Top level: folder "A" (open) holding macro "a1" and folder "A2" (open)
// holding macro "a21"; macro "B"; folder "C" (closed) holding macro "c1".
MacroLibraryTree SampleTree() {
    MacroLibraryTree tree;
    MacroSelection s;
    EXPECT_EQ(tree.CreateFolderItem(u"A", s), CreateItemResult::Created);
    const L a = s;
    EXPECT_EQ(tree.CreateMacroItem(u"a1", s), CreateItemResult::Created);
    s = a;
    EXPECT_EQ(tree.CreateFolderItem(u"A2", s), CreateItemResult::Created);
    EXPECT_EQ(tree.CreateMacroItem(u"a21", s), CreateItemResult::Created);
    s = L::None();
    EXPECT_EQ(tree.CreateMacroItem(u"B", s), CreateItemResult::Created);
    s = L::None();
    EXPECT_EQ(tree.CreateFolderItem(u"C", s), CreateItemResult::Created);
    EXPECT_EQ(tree.CreateMacroItem(u"c1", s), CreateItemResult::Created);
    tree.SetFolderOpen(L::At(0), true);
    tree.SetFolderOpen(L::At(0, 1), true);
    return tree;
}

TEST(MacroLibraryTree, CreationFollowsTheSelection) {
    MacroLibraryTree tree = SampleTree();
    EXPECT_EQ(tree.ItemAt(L::At(0, 0))->name, u"a1");
    EXPECT_EQ(tree.ItemAt(L::At(0, 1, 0))->name, u"a21");
    EXPECT_EQ(tree.ItemAt(L::At(2, 0))->name, u"c1");
    EXPECT_EQ(tree.ItemAt(L::At(1))->macro->macroKeyIndex, 3u);
    EXPECT_EQ(tree.NextMacroKeyIndex, 5u);

    // A macro inside a folder selected: the new macro goes to the top level.
    MacroSelection s = L::At(0, 0);
    EXPECT_EQ(tree.CreateMacroItem(u"new", s), CreateItemResult::Created);
    EXPECT_EQ(s, L::At(3));
    const MacroKey& created = *tree.ItemAt(s)->macro;
    EXPECT_EQ(created.name, u"new");
    EXPECT_EQ(created.macroKeyIndex, 5u);
    EXPECT_EQ(created.loopType, 2);
    EXPECT_EQ(created.loopCount, 1);
    EXPECT_EQ(created.actionCount, 0u);

    // A stage-1 folder selected: no folder can be made, a macro goes inside it.
    s = L::At(0, 1);
    EXPECT_EQ(tree.CreateFolderItem(u"deep", s), CreateItemResult::TooDeep);
    EXPECT_EQ(s, L::At(0, 1));
    EXPECT_EQ(tree.CreateMacroItem(u"a22", s), CreateItemResult::Created);
    EXPECT_EQ(s, L::At(0, 1, 1));

    // A folder placed at stage 2 by a file has no destination at all.
    tree.PlaceFolderItem(u"odd", L::At(0, 1, 2), 0);
    s = L::At(0, 1, 2);
    EXPECT_EQ(tree.CreateMacroItem(u"x", s), CreateItemResult::TooDeep);
    EXPECT_FALSE(tree.NameExistsAtDestination(u"a21", s));
}

TEST(MacroLibraryTree, NamesAreCheckedPerLevel) {
    MacroLibraryTree tree = SampleTree();
    MacroSelection s = L::At(1); // a macro: destination is the top level
    EXPECT_EQ(tree.CreateMacroItem(u"B", s), CreateItemResult::NameExists);
    EXPECT_EQ(tree.CreateFolderItem(u"A", s), CreateItemResult::NameExists);
    EXPECT_EQ(s, L::At(1));
    s = L::At(0);
    EXPECT_EQ(tree.CreateMacroItem(u"B", s), CreateItemResult::Created); // other level
    EXPECT_TRUE(tree.NameExistsAtDestination(u"a1", L::At(0)));
    EXPECT_FALSE(tree.NameExistsAtDestination(u"a1", L::At(1)));
    EXPECT_FALSE(tree.NameExistsAtDestination(u"b", L::None())); // case-sensitive

    EXPECT_TRUE(tree.NameExistsOnLevel(u"a21", L::At(0, 1, 0)));
    EXPECT_TRUE(tree.NameExistsOnLevel(u"C", L::None()));
    EXPECT_FALSE(tree.NameExistsOnLevel(u"a21", L::At(0, 0)));
    // Renaming to its own name is a clash.
    EXPECT_EQ(tree.RenameItem(L::At(1), u"B"), CreateItemResult::NameExists);
    EXPECT_EQ(tree.RenameItem(L::At(1), u"Bee"), CreateItemResult::Created);
    EXPECT_EQ(tree.ItemAt(L::At(1))->macro->name, u"Bee");
}

TEST(MacroLibraryTree, NamesThatCannotBeStoredAreRefused) {
    MacroLibraryTree tree = SampleTree();
    for (std::u16string_view bad : {u"", u"two\nlines", u"cr\r", u"\n"}) {
        MacroSelection s = L::None();
        EXPECT_EQ(tree.CreateMacroItem(bad, s), CreateItemResult::InvalidName);
        EXPECT_EQ(tree.CreateFolderItem(bad, s), CreateItemResult::InvalidName);
        EXPECT_EQ(tree.RenameItem(L::At(1), bad), CreateItemResult::InvalidName);
    }
    EXPECT_EQ(tree.UsedSlotCount(), 7u);
    EXPECT_EQ(tree.NextMacroKeyIndex, 5u);
}

TEST(MacroLibraryTree, DeletingMovesLaterItemsWithTheirSubtrees) {
    MacroLibraryTree tree = SampleTree();
    const std::uint32_t next = tree.NextMacroKeyIndex;
    tree.DeleteItem(L::At(0));
    EXPECT_EQ(tree.ItemAt(L::At(0))->name, u"B");
    EXPECT_EQ(tree.ItemAt(L::At(1))->name, u"C");
    EXPECT_FALSE(tree.ItemAt(L::At(2))->Used());
    // B had no children; A's children went with A.
    EXPECT_FALSE(tree.ItemAt(L::At(0, 0))->Used());
    EXPECT_FALSE(tree.ItemAt(L::At(0, 1, 0))->Used());
    EXPECT_EQ(tree.ItemAt(L::At(1, 0))->name, u"c1");
    EXPECT_EQ(tree.ItemAt(L::At(1, 0))->macro->macroKeyIndex, 4u);
    EXPECT_EQ(tree.UsedSlotCount(), 3u);

    tree.DeleteItem(L::At(5));     // a free slot: closing nothing
    tree.DeleteItem({3, 0, 0, 0}); // no slot
    EXPECT_EQ(tree.UsedSlotCount(), 3u);
    tree.ClearLibrary();
    EXPECT_EQ(tree.UsedSlotCount(), 0u);
    EXPECT_EQ(tree.NextMacroKeyIndex, next);
}

TEST(MacroLibraryTree, FullLevelCreatesNothingAndAnyDeletionFreesTheLastSlot) {
    MacroLibraryTree tree;
    MacroSelection folder;
    ASSERT_EQ(tree.CreateFolderItem(u"F", folder), CreateItemResult::Created);
    for (int i = 0; i < kMacroLevelSlots; ++i) {
        MacroSelection s = folder;
        ASSERT_EQ(tree.CreateMacroItem(Name(i), s), CreateItemResult::Created);
        ASSERT_EQ(s, L::At(0, i));
    }
    MacroSelection s = folder;
    EXPECT_EQ(tree.CreateMacroItem(u"one more", s), CreateItemResult::NoRoom);
    EXPECT_EQ(s, folder);
    EXPECT_EQ(tree.NextMacroKeyIndex, 61u);

    tree.DeleteItem(L::At(0, 17));
    EXPECT_FALSE(tree.ItemAt(L::At(0, 59))->Used());
    EXPECT_EQ(tree.ItemAt(L::At(0, 17))->name, Name(18));
    EXPECT_EQ(tree.ItemAt(L::At(0, 58))->name, Name(59));
    EXPECT_EQ(tree.CreateMacroItem(u"one more", s), CreateItemResult::Created);
    EXPECT_EQ(s, L::At(0, 59));
}

TEST(MacroLibraryTree, VisibleRowsFollowOpenFolders) {
    MacroLibraryTree tree = SampleTree();
    // A, a1, A2, a21, B, C (closed)
    const L rows[] = {L::At(0), L::At(0, 0), L::At(0, 1), L::At(0, 1, 0), L::At(1), L::At(2)};
    ASSERT_EQ(tree.VisibleRowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(tree.RowToLocation(row), rows[row]);
        EXPECT_EQ(tree.LocationToRow(rows[row]), row);
    }
    EXPECT_EQ(tree.RowToLocation(6), L::None());
    EXPECT_EQ(tree.RowToLocation(-1), L::None());
    EXPECT_EQ(tree.LocationToRow(L::At(2, 0)), -1); // inside a closed folder

    tree.DeleteItem(L::At(0, 0)); // A2 moves up to slot 0 of A
    EXPECT_EQ(tree.RowToLocation(1), L::At(0, 0));
    EXPECT_EQ(tree.RowToLocation(2), L::At(0, 0, 0));
    tree.SetFolderOpen(L::At(0), false);
    EXPECT_EQ(tree.VisibleRowCount(), 3);
}

TEST(MacroLibraryTree, SubtreeUseAndLookupByIndex) {
    MacroLibraryTree tree = SampleTree(); // a1=1, a21=2, B=3, c1=4
    EXPECT_TRUE(tree.SubtreeUsesMacro(L::At(0), 2));
    EXPECT_TRUE(tree.SubtreeUsesMacro(L::At(0, 1), 2));
    EXPECT_FALSE(tree.SubtreeUsesMacro(L::At(0), 3));
    EXPECT_TRUE(tree.SubtreeUsesMacro(L::At(1), 3));
    EXPECT_FALSE(tree.SubtreeUsesMacro(L::None(), 3));

    EXPECT_EQ(tree.FindMacroByKeyIndex(3), L::At(1));
    EXPECT_EQ(tree.FindMacroByKeyIndex(2), L::At(0, 1, 0));
    EXPECT_EQ(tree.FindMacroByKeyIndex(4), L::At(2, 0));
    EXPECT_EQ(tree.FindMacroByKeyIndex(0), L::None());
    EXPECT_EQ(tree.FindMacroByKeyIndex(99), L::None());
    EXPECT_EQ(tree.LargestMacroKeyIndex(), 4u);

    // A run ends at its first free slot: a macro placed after a gap is not found.
    auto lost = std::make_unique<MacroKey>();
    lost->macroKeyIndex = 50;
    tree.PlaceMacroItem(u"lost", L::At(10), std::move(lost));
    EXPECT_EQ(tree.FindMacroByKeyIndex(50), L::None());
}

TEST(MacroLibraryTree, PlacingIgnoresLocationsOutsideTheTree) {
    MacroLibraryTree tree;
    for (const L& bad :
         {L{-1, 0, 0, 0}, L{3, 0, 0, 0}, L{0, 60, 0, 0}, L{1, 0, -1, 0}, L{2, 0, 0, 60}}) {
        tree.PlaceFolderItem(u"x", bad, 1);
        EXPECT_EQ(tree.ItemAt(bad), nullptr);
    }
    // Only the used depth counts: deeper indexes of a stage-0 location are not looked at.
    EXPECT_NE(tree.ItemAt(L{0, 59, 77, -3}), nullptr);
    EXPECT_EQ(tree.UsedSlotCount(), 0u);
}

} // namespace
} // namespace gm
