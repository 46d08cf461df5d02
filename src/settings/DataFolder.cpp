/*
 * Finds the folders the program works with and creates the user's own. The data folder comes from
 * the first non-empty source in a fixed order and is made absolute, because its path ends up
 * inside config.ini. EnsureDataFolders tests the name before it touches the disk, and the helpers
 * for control characters serve both that test and its message.
 */
#include "settings/DataFolder.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace gm {
namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// "config.ini" stores the full paths of the profile files: a relative folder
// would make them depend on the folder the program was started from.
std::filesystem::path Absolute(const std::filesystem::path& folder) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(folder, ec);
    // If the path cannot be made absolute, the folder is used as given.
    return ec ? folder : absolute;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string Hex(unsigned char c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // The high half of the byte picks the first digit and the low half the second: a line feed,
    // 0x0A, becomes \x0A.
    return std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
}

// The name as it may be shown in one line of a terminal.
std::string Shown(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        // UTF-8 bytes from 0x80 up are no control characters here, so accented or Chinese names
        // are shown unchanged.
        shown += IsControl(static_cast<unsigned char>(c)) ? Hex(static_cast<unsigned char>(c))
                                                          : std::string(1, c);
    }
    return shown;
}

} // namespace

std::string DataFolderNameProblem(std::string_view folder) {
    for (const char c : folder) {
        if (IsControl(static_cast<unsigned char>(c))) {
            return "holds a control character (" + Hex(static_cast<unsigned char>(c)) +
                   "), which config.ini cannot store";
        }
    }
    return {};
}

std::filesystem::path ResolveUserDataFolder(const std::filesystem::path& option) {
    if (!option.empty()) {
        return Absolute(option);
    }
    if (const auto dir = Environment("GAMING_MOUSE_DATA_DIR"); !dir.empty()) {
        return Absolute(std::filesystem::path(dir));
    }
    std::filesystem::path base;
    if (const auto xdg = Environment("XDG_CONFIG_HOME"); !xdg.empty()) {
        base = xdg;
    } else if (const auto home = Environment("HOME"); !home.empty()) {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = ".config";
    }
    // Joining an empty last part ends the path with a separator.
    return Absolute(base / "GamingMouseData20230515A" / "");
}

bool EnsureDataFolders(const std::filesystem::path& userDataFolder, std::string* error) {
    if (const std::string problem = DataFolderNameProblem(userDataFolder.native());
        !problem.empty()) {
        if (error) {
            *error = "cannot use " + Shown(userDataFolder.native()) +
                     " as the data folder: the folder name " + problem;
        }
        return false;
    }
    std::error_code ec;
    // An existing folder is not an error for create_directories, so this can run at every start.
    std::filesystem::create_directories(userDataFolder / "config", ec);
    if (ec || !std::filesystem::is_directory(userDataFolder / "config")) {
        if (error) {
            *error = "cannot create " + (userDataFolder / "config").string() +
                     (ec ? ": " + ec.message() : std::string());
        }
        return false;
    }
    return true;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    // On Linux this link points at the running program's file, whatever folder it was started
    // from.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path FindShippedLanguageFolder() {
    const auto exeFolder = ExecutableFolder();
    if (exeFolder.empty()) {
        return {};
    }
    std::error_code ec;
    for (const auto& candidate :
         {exeFolder / "lang", exeFolder / ".." / "share" / "gaming-mouse" / "lang"}) {
        // A folder counts only when it holds Lan.txt; an empty "lang" folder beside the executable
        // does not hide the shared one.
        if (std::filesystem::is_regular_file(candidate / "Lan.txt", ec)) {
            // Folds the ".." away: /usr/bin/../share becomes /usr/share.
            return candidate.lexically_normal();
        }
    }
    return {};
}

bool SystemLocaleIsChinese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = Environment(name);
        if (!value.empty()) {
            // The first non-empty variable decides alone: LC_ALL=en_US gives false even when LANG
            // is zh_CN.
            return value.substr(0, 2) == "zh";
        }
    }
    return false;
}

} // namespace gm
