#pragma once

#include "macro/MacroLibraryTree.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

enum class MacroImportStatus {
    Imported,
    NothingImported, // unreadable file, nothing designated, or nothing could be created
    NameExists,      // show notice 241; nothing was imported
    InvalidName,     // a name of the file cannot be stored: notice 242; nothing was imported
};

struct MacroImportResult {
    MacroImportStatus status = MacroImportStatus::NothingImported;
    int noticeTextIndex = 0; // 0 when there is nothing to tell the user
};

// The library being edited, the item selected in it, and the scratch tree
// that holds a file's contents during one import.
struct MacroLibraryEdit {
    MacroLibraryTree& library;
    MacroSelection& selection;
    MacroLibraryTree& importLibrary;
};

// An item's name as a file name: characters a file name cannot hold (or
// cannot hold on another system) become "_", leading dots and trailing dots
// and spaces go; "Macro" when nothing is left.
std::u16string FileNameFromItemName(std::u16string_view name);

// Suggested file names of the save dialogs: "<name>.mkf"; "<name>.mbf", or
// "AllMacroKey.mbf" with nothing selected; the name made fit for a file.
std::u16string MacroFileDefaultName(const MacroLibraryTree& library,
                                    const MacroSelection& selection);
std::u16string BundleFileDefaultName(const MacroLibraryTree& library,
                                     const MacroSelection& selection);

// Writes the whole library with the selection saved in it. The macro file
// needs a macro selected and writes nothing otherwise. The path is the user's
// choice: a name that exists as a link, device, pipe or folder is refused, as
// the tool's exports refuse it. False, with the reason in *error when given,
// when nothing was written.
bool ExportMacroFile(const std::filesystem::path& path, const MacroLibraryTree& library,
                     const MacroSelection& selection, std::string* error = nullptr);
bool ExportBundleFile(const std::filesystem::path& path, const MacroLibraryTree& library,
                      const MacroSelection& selection, std::string* error = nullptr);

// Creates a copy (with a new index) of the file's saved item at the selection's
// destination and selects it.
MacroImportResult ImportMacroFile(const std::filesystem::path& path, MacroLibraryEdit edit);

// Copies what the file's saved selection designates (the whole top level, one
// folder, or a macro and the items after it) to the selection's destination.
// Folders cannot nest deeper than two levels: sub-folders that would go deeper
// are dropped with their contents.
MacroImportResult ImportBundleFile(const std::filesystem::path& path, MacroLibraryEdit edit);

// The same with the file's bytes already read.
MacroImportResult ImportMacroFileBytes(std::string_view fileBytes, MacroLibraryEdit edit);
MacroImportResult ImportBundleFileBytes(std::string_view fileBytes, MacroLibraryEdit edit);

} // namespace gm
