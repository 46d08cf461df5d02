#pragma once

// Opening the user's data folder, the one start-up sequence of every program:
// the folders, the shipped language files on first run, the language texts,
// the settings (config.ini and the five profiles) and the macro library.

#include "macro/MacroItemLocation.h"
#include "macro/MacroLibraryTree.h"
#include "settings/SettingsStore.h"
#include "settings/StartupReport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace gm {

// The macro library's file in the config folder.
inline constexpr const char* kMacroLibraryFileName = "MacroLibraryFile.mlf";

struct UserDataOptions {
    // The --data-dir option; empty: $GAMING_MOUSE_DATA_DIR, else the user's
    // configuration folder (ResolveUserDataFolder).
    std::filesystem::path folder;
    // Where the shipped language files are; nullopt: found beside the
    // program (FindShippedLanguageFolder); an empty path: there are none.
    std::optional<std::filesystem::path> shippedLanguageFolder;
    // The language a first run selects; nullopt: from the locale.
    std::optional<bool> chinese;
};

// Everything the start-up loaded. The language texts go to the process-wide
// TextTable and ApplicationFont, which the whole window layer reads.
// store and library can be moved out into their owner.
struct UserData {
    SettingsStore store;             // store.UserDataFolder is the folder opened
    MacroLibraryTree library;        // empty when there is no library file
    MacroSelection librarySelection; // the selection saved in the library file
    StartupReport report;
};

// Opens the data folder into out (whatever it held is replaced): creates the
// folder (and "config") when missing, places the shipped language files a
// first run needs, loads the language, runs the settings start-up
// (RunSettingsStartup) and reads the macro library. Every file created,
// repaired or kept as NAME.bad and every failed read or write is in
// out.report; nothing is printed. A library that does not read completely
// is kept as MacroLibraryFile.mlf.bad and rewritten with the records before
// the damage. False, with the reason in *error, only when the folder cannot
// be created: out then holds the shipped language and every setting at its
// default, in memory only, and nothing must be written for it.
bool OpenUserData(const UserDataOptions& options, UserData& out, std::string* error = nullptr);

} // namespace gm
