/*
 * Keeps folders and macros in a three-level tree of 60-slot arrays and answers lookups, edits and
 * row queries on it. A location names a slot by stage and indices; ItemAt walks to it without
 * allocating, while MutableItem creates missing levels on the way and serves the writes. Creation
 * and the destination name check share DestinationOf, which picks the level that receives an item.
 * Deleting shifts later slots down, so locations and item pointers obtained earlier may then refer
 * to another item. NextMacroKeyIndex is not rewound by deleting or clearing.
 */
#include "macro/MacroLibraryTree.h"

#include <algorithm>
#include <utility>

namespace gm {

// One slot together with the level below it. The type is completed only here, so the tree's
// destructor and moves are defined after it: unique_ptr needs the full type to destroy a level.
// Moving a node hands over its subtree by pointer, which keeps the shift in DeleteItem cheap.
struct MacroLibraryTree::Node {
    MacroItem item;
    // The 60 child slots, allocated when the first one is written.
    std::unique_ptr<std::array<Node, kMacroLevelSlots>> children;
};

namespace {

using Level = std::array<MacroLibraryTree::Node, kMacroLevelSlots>;

bool ValidIndex(std::int32_t index) {
    return index >= 0 && index < kMacroLevelSlots;
}

// Stands in for slots on levels that were never allocated. It is one shared object, so the address
// ItemAt returns does not identify a slot.
const MacroItem& FreeSlot() {
    static const MacroItem free;
    return free;
}

// Resets what a move leaves behind: a moved-from string has an unspecified value and the integers
// are merely copied. The children belong to the node, not the item, so the caller drops them.
void EmptySlot(MacroItem& item) {
    item.name.clear();
    item.isFolder = 0;
    item.folderOpen = 0;
    item.macro.reset();
}

} // namespace

bool IsStorableMacroName(std::u16string_view name) {
    return !name.empty() && name.find_first_of(u"\r\n") == std::u16string_view::npos;
}

// Leaves the target's name and macroKeyIndex alone, so the target keeps its own identity. The
// count comes from UsedActionCount() and also limits the copy, so count and copied actions agree;
// target entries past it keep their old values.
void CopyMacroContents(MacroKey& target, const MacroKey& source) {
    target.loopType = source.loopType;
    target.loopCount = source.loopCount;
    target.commandActionCount = source.commandActionCount;
    target.actionCount = static_cast<std::uint32_t>(source.UsedActionCount());
    std::copy_n(source.actions.begin(), target.actionCount, target.actions.begin());
}

// Checks only the indices the stage uses: stage 0 with indices 3 and 99 is valid, because the
// second is never looked at, while stage 1 with the same indices is not.
bool MacroItemLocation::AddressesSlot() const {
    switch (stage) {
    case 0:
        return ValidIndex(stage0Index);
    case 1:
        return ValidIndex(stage0Index) && ValidIndex(stage1Index);
    case 2:
        return ValidIndex(stage0Index) && ValidIndex(stage1Index) && ValidIndex(stage2Index);
    default:
        return false;
    }
}

std::int32_t MacroItemLocation::IndexOnLevel() const {
    switch (stage) {
    case 0:
        return stage0Index;
    case 1:
        return stage1Index;
    case 2:
        return stage2Index;
    default:
        return -1;
    }
}

// The index is not range-checked here, and a stage outside 0 to 2 comes back unchanged. Loops over
// a level rely on this to keep the parents and vary only the last index.
MacroItemLocation MacroItemLocation::WithIndexOnLevel(std::int32_t index) const {
    MacroItemLocation result = *this;
    if (stage == 0) {
        result.stage0Index = index;
    } else if (stage == 1) {
        result.stage1Index = index;
    } else if (stage == 2) {
        result.stage2Index = index;
    }
    return result;
}

// Stage -1 acts as the root, whose first child is top-level slot 0. Below stage 2 there is no
// level, hence None(). Whether the slot really holds a folder is left to the caller.
MacroItemLocation MacroItemLocation::FirstChild() const {
    switch (stage) {
    case -1:
        return At(0);
    case 0:
        return At(stage0Index, 0);
    case 1:
        return At(stage0Index, stage1Index, 0);
    default:
        return None();
    }
}

MacroLibraryTree::MacroLibraryTree() = default;
MacroLibraryTree::~MacroLibraryTree() = default;
MacroLibraryTree::MacroLibraryTree(MacroLibraryTree&&) noexcept = default;
MacroLibraryTree& MacroLibraryTree::operator=(MacroLibraryTree&&) noexcept = default;

// The pointer stays usable only until the tree is changed: a delete can put another item at the
// same address, and clearing frees it.
const MacroItem* MacroLibraryTree::ItemAt(const MacroItemLocation& location) const {
    if (!location.AddressesSlot()) {
        return nullptr;
    }
    const Level* level = m_top.get();
    const Node* node = nullptr;
    const std::int32_t path[] = {location.stage0Index, location.stage1Index, location.stage2Index};
    // For stage 1 with indices 2 and 5, the first pass picks top slot 2 and steps to its children,
    // and the second picks child 5. A valid location has a stage of at least 0, so node is set
    // before the return.
    for (std::int32_t depth = 0; depth <= location.stage; ++depth) {
        if (!level) {
            return &FreeSlot();
        }
        node = &(*level)[static_cast<std::size_t>(path[depth])];
        level = node->children.get();
    }
    return &node->item;
}

// Allocates every missing level on the path, even if the caller then writes nothing. Callers that
// may have nothing to change ask ItemAt first.
MacroItem* MacroLibraryTree::MutableItem(const MacroItemLocation& location) {
    if (!location.AddressesSlot()) {
        return nullptr;
    }
    std::unique_ptr<Level>* level = &m_top;
    Node* node = nullptr;
    const std::int32_t path[] = {location.stage0Index, location.stage1Index, location.stage2Index};
    for (std::int32_t depth = 0; depth <= location.stage; ++depth) {
        // make_unique value-initializes the array, so all 60 new slots start out free.
        if (!*level) {
            *level = std::make_unique<Level>();
        }
        node = &(**level)[static_cast<std::size_t>(path[depth])];
        level = &node->children;
    }
    return &node->item;
}

// Looks through ItemAt first, so asking about a free or folder slot allocates nothing.
MacroKey* MacroLibraryTree::MacroAt(const MacroItemLocation& location) {
    const MacroItem* item = ItemAt(location);
    if (!item || !item->HoldsMacro()) {
        return nullptr;
    }
    return MutableItem(location)->macro.get();
}

// Finds the level a new item goes to: the children of a selected folder, otherwise the top level,
// even when the selection is a macro inside a folder. On false, firstSlot is left untouched.
bool MacroLibraryTree::DestinationOf(const MacroSelection& selection, bool forFolder,
                                     MacroItemLocation& firstSlot) const {
    const MacroItem* selected = ItemAt(selection);
    if (!selected || !selected->HoldsFolder()) {
        firstSlot = MacroItemLocation::At(0);
        return true;
    }
    // A folder can be created only at stage 0 or 1, a macro at any stage. With a stage 1 folder
    // selected, a new macro goes to stage 2 and a new folder is refused.
    const std::int32_t deepestParent = forFolder ? 0 : 1;
    if (selection.stage > deepestParent) {
        return false;
    }
    firstSlot = selection.FirstChild();
    return true;
}

// The selection moves to the new slot only on Created; on every other result both it and the tree
// are unchanged.
CreateItemResult MacroLibraryTree::Create(std::u16string_view name, MacroSelection& selection,
                                          bool folder) {
    if (!IsStorableMacroName(name)) {
        return CreateItemResult::InvalidName;
    }
    MacroItemLocation first;
    if (!DestinationOf(selection, folder, first)) {
        return CreateItemResult::TooDeep;
    }
    // The whole level is compared before a slot is taken, since direct placement can leave gaps
    // and a clash may sit beyond the first free slot. Folders and macros share one set of names
    // per level.
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        if (const MacroItem* item = ItemAt(first.WithIndexOnLevel(i));
            item->Used() && item->name == name) {
            return CreateItemResult::NameExists;
        }
    }
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        const MacroItemLocation location = first.WithIndexOnLevel(i);
        if (ItemAt(location)->Used()) {
            continue;
        }
        MacroItem& item = *MutableItem(location);
        item.name.assign(name);
        item.folderOpen = 0;
        if (folder) {
            item.isFolder = 1;
            item.macro.reset();
        } else {
            item.isFolder = 0;
            item.macro = std::make_unique<MacroKey>();
            item.macro->name.assign(name);
            // With NextMacroKeyIndex at 7 the new macro gets 7 and the counter moves to 8. Folders
            // use up no index.
            item.macro->macroKeyIndex = NextMacroKeyIndex++;
        }
        selection = location;
        return CreateItemResult::Created;
    }
    return CreateItemResult::NoRoom;
}

CreateItemResult MacroLibraryTree::CreateMacroItem(std::u16string_view name,
                                                   MacroSelection& selection) {
    return Create(name, selection, false);
}

CreateItemResult MacroLibraryTree::CreateFolderItem(std::u16string_view name,
                                                    MacroSelection& selection) {
    return Create(name, selection, true);
}

CreateItemResult MacroLibraryTree::RenameItem(const MacroItemLocation& location,
                                              std::u16string_view name) {
    if (!IsStorableMacroName(name)) {
        return CreateItemResult::InvalidName;
    }
    const MacroItem* current = ItemAt(location);
    if (!current || !current->Used()) {
        return CreateItemResult::NoRoom;
    }
    // The scan includes the item's own slot, which is why an unchanged name is reported as a
    // clash.
    if (NameExistsOnLevel(name, location)) {
        return CreateItemResult::NameExists;
    }
    MacroItem& item = *MutableItem(location);
    item.name.assign(name);
    // A macro carries its own copy of the name, which must stay equal to the slot's.
    if (item.macro) {
        item.macro->name.assign(name);
    }
    return CreateItemResult::Created;
}

void MacroLibraryTree::DeleteItem(const MacroItemLocation& location) {
    if (!location.AddressesSlot() || !m_top) {
        return;
    }
    // The level that holds the item; a never-allocated level holds nothing.
    Level* level = m_top.get();
    const std::int32_t path[] = {location.stage0Index, location.stage1Index, location.stage2Index};
    // Stops one step short of the item, because the shift needs the array that holds it rather
    // than the item itself.
    for (std::int32_t depth = 0; depth < location.stage; ++depth) {
        level = (*level)[static_cast<std::size_t>(path[depth])].children.get();
        if (!level) {
            return;
        }
    }
    // Dropping the node destroys the item and everything below it; the later
    // slots then move down one place, each with its whole subtree.
    const auto index = static_cast<std::size_t>(path[location.stage]);
    // Deleting index 2 moves slots 3 to 59 into 2 to 58. For index 59 the range is empty, and the
    // clearing of the last slot below does the whole deletion.
    std::move(level->begin() + static_cast<std::ptrdiff_t>(index) + 1, level->end(),
              level->begin() + static_cast<std::ptrdiff_t>(index));
    // The last slot has to be emptied by hand: its flags would otherwise survive the move.
    Node& last = level->back();
    EmptySlot(last.item);
    last.children.reset();
}

// Frees all levels at once through the owning pointers. NextMacroKeyIndex keeps its value, so
// macros created afterwards continue the numbering.
void MacroLibraryTree::ClearLibrary() {
    m_top.reset();
}

// Overwrites whatever the slot held, without checking the name for clashes and without touching
// NextMacroKeyIndex. An older macro in the slot is destroyed by the assignment, and the slot's
// children stay.
void MacroLibraryTree::PlaceMacroItem(std::u16string_view name, const MacroItemLocation& location,
                                      std::unique_ptr<MacroKey> macro) {
    MacroItem* item = MutableItem(location);
    if (!item) {
        return;
    }
    item->name.assign(name);
    item->isFolder = 0;
    item->folderOpen = 0;
    item->macro = std::move(macro);
}

void MacroLibraryTree::PlaceFolderItem(std::u16string_view name, const MacroItemLocation& location,
                                       std::int32_t open) {
    MacroItem* item = MutableItem(location);
    if (!item) {
        return;
    }
    item->name.assign(name);
    item->isFolder = 1;
    // Stored as given, not reduced to 0 or 1; the row walk treats only the value 1 as open.
    item->folderOpen = open;
    // A folder owns no macro. One left behind by an earlier record for the same
    // slot would be written as macro lines under a folder record, and the next
    // read would take them for the following record.
    item->macro.reset();
}

void MacroLibraryTree::SetFolderOpen(const MacroItemLocation& location, bool open) {
    const MacroItem* item = ItemAt(location);
    if (item && item->HoldsFolder()) {
        MutableItem(location)->folderOpen = open ? 1 : 0;
    }
}

// Only the stage and the parent indices matter, as the location's own index is replaced in the
// scan. Names are compared exactly, so case counts.
bool MacroLibraryTree::NameExistsOnLevel(std::u16string_view name,
                                         const MacroItemLocation& location) const {
    MacroItemLocation level = location;
    if (level.stage < 0 || level.stage > 2) {
        level = MacroItemLocation::At(0);
    }
    // A parent index out of range means there is no such level. Past this check ItemAt cannot
    // return null in the loop.
    if (!level.WithIndexOnLevel(0).AddressesSlot()) {
        return false;
    }
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        const MacroItem* item = ItemAt(level.WithIndexOnLevel(i));
        if (item->Used() && item->name == name) {
            return true;
        }
    }
    return false;
}

// Asks for the level a macro would go to, not a folder. False can also mean that the selected
// folder is too deep to receive anything, so it does not promise that a create will succeed.
bool MacroLibraryTree::NameExistsAtDestination(std::u16string_view name,
                                               const MacroSelection& selection) const {
    MacroItemLocation first;
    if (!DestinationOf(selection, false, first)) {
        return false;
    }
    return NameExistsOnLevel(name, first);
}

// Answers for a single macro or, recursively, for everything below a folder, open or closed.
// Children kept under a slot that is not a folder are not searched.
bool MacroLibraryTree::SubtreeUsesMacro(const MacroItemLocation& location,
                                        std::uint32_t macroKeyIndex) const {
    const MacroItem* item = ItemAt(location);
    if (!item || !item->Used()) {
        return false;
    }
    if (!item->HoldsFolder()) {
        return item->macro && item->macro->macroKeyIndex == macroKeyIndex;
    }
    if (location.stage >= 2) {
        return false;
    }
    const MacroItemLocation first = location.FirstChild();
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        if (SubtreeUsesMacro(first.WithIndexOnLevel(i), macroKeyIndex)) {
            return true;
        }
    }
    return false;
}

namespace {

// Calls visit(location) for every visible row in order until it returns true.
template <typename Visit>
bool ForEachVisibleRow(const MacroLibraryTree& tree, const MacroItemLocation& first,
                       Visit&& visit) {
    // The first location must address a slot, because the result of ItemAt is used unchecked. Free
    // slots are skipped rather than ending the level, so gaps take up no row.
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        const MacroItemLocation location = first.WithIndexOnLevel(i);
        const MacroItem* item = tree.ItemAt(location);
        if (!item->Used()) {
            continue;
        }
        if (visit(location)) {
            return true;
        }
        // The same visitor is passed down, so its counters run on through the children. A true
        // from below is handed up to end the outer loops too.
        if (item->HoldsFolder() && item->folderOpen == 1 && location.stage < 2 &&
            ForEachVisibleRow(tree, location.FirstChild(), visit)) {
            return true;
        }
    }
    return false;
}

} // namespace

int MacroLibraryTree::VisibleRowCount() const {
    int rows = 0;
    ForEachVisibleRow(*this, MacroItemLocation::At(0), [&](const MacroItemLocation&) {
        ++rows;
        return false;
    });
    return rows;
}

// With an open folder in slot 0 holding one macro, and another macro in slot 1, rows 0, 1 and 2
// are the folder, its child and the second macro. A negative row or one past the end gives a
// default-constructed location.
MacroItemLocation MacroLibraryTree::RowToLocation(int row) const {
    MacroItemLocation found;
    int current = 0;
    if (row < 0) {
        return found;
    }
    ForEachVisibleRow(*this, MacroItemLocation::At(0), [&](const MacroItemLocation& location) {
        if (current++ != row) {
            return false;
        }
        found = location;
        return true;
    });
    return found;
}

// Counts the rows before the match. An item inside a closed folder has no row and gives -1, as
// does a free slot.
int MacroLibraryTree::LocationToRow(const MacroItemLocation& location) const {
    int row = 0;
    const bool found =
        ForEachVisibleRow(*this, MacroItemLocation::At(0), [&](const MacroItemLocation& visible) {
            if (visible == location) {
                return true;
            }
            ++row;
            return false;
        });
    return found ? row : -1;
}

MacroItemLocation MacroLibraryTree::FindMacroByKeyIndex(std::uint32_t macroKeyIndex) const {
    if (macroKeyIndex == 0 || !m_top) {
        return MacroItemLocation::None();
    }
    // Each run of one level stops at its first free slot.
    auto searchRun = [&](const MacroItemLocation& first) {
        for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
            const MacroItemLocation location = first.WithIndexOnLevel(i);
            const MacroItem* item = ItemAt(location);
            if (!item->Used()) {
                break;
            }
            if (item->HoldsMacro() && item->macro->macroKeyIndex == macroKeyIndex) {
                return location;
            }
        }
        return MacroItemLocation::None();
    };
    if (auto found = searchRun(MacroItemLocation::At(0)); found.stage >= 0) {
        return found;
    }
    // Walks the raw levels so that unallocated ones are skipped without 60 lookups each. All stage
    // 1 runs are searched before any stage 2 run, so with duplicate indices the shallower macro
    // wins.
    const Level& top = *m_top;
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        if (top[static_cast<std::size_t>(i0)].children) {
            if (auto found = searchRun(MacroItemLocation::At(i0, 0)); found.stage >= 0) {
                return found;
            }
        }
    }
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        const Level* children = top[static_cast<std::size_t>(i0)].children.get();
        if (!children) {
            continue;
        }
        for (std::int32_t i1 = 0; i1 < kMacroLevelSlots; ++i1) {
            if ((*children)[static_cast<std::size_t>(i1)].children) {
                if (auto found = searchRun(MacroItemLocation::At(i0, i1, 0)); found.stage >= 0) {
                    return found;
                }
            }
        }
    }
    return MacroItemLocation::None();
}

namespace {

// Goes depth first and also enters the children of free slots, so its order differs from
// ForEachUsedSlot. That suits totals and maxima, where order has no effect.
template <typename Visit> void ForEachUsedNode(const Level* level, Visit&& visit) {
    if (!level) {
        return;
    }
    for (const auto& node : *level) {
        if (node.item.Used()) {
            visit(node.item);
        }
        ForEachUsedNode(node.children.get(), visit);
    }
}

} // namespace

std::uint32_t MacroLibraryTree::LargestMacroKeyIndex() const {
    std::uint32_t largest = 0;
    ForEachUsedNode(m_top.get(), [&](const MacroItem& item) {
        if (item.macro && item.isFolder == 0) {
            largest = std::max(largest, item.macro->macroKeyIndex);
        }
    });
    return largest;
}

// Makes one pass per stage, so a child of slot 0 comes after top slot 59. The visitor must not
// delete items or clear the tree, as the walk holds plain pointers to the levels.
void MacroLibraryTree::ForEachUsedSlot(
    const std::function<void(const MacroItem&, const MacroItemLocation&)>& visit) const {
    const Level* top = m_top.get();
    if (!top) {
        return;
    }
    auto visitLevel = [&](const Level& level, const MacroItemLocation& first) {
        for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
            if (const MacroItem& item = level[static_cast<std::size_t>(i)].item; item.Used()) {
                visit(item, first.WithIndexOnLevel(i));
            }
        }
    };
    visitLevel(*top, MacroItemLocation::At(0));
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        if (const Level* children = (*top)[static_cast<std::size_t>(i0)].children.get()) {
            visitLevel(*children, MacroItemLocation::At(i0, 0));
        }
    }
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        const Level* children = (*top)[static_cast<std::size_t>(i0)].children.get();
        if (!children) {
            continue;
        }
        for (std::int32_t i1 = 0; i1 < kMacroLevelSlots; ++i1) {
            if (const Level* grand = (*children)[static_cast<std::size_t>(i1)].children.get()) {
                visitLevel(*grand, MacroItemLocation::At(i0, i1, 0));
            }
        }
    }
}

std::size_t MacroLibraryTree::UsedSlotCount() const {
    std::size_t used = 0;
    ForEachUsedNode(m_top.get(), [&](const MacroItem&) { ++used; });
    return used;
}

} // namespace gm
