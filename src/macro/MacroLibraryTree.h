#pragma once

#include "macro/MacroItemLocation.h"
#include "macro/MacroKey.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gm {

// One slot of the library tree. An empty name marks a free slot.
struct MacroItem {
    std::u16string name;
    std::int32_t isFolder = 0;
    std::int32_t folderOpen = 0;
    std::unique_ptr<MacroKey> macro; // macros only; owned by the slot

    bool Used() const { return !name.empty(); }
    bool HoldsFolder() const { return Used() && isFolder != 0; }
    bool HoldsMacro() const { return Used() && isFolder == 0 && macro != nullptr; }
};

enum class CreateItemResult {
    Created,
    NameExists,  // notice 241
    InvalidName, // empty or holding a line break: notice 242
    NoRoom,      // the level is full (or, for a rename, nothing is selected)
    TooDeep,     // the selected folder may not hold an item of that kind
};

// A name can be stored when it is not empty and holds no line break (it would
// split the line of every file that holds it).
bool IsStorableMacroName(std::u16string_view name);

// The library of folders and macros: 60 top-level slots, 60 children under
// each of them and 60 under each child (219,660 slots in all). Only the levels
// that were ever written are allocated (60 slots, about 3 KiB, at a time), so
// an empty library allocates nothing, while slot positions, first-free-slot creation and gap
// closing behave as in a full array. Children of a slot are kept whatever the slot holds; they are
// meaningful only under a folder.
class MacroLibraryTree {
public:
    MacroLibraryTree();
    ~MacroLibraryTree();
    MacroLibraryTree(MacroLibraryTree&&) noexcept;
    MacroLibraryTree& operator=(MacroLibraryTree&&) noexcept;

    // The slot at the location, or nullptr when the location addresses none.
    // A never-written slot reads as a free one.
    const MacroItem* ItemAt(const MacroItemLocation& location) const;

    std::uint32_t NextMacroKeyIndex = 1;

    CreateItemResult CreateMacroItem(std::u16string_view name, MacroSelection& selection);
    CreateItemResult CreateFolderItem(std::u16string_view name, MacroSelection& selection);
    // Renames the item at the location; the same name again counts as a clash.
    CreateItemResult RenameItem(const MacroItemLocation& location, std::u16string_view name);
    void DeleteItem(const MacroItemLocation& location);
    void ClearLibrary();

    // Direct writes for the file reader; a location that addresses no slot is ignored.
    void PlaceMacroItem(std::u16string_view name, const MacroItemLocation& location,
                        std::unique_ptr<MacroKey> macro);
    void PlaceFolderItem(std::u16string_view name, const MacroItemLocation& location,
                         std::int32_t open);
    void SetFolderOpen(const MacroItemLocation& location, bool open);
    // The macro of a macro item, for editing; nullptr otherwise.
    MacroKey* MacroAt(const MacroItemLocation& location);

    bool NameExistsOnLevel(std::u16string_view name, const MacroItemLocation& location) const;
    bool NameExistsAtDestination(std::u16string_view name, const MacroSelection& selection) const;
    bool SubtreeUsesMacro(const MacroItemLocation& location, std::uint32_t macroKeyIndex) const;

    int VisibleRowCount() const;
    MacroItemLocation RowToLocation(int row) const;
    int LocationToRow(const MacroItemLocation& location) const;

    // The macro a button refers to: stage-0 slots in order up to the first
    // free one, then the stage-1 children of every stage-0 slot (each run up
    // to its first free child), then the stage-2 children the same way.
    // Folders never match and index 0 matches nothing. Stage -1 when absent.
    MacroItemLocation FindMacroByKeyIndex(std::uint32_t macroKeyIndex) const;

    // The largest MacroKeyIndex of any macro in the tree, 0 when there is none.
    std::uint32_t LargestMacroKeyIndex() const;
    // Calls visit(item, location) for every used slot in file order: all of
    // stage 0, then stage 1, then stage 2, each by parent and slot number.
    // Never-written levels are skipped without being looked at.
    void ForEachUsedSlot(
        const std::function<void(const MacroItem&, const MacroItemLocation&)>& visit) const;

    // Number of used slots at every depth.
    std::size_t UsedSlotCount() const;

    struct Node;

private:
    MacroItem* MutableItem(const MacroItemLocation& location);
    bool DestinationOf(const MacroSelection& selection, bool forFolder,
                       MacroItemLocation& firstSlot) const;
    CreateItemResult Create(std::u16string_view name, MacroSelection& selection, bool folder);

    std::unique_ptr<std::array<Node, kMacroLevelSlots>> m_top;
};

// The macro settings an import copies into a newly created macro: loop type,
// loop count, command action count, action count and actions.
void CopyMacroContents(MacroKey& target, const MacroKey& source);

} // namespace gm
