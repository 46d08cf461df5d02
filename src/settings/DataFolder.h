#pragma once

// Where the user's files live and where the shipped language files are found.

#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

// The data folder: the option when given, else $GAMING_MOUSE_DATA_DIR, else
// $XDG_CONFIG_HOME (default ~/.config) + "/GamingMouseData20230515A/".
// Empty variables count as unset. A relative folder is made absolute.
std::filesystem::path ResolveUserDataFolder(const std::filesystem::path& option = {});

// Why a folder cannot be the data folder by its name alone, said after "the
// folder name ": it holds a control character (a line break, say), which the
// lines of config.ini cannot store, so every start would find the file
// damaged. Empty when the name is fine.
std::string DataFolderNameProblem(std::string_view folder);

// Creates the data folder and its "config" subfolder when missing. A folder
// whose name DataFolderNameProblem refuses is neither made nor used.
bool EnsureDataFolders(const std::filesystem::path& userDataFolder, std::string* error = nullptr);

// The folder of the running executable ("/proc/self/exe"); empty if unknown.
std::filesystem::path ExecutableFolder();

// The shipped "lang" folder: beside the executable, else
// ../share/gaming-mouse/lang relative to it. Empty when neither exists.
std::filesystem::path FindShippedLanguageFolder();

// True when the locale the user runs with (LC_ALL, LC_MESSAGES, LANG) is Chinese.
bool SystemLocaleIsChinese();

} // namespace gm
