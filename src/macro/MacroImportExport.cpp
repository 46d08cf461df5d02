/*
 * Exports a macro library with its selection saved in it, and imports items from such a file into
 * the library being edited. An import parses the file into the scratch tree, lets the saved
 * selection decide which items to take, checks their names, and then creates copies at the edited
 * library's selection. The create helpers report failure as stage -1, and the selection moves only
 * when something was created. MacroLibraryEdit is passed by value but holds references, so changes
 * reach the caller. The source items live in the scratch tree, which is therefore cleared last.
 */
#include "macro/MacroImportExport.h"

#include "base/AtomicFile.h"
#include "base/TextIds.h"
#include "macro/MacroLibraryFile.h"

#include <vector>

namespace gm {
namespace {

MacroImportResult Notice(MacroImportStatus status, int text) {
    return {status, text};
}

// Items of one level from `first` on, up to the first free slot.
std::vector<MacroItemLocation> RunFrom(const MacroLibraryTree& tree, MacroItemLocation first) {
    std::vector<MacroItemLocation> run;
    // A later used slot behind a gap is not reached: with slots 0, 1 and 3 used, a start at 0
    // gives 0 and 1. A start outside 0..59 gives an empty run.
    for (std::int32_t i = first.IndexOnLevel(); i >= 0 && i < kMacroLevelSlots; ++i) {
        const MacroItemLocation location = first.WithIndexOnLevel(i);
        const MacroItem* item = tree.ItemAt(location);
        if (!item || !item->Used()) {
            break;
        }
        run.push_back(location);
    }
    return run;
}

std::vector<MacroItemLocation> ChildrenOf(const MacroLibraryTree& tree,
                                          const MacroItemLocation& folder) {
    // Only stages 0 and 1 have a level below them. The empty result for stage 2 also ends the
    // recursion of AllNamesStorable.
    if (folder.stage < 0 || folder.stage > 1) {
        return {};
    }
    return RunFrom(tree, folder.FirstChild());
}

// Creates a macro at the destination of `from` and copies the source's
// contents into it; the location of the new macro, or stage -1.
MacroItemLocation CreateMacroCopy(MacroLibraryTree& library, const MacroSelection& from,
                                  const MacroItem& source) {
    MacroSelection created = from;
    // The create call moves `created` to the new item. A selection still equal to `from` counts as
    // a failure, so that the destination itself is not taken for the new macro and overwritten
    // below.
    if (library.CreateMacroItem(source.name, created) != CreateItemResult::Created ||
        created == from) {
        return MacroItemLocation::None();
    }
    if (source.HoldsMacro()) {
        CopyMacroContents(*library.MacroAt(created), *source.macro);
    }
    return created;
}

// Makes the folder item alone. The caller copies the children into the returned location and must
// first check that its stage is not -1.
MacroItemLocation CreateFolderCopy(MacroLibraryTree& library, const MacroSelection& from,
                                   const MacroItem& source) {
    MacroSelection created = from;
    if (library.CreateFolderItem(source.name, created) != CreateItemResult::Created ||
        created == from) {
        return MacroItemLocation::None();
    }
    return created;
}

// Skips folders inside the source folder, since this is used where a further folder would pass the
// two-level limit. A macro that cannot be created is passed over without stopping the rest.
void CopyMacroChildren(MacroLibraryTree& library, const MacroItemLocation& intoFolder,
                       const MacroLibraryTree& source, const MacroItemLocation& sourceFolder) {
    for (const MacroItemLocation& child : ChildrenOf(source, sourceFolder)) {
        const MacroItem& item = *source.ItemAt(child);
        if (!item.HoldsFolder()) {
            CreateMacroCopy(library, intoFolder, item);
        }
    }
}

// Every name the import would create, so that one unstorable name refuses
// the whole import before anything changes.
bool AllNamesStorable(const MacroLibraryTree& source, const std::vector<MacroItemLocation>& set) {
    for (const MacroItemLocation& location : set) {
        if (!IsStorableMacroName(source.ItemAt(location)->name)) {
            return false;
        }
        // Folders are searched to their full depth, so a bad name in a sub-folder that would be
        // dropped for its depth also refuses the import.
        if (source.ItemAt(location)->HoldsFolder() &&
            !AllNamesStorable(source, ChildrenOf(source, location))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Replaces first and trims afterwards: "../a?. " becomes ".._a_. ", then "_a_. ", then "_a_". The
// callers add the extension to the result, so its dot is not part of the trimming.
std::u16string FileNameFromItemName(std::u16string_view name) {
    std::u16string file;
    for (const char16_t c : name) {
        // A slash would name a folder, a control character cannot be typed
        // back, and the rest cannot stand in a name on the other systems the
        // file may travel to.
        const bool unfit = c < 0x20 || c == 0x7F ||
                           std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos;
        file += unfit ? u'_' : c;
    }
    // Leading dots would hide the file (or name the folder itself or its
    // parent); trailing dots and spaces are dropped by some systems.
    const auto first = file.find_first_not_of(u'.');
    file.erase(0, first == std::u16string::npos ? file.size() : first);
    const auto last = file.find_last_not_of(u". ");
    file.erase(last == std::u16string::npos ? 0 : last + 1);
    // A name made only of dots or spaces has lost every character by now.
    return file.empty() ? std::u16string(u"Macro") : file;
}

std::u16string MacroFileDefaultName(const MacroLibraryTree& library,
                                    const MacroSelection& selection) {
    const MacroItem* item = library.ItemAt(selection);
    // Without an item the empty name turns into the fallback, giving Macro.mkf.
    return FileNameFromItemName(item ? item->name : std::u16string()) + u".mkf";
}

std::u16string BundleFileDefaultName(const MacroLibraryTree& library,
                                     const MacroSelection& selection) {
    const MacroItem* item = library.ItemAt(selection);
    // A slot can exist and still be free, so a non-null item alone is not enough to name the file
    // after.
    if (!item || !item->Used()) {
        return u"AllMacroKey.mbf";
    }
    return FileNameFromItemName(item->name) + u".mbf";
}

bool ExportMacroFile(const std::filesystem::path& path, const MacroLibraryTree& library,
                     const MacroSelection& selection, std::string* error) {
    const MacroItem* item = library.ItemAt(selection);
    if (!item || !item->HoldsMacro()) {
        if (error) {
            *error = "no macro is selected";
        }
        return false;
    }
    // The other items go into the file too; the saved selection is what tells ImportMacroFile
    // which one to take.
    return WriteOutputFile(path, SerializeMacroLibrary(library, selection), error);
}

bool ExportBundleFile(const std::filesystem::path& path, const MacroLibraryTree& library,
                      const MacroSelection& selection, std::string* error) {
    // The selection needs no check here: a saved stage of -1 makes ImportBundleFile take the top
    // level.
    return WriteOutputFile(path, SerializeMacroLibrary(library, selection), error);
}

MacroImportResult ImportMacroFile(const std::filesystem::path& path, MacroLibraryEdit edit) {
    // A file that cannot be read imports as one that holds nothing.
    return ImportMacroFileBytes(ReadFileBytes(path, kMacroFileLimit).value_or(std::string()), edit);
}

MacroImportResult ImportBundleFile(const std::filesystem::path& path, MacroLibraryEdit edit) {
    return ImportBundleFileBytes(ReadFileBytes(path, kMacroFileLimit).value_or(std::string()),
                                 edit);
}

MacroImportResult ImportMacroFileBytes(std::string_view fileBytes, MacroLibraryEdit edit) {
    edit.importLibrary.ClearLibrary();
    const MacroLibraryReadResult read = ParseMacroLibrary(fileBytes, edit.importLibrary);
    MacroImportResult result;
    const MacroItem* source = edit.importLibrary.ItemAt(read.savedSelection);
    // A damaged record leaves ok false even when earlier records are already in the tree, so a
    // partly readable file imports nothing.
    if (!read.ok || !source || !source->Used()) {
        result = Notice(MacroImportStatus::NothingImported, 0);
    } else if (!IsStorableMacroName(source->name)) {
        result = Notice(MacroImportStatus::InvalidName, textid::EmptyName);
    } else {
        const MacroSelection destination = edit.selection;
        MacroSelection created = destination;
        switch (edit.library.CreateMacroItem(source->name, created)) {
        case CreateItemResult::NameExists:
            result = Notice(MacroImportStatus::NameExists, textid::NameExists);
            break;
        case CreateItemResult::Created:
            edit.library.SetFolderOpen(destination, true);
            // A saved item that holds no macro has nothing to copy, and the new macro stays as
            // creation made it.
            if (source->HoldsMacro()) {
                CopyMacroContents(*edit.library.MacroAt(created), *source->macro);
            }
            edit.selection = created;
            result = Notice(MacroImportStatus::Imported, 0);
            break;
        default:
            result = Notice(MacroImportStatus::NothingImported, 0);
            break;
        }
    }
    edit.importLibrary.ClearLibrary();
    return result;
}

MacroImportResult ImportBundleFileBytes(std::string_view fileBytes, MacroLibraryEdit edit) {
    edit.importLibrary.ClearLibrary();
    const MacroLibraryTree& source = edit.importLibrary;
    const MacroLibraryReadResult read = ParseMacroLibrary(fileBytes, edit.importLibrary);
    const MacroItemLocation saved = read.savedSelection;
    std::vector<MacroItemLocation> set;
    if (read.ok) {
        const MacroItem* savedItem = source.ItemAt(saved);
        // A saved folder is taken alone and its contents follow during the copy. A saved macro
        // brings the used items after it on its level, folders included: with slots 0 to 4 used
        // and 5 free, a macro saved at slot 2 gives 2, 3 and 4.
        if (saved.stage == -1) {
            set = RunFrom(source, MacroItemLocation::At(0));
        } else if (savedItem && savedItem->HoldsFolder()) {
            set = {saved};
        } else if (savedItem && savedItem->Used()) {
            set = RunFrom(source, saved);
        }
    }

    MacroImportResult result = Notice(MacroImportStatus::NothingImported, 0);
    const MacroSelection destination = edit.selection;
    bool clash = false;
    // Only the names of the set itself are compared, because children go into folders newly made
    // for them. This finishes before anything is created, so one clash refuses the whole set.
    for (const MacroItemLocation& location : set) {
        clash = clash ||
                edit.library.NameExistsAtDestination(source.ItemAt(location)->name, destination);
    }
    if (set.empty()) {
        // nothing designated
    } else if (clash) {
        result = Notice(MacroImportStatus::NameExists, textid::NameExists);
    } else if (!AllNamesStorable(source, set)) {
        result = Notice(MacroImportStatus::InvalidName, textid::EmptyName);
    } else {
        const MacroItem* destinationItem = edit.library.ItemAt(destination);
        const bool intoFolder = destinationItem && destinationItem->HoldsFolder();
        if (intoFolder) {
            edit.library.SetFolderOpen(destination, true);
        }
        MacroSelection lastCreated = destination;
        // Every item starts from the same destination. With the last created item as destination,
        // the item after a copied folder could land inside that folder.
        for (const MacroItemLocation& location : set) {
            const MacroItem& item = *source.ItemAt(location);
            MacroItemLocation created;
            // Macros are copied to any destination, while folders depend on the depth left.
            // Outside a folder they keep their sub-folders, and inside a stage 0 folder they keep
            // only their macros. Inside a stage 1 folder no branch applies, so `created` keeps
            // stage -1 and the folder is dropped.
            if (!item.HoldsFolder()) {
                created = CreateMacroCopy(edit.library, destination, item);
            } else if (!intoFolder) {
                created = CreateFolderCopy(edit.library, destination, item);
                // Without the new folder its children must be skipped too, since stage -1 as a
                // destination means that nothing is selected.
                if (created.stage >= 0) {
                    for (const MacroItemLocation& child : ChildrenOf(source, location)) {
                        const MacroItem& childItem = *source.ItemAt(child);
                        if (!childItem.HoldsFolder()) {
                            CreateMacroCopy(edit.library, created, childItem);
                        } else if (const MacroItemLocation subFolder =
                                       CreateFolderCopy(edit.library, created, childItem);
                                   subFolder.stage >= 0) {
                            CopyMacroChildren(edit.library, subFolder, source, child);
                        }
                    }
                }
            } else if (destination.stage == 0) {
                created = CreateFolderCopy(edit.library, destination, item);
                if (created.stage >= 0) {
                    CopyMacroChildren(edit.library, created, source, location);
                }
            }
            if (created.stage >= 0) {
                lastCreated = created;
            }
        }
        edit.selection = lastCreated;
        // The create helpers never return the location they were given, so equality means that no
        // item of the set was created.
        result = Notice(lastCreated == destination ? MacroImportStatus::NothingImported
                                                   : MacroImportStatus::Imported,
                        0);
    }
    edit.importLibrary.ClearLibrary();
    return result;
}

} // namespace gm
