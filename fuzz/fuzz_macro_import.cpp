// Any bytes imported as a macro or bundle file into a library that already
// holds folders and macros, at any place in it. No crash; the library stays
// one that writes and reads back unchanged, with every macro index used once
// and below the next one handed out; an import that is refused changes
// nothing, one that found nothing to take adds nothing, and a successful one
// selects an item that is there.
#include "macro/MacroImportExport.h"
#include "macro/MacroKey.h"
#include "macro/MacroLibraryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace gm;

// Two folders (one holding a sub-folder) and macros at each depth.
void Fill(MacroLibraryTree& library) {
    MacroSelection at = MacroSelection::None();
    library.CreateMacroItem(u"Top macro", at);
    MacroSelection folder = at;
    library.CreateFolderItem(u"Folder", folder);
    MacroSelection inside = folder;
    library.CreateMacroItem(u"Inner macro", inside);
    MacroSelection sub = folder;
    library.CreateFolderItem(u"Sub", sub);
    MacroSelection deepest = sub;
    library.CreateMacroItem(u"Deep macro", deepest);
    MacroSelection empty = MacroSelection::None();
    library.CreateFolderItem(u"Empty", empty);
}

void CheckSound(const MacroLibraryTree& library, const MacroSelection& selection) {
    const std::string bytes = SerializeMacroLibrary(library, selection);
    MacroLibraryTree again;
    const MacroLibraryReadResult read = ParseMacroLibrary(bytes, again);
    if (!read.ok || SerializeMacroLibrary(again, read.savedSelection) != bytes) {
        std::abort();
    }
    std::set<std::uint32_t> indexes;
    library.ForEachUsedSlot([&](const MacroItem& item, const MacroItemLocation&) {
        if (!IsStorableMacroName(item.name)) {
            std::abort();
        }
        if (!item.HoldsMacro()) {
            return;
        }
        const std::uint32_t index = item.macro->macroKeyIndex;
        if (index == 0 || index >= library.NextMacroKeyIndex || !indexes.insert(index).second) {
            std::abort();
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    MacroLibraryTree library;
    Fill(library);
    // The first byte picks the kind, the second the place; the rest is the file.
    const bool bundle = (data[0] & 1) != 0;
    const int rows = library.VisibleRowCount();
    MacroSelection selection = data[1] % (rows + 1) == 0
                                   ? MacroSelection::None()
                                   : library.RowToLocation(data[1] % (rows + 1) - 1);
    const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);

    const std::string before = SerializeMacroLibrary(library, MacroSelection::None());
    const std::size_t usedBefore = library.UsedSlotCount();
    MacroLibraryTree scratch;
    MacroLibraryEdit edit{library, selection, scratch};
    const MacroImportResult result =
        bundle ? ImportBundleFileBytes(file, edit) : ImportMacroFileBytes(file, edit);

    CheckSound(library, selection);
    if (result.status == MacroImportStatus::Imported) {
        const MacroItem* chosen = library.ItemAt(selection);
        if (!chosen || !chosen->Used()) {
            std::abort();
        }
    } else if (library.UsedSlotCount() != usedBefore ||
               (result.status != MacroImportStatus::NothingImported &&
                SerializeMacroLibrary(library, MacroSelection::None()) != before)) {
        // Nothing imported may at most have opened the destination folder.
        std::abort();
    }
    if (scratch.UsedSlotCount() != 0) {
        std::abort();
    }
    return 0;
}
