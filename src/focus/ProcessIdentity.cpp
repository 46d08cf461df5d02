/*
 * Reads a process's command line and executable link from its proc folder and works out from the
 * arguments which Windows program it runs. ReadProcessIdentity fills the record through
 * SplitCommandLine and ExecutableFromLink. WindowsProgramName works later on the stored arguments
 * and touches no files.
 */
#include "focus/ProcessIdentity.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace gm::focus {
namespace {

bool EndsWithExe(std::string_view name) {
    // At least one character must stand before the extension: "a.exe" passes, ".exe" alone does
    // not.
    if (name.size() < 5) {
        return false;
    }
    std::string tail(name.substr(name.size() - 4));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".exe";
}

std::string_view BaseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsWineLoader(std::string_view arg0) {
    static constexpr std::array<std::string_view, 5> kLoaders{"wine", "wine64", "wine-preloader",
                                                              "wine64-preloader", "wineloader"};
    const std::string_view base = BaseName(arg0);
    return std::find(kLoaders.begin(), kLoaders.end(), base) != kLoaders.end();
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view raw) {
    std::vector<std::string> args;
    while (!raw.empty()) {
        const auto end = raw.find('\0');
        // Empty arguments keep their place and the closing NUL adds none: "a", NUL, NUL, "b", NUL
        // gives "a", "" and "b". Without a NUL, end is npos and substr takes all the rest.
        args.emplace_back(raw.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        raw.remove_prefix(end + 1);
    }
    return args;
}

std::string ExecutableFromLink(std::string_view linkTarget) {
    constexpr std::string_view kDeleted = " (deleted)";
    // Strictly longer, so stripping the suffix never leaves an empty path.
    if (linkTarget.size() > kDeleted.size() && linkTarget.ends_with(kDeleted)) {
        linkTarget.remove_suffix(kDeleted.size());
    }
    return std::string(linkTarget);
}

std::string WindowsFileName(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        path.remove_prefix(separator + 1);
    }
    // "C:game.exe" is drive-relative; the drive is no part of the name.
    if (path.size() > 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        path.remove_prefix(2);
    }
    return std::string(path);
}

std::string WindowsProgramName(const std::vector<std::string>& args) {
    if (args.empty()) {
        return {};
    }
    if (std::string name = WindowsFileName(args[0]); EndsWithExe(name)) {
        return name;
    }
    // The second argument counts only behind a loader; otherwise a native tool given "setup.exe"
    // to open would pass for that program.
    if (args.size() > 1 && IsWineLoader(args[0])) {
        if (std::string name = WindowsFileName(args[1]); EndsWithExe(name)) {
            return name;
        }
    }
    return {};
}

std::optional<ProcessIdentity> ReadProcessIdentity(int pid, const std::filesystem::path& procRoot) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::filesystem::path folder = procRoot / std::to_string(pid);
    std::ifstream cmdline(folder / "cmdline", std::ios::binary);
    // The folder vanishes when the process ends, so a failed open is an expected result here, not
    // an error to report.
    if (!cmdline) {
        return std::nullopt;
    }
    const std::string raw{std::istreambuf_iterator<char>(cmdline),
                          std::istreambuf_iterator<char>()};
    ProcessIdentity identity;
    identity.args = SplitCommandLine(raw);
    // With an error code, read_symlink reports an unreadable link instead of throwing, and the
    // arguments already read are still returned.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(folder / "exe", error);
    if (!error) {
        identity.exe = ExecutableFromLink(exe.string());
    }
    return identity;
}

} // namespace gm::focus
