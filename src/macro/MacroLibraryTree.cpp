#include "macro/MacroLibraryTree.h"

#include <algorithm>
#include <utility>

namespace gm {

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

const MacroItem& FreeSlot() {
    static const MacroItem free;
    return free;
}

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

void CopyMacroContents(MacroKey& target, const MacroKey& source) {
    target.loopType = source.loopType;
    target.loopCount = source.loopCount;
    target.commandActionCount = source.commandActionCount;
    target.actionCount = static_cast<std::uint32_t>(source.UsedActionCount());
    std::copy_n(source.actions.begin(), target.actionCount, target.actions.begin());
}

bool MacroItemLocation::addressesSlot() const {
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

std::int32_t MacroItemLocation::indexOnLevel() const {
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

MacroItemLocation MacroItemLocation::withIndexOnLevel(std::int32_t index) const {
    MacroItemLocation result = *this;
    if (stage == 0)
        result.stage0Index = index;
    else if (stage == 1)
        result.stage1Index = index;
    else if (stage == 2)
        result.stage2Index = index;
    return result;
}

MacroItemLocation MacroItemLocation::firstChild() const {
    switch (stage) {
    case -1:
        return at(0);
    case 0:
        return at(stage0Index, 0);
    case 1:
        return at(stage0Index, stage1Index, 0);
    default:
        return none();
    }
}

MacroLibraryTree::MacroLibraryTree() = default;
MacroLibraryTree::~MacroLibraryTree() = default;
MacroLibraryTree::MacroLibraryTree(MacroLibraryTree&&) noexcept = default;
MacroLibraryTree& MacroLibraryTree::operator=(MacroLibraryTree&&) noexcept = default;

const MacroItem* MacroLibraryTree::ItemAt(const MacroItemLocation& location) const {
    if (!location.addressesSlot())
        return nullptr;
    const Level* level = m_top.get();
    const Node* node = nullptr;
    const std::int32_t path[] = {location.stage0Index, location.stage1Index, location.stage2Index};
    for (std::int32_t depth = 0; depth <= location.stage; ++depth) {
        if (!level)
            return &FreeSlot();
        node = &(*level)[static_cast<std::size_t>(path[depth])];
        level = node->children.get();
    }
    return &node->item;
}

MacroItem* MacroLibraryTree::mutableItem(const MacroItemLocation& location) {
    if (!location.addressesSlot())
        return nullptr;
    std::unique_ptr<Level>* level = &m_top;
    Node* node = nullptr;
    const std::int32_t path[] = {location.stage0Index, location.stage1Index, location.stage2Index};
    for (std::int32_t depth = 0; depth <= location.stage; ++depth) {
        if (!*level)
            *level = std::make_unique<Level>();
        node = &(**level)[static_cast<std::size_t>(path[depth])];
        level = &node->children;
    }
    return &node->item;
}

MacroKey* MacroLibraryTree::MacroAt(const MacroItemLocation& location) {
    const MacroItem* item = ItemAt(location);
    if (!item || !item->holdsMacro())
        return nullptr;
    return mutableItem(location)->macro.get();
}

bool MacroLibraryTree::destinationOf(const MacroSelection& selection, bool forFolder,
                                     MacroItemLocation& firstSlot) const {
    const MacroItem* selected = ItemAt(selection);
    if (!selected || !selected->holdsFolder()) {
        firstSlot = MacroItemLocation::at(0);
        return true;
    }
    const std::int32_t deepestParent = forFolder ? 0 : 1;
    if (selection.stage > deepestParent)
        return false;
    firstSlot = selection.firstChild();
    return true;
}

CreateItemResult MacroLibraryTree::create(std::u16string_view name, MacroSelection& selection,
                                          bool folder) {
    if (!IsStorableMacroName(name))
        return CreateItemResult::InvalidName;
    MacroItemLocation first;
    if (!destinationOf(selection, folder, first))
        return CreateItemResult::TooDeep;
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i)
        if (const MacroItem* item = ItemAt(first.withIndexOnLevel(i));
            item->used() && item->name == name)
            return CreateItemResult::NameExists;
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        const MacroItemLocation location = first.withIndexOnLevel(i);
        if (ItemAt(location)->used())
            continue;
        MacroItem& item = *mutableItem(location);
        item.name.assign(name);
        item.folderOpen = 0;
        if (folder) {
            item.isFolder = 1;
            item.macro.reset();
        } else {
            item.isFolder = 0;
            item.macro = std::make_unique<MacroKey>();
            item.macro->name.assign(name);
            item.macro->macroKeyIndex = NextMacroKeyIndex++;
        }
        selection = location;
        return CreateItemResult::Created;
    }
    return CreateItemResult::NoRoom;
}

CreateItemResult MacroLibraryTree::CreateMacroItem(std::u16string_view name,
                                                   MacroSelection& selection) {
    return create(name, selection, false);
}

CreateItemResult MacroLibraryTree::CreateFolderItem(std::u16string_view name,
                                                    MacroSelection& selection) {
    return create(name, selection, true);
}

CreateItemResult MacroLibraryTree::RenameItem(const MacroItemLocation& location,
                                              std::u16string_view name) {
    if (!IsStorableMacroName(name))
        return CreateItemResult::InvalidName;
    const MacroItem* current = ItemAt(location);
    if (!current || !current->used())
        return CreateItemResult::NoRoom;
    if (NameExistsOnLevel(name, location))
        return CreateItemResult::NameExists;
    MacroItem& item = *mutableItem(location);
    item.name.assign(name);
    if (item.macro)
        item.macro->name.assign(name);
    return CreateItemResult::Created;
}

void MacroLibraryTree::DeleteItem(const MacroItemLocation& location) {
    if (!location.addressesSlot() || !m_top)
        return;
    // The level that holds the item; a never-allocated level holds nothing.
    Level* level = m_top.get();
    const std::int32_t path[] = {location.stage0Index, location.stage1Index, location.stage2Index};
    for (std::int32_t depth = 0; depth < location.stage; ++depth) {
        level = (*level)[static_cast<std::size_t>(path[depth])].children.get();
        if (!level)
            return;
    }
    // Dropping the node destroys the item and everything below it; the later
    // slots then move down one place, each with its whole subtree.
    const auto index = static_cast<std::size_t>(path[location.stage]);
    std::move(level->begin() + static_cast<std::ptrdiff_t>(index) + 1, level->end(),
              level->begin() + static_cast<std::ptrdiff_t>(index));
    Node& last = level->back();
    EmptySlot(last.item);
    last.children.reset();
}

void MacroLibraryTree::ClearLibrary() {
    m_top.reset();
}

void MacroLibraryTree::PlaceMacroItem(std::u16string_view name, const MacroItemLocation& location,
                                      std::unique_ptr<MacroKey> macro) {
    MacroItem* item = mutableItem(location);
    if (!item)
        return;
    item->name.assign(name);
    item->isFolder = 0;
    item->folderOpen = 0;
    item->macro = std::move(macro);
}

void MacroLibraryTree::PlaceFolderItem(std::u16string_view name, const MacroItemLocation& location,
                                       std::int32_t open) {
    MacroItem* item = mutableItem(location);
    if (!item)
        return;
    item->name.assign(name);
    item->isFolder = 1;
    item->folderOpen = open;
    // A folder owns no macro. One left behind by an earlier record for the same
    // slot would be written as macro lines under a folder record, and the next
    // read would take them for the following record.
    item->macro.reset();
}

void MacroLibraryTree::SetFolderOpen(const MacroItemLocation& location, bool open) {
    const MacroItem* item = ItemAt(location);
    if (item && item->holdsFolder())
        mutableItem(location)->folderOpen = open ? 1 : 0;
}

bool MacroLibraryTree::NameExistsOnLevel(std::u16string_view name,
                                         const MacroItemLocation& location) const {
    MacroItemLocation level = location;
    if (level.stage < 0 || level.stage > 2)
        level = MacroItemLocation::at(0);
    if (!level.withIndexOnLevel(0).addressesSlot())
        return false;
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        const MacroItem* item = ItemAt(level.withIndexOnLevel(i));
        if (item->used() && item->name == name)
            return true;
    }
    return false;
}

bool MacroLibraryTree::NameExistsAtDestination(std::u16string_view name,
                                               const MacroSelection& selection) const {
    MacroItemLocation first;
    if (!destinationOf(selection, false, first))
        return false;
    return NameExistsOnLevel(name, first);
}

bool MacroLibraryTree::SubtreeUsesMacro(const MacroItemLocation& location,
                                        std::uint32_t macroKeyIndex) const {
    const MacroItem* item = ItemAt(location);
    if (!item || !item->used())
        return false;
    if (!item->holdsFolder())
        return item->macro && item->macro->macroKeyIndex == macroKeyIndex;
    if (location.stage >= 2)
        return false;
    const MacroItemLocation first = location.firstChild();
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i)
        if (SubtreeUsesMacro(first.withIndexOnLevel(i), macroKeyIndex))
            return true;
    return false;
}

namespace {

// Calls visit(location) for every visible row in order until it returns true.
template <typename Visit>
bool ForEachVisibleRow(const MacroLibraryTree& tree, const MacroItemLocation& first,
                       Visit&& visit) {
    for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
        const MacroItemLocation location = first.withIndexOnLevel(i);
        const MacroItem* item = tree.ItemAt(location);
        if (!item->used())
            continue;
        if (visit(location))
            return true;
        if (item->holdsFolder() && item->folderOpen == 1 && location.stage < 2 &&
            ForEachVisibleRow(tree, location.firstChild(), visit))
            return true;
    }
    return false;
}

} // namespace

int MacroLibraryTree::VisibleRowCount() const {
    int rows = 0;
    ForEachVisibleRow(*this, MacroItemLocation::at(0), [&](const MacroItemLocation&) {
        ++rows;
        return false;
    });
    return rows;
}

MacroItemLocation MacroLibraryTree::RowToLocation(int row) const {
    MacroItemLocation found;
    int current = 0;
    if (row < 0)
        return found;
    ForEachVisibleRow(*this, MacroItemLocation::at(0), [&](const MacroItemLocation& location) {
        if (current++ != row)
            return false;
        found = location;
        return true;
    });
    return found;
}

int MacroLibraryTree::LocationToRow(const MacroItemLocation& location) const {
    int row = 0;
    const bool found =
        ForEachVisibleRow(*this, MacroItemLocation::at(0), [&](const MacroItemLocation& visible) {
            if (visible == location)
                return true;
            ++row;
            return false;
        });
    return found ? row : -1;
}

MacroItemLocation MacroLibraryTree::FindMacroByKeyIndex(std::uint32_t macroKeyIndex) const {
    if (macroKeyIndex == 0 || !m_top)
        return MacroItemLocation::none();
    // Each run of one level stops at its first free slot.
    auto searchRun = [&](const MacroItemLocation& first) {
        for (std::int32_t i = 0; i < kMacroLevelSlots; ++i) {
            const MacroItemLocation location = first.withIndexOnLevel(i);
            const MacroItem* item = ItemAt(location);
            if (!item->used())
                break;
            if (item->holdsMacro() && item->macro->macroKeyIndex == macroKeyIndex)
                return location;
        }
        return MacroItemLocation::none();
    };
    if (auto found = searchRun(MacroItemLocation::at(0)); found.stage >= 0)
        return found;
    const Level& top = *m_top;
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0)
        if (top[static_cast<std::size_t>(i0)].children)
            if (auto found = searchRun(MacroItemLocation::at(i0, 0)); found.stage >= 0)
                return found;
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        const Level* children = top[static_cast<std::size_t>(i0)].children.get();
        if (!children)
            continue;
        for (std::int32_t i1 = 0; i1 < kMacroLevelSlots; ++i1)
            if ((*children)[static_cast<std::size_t>(i1)].children)
                if (auto found = searchRun(MacroItemLocation::at(i0, i1, 0)); found.stage >= 0)
                    return found;
    }
    return MacroItemLocation::none();
}

namespace {

template <typename Visit> void ForEachUsedNode(const Level* level, Visit&& visit) {
    if (!level)
        return;
    for (const auto& node : *level) {
        if (node.item.used())
            visit(node.item);
        ForEachUsedNode(node.children.get(), visit);
    }
}

} // namespace

std::uint32_t MacroLibraryTree::LargestMacroKeyIndex() const {
    std::uint32_t largest = 0;
    ForEachUsedNode(m_top.get(), [&](const MacroItem& item) {
        if (item.macro && item.isFolder == 0)
            largest = std::max(largest, item.macro->macroKeyIndex);
    });
    return largest;
}

void MacroLibraryTree::ForEachUsedSlot(
    const std::function<void(const MacroItem&, const MacroItemLocation&)>& visit) const {
    const Level* top = m_top.get();
    if (!top)
        return;
    auto visitLevel = [&](const Level& level, const MacroItemLocation& first) {
        for (std::int32_t i = 0; i < kMacroLevelSlots; ++i)
            if (const MacroItem& item = level[static_cast<std::size_t>(i)].item; item.used())
                visit(item, first.withIndexOnLevel(i));
    };
    visitLevel(*top, MacroItemLocation::at(0));
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0)
        if (const Level* children = (*top)[static_cast<std::size_t>(i0)].children.get())
            visitLevel(*children, MacroItemLocation::at(i0, 0));
    for (std::int32_t i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        const Level* children = (*top)[static_cast<std::size_t>(i0)].children.get();
        if (!children)
            continue;
        for (std::int32_t i1 = 0; i1 < kMacroLevelSlots; ++i1)
            if (const Level* grand = (*children)[static_cast<std::size_t>(i1)].children.get())
                visitLevel(*grand, MacroItemLocation::at(i0, i1, 0));
    }
}

std::size_t MacroLibraryTree::UsedSlotCount() const {
    std::size_t used = 0;
    ForEachUsedNode(m_top.get(), [&](const MacroItem&) { ++used; });
    return used;
}

} // namespace gm
