#pragma once

// What a running process is, as far as program links care: the executable it
// runs and its command line. Reading /proc is kept apart from the parsing so
// that the parsing is tested with plain strings.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm::focus {

struct ProcessIdentity {
    std::string exe;               // absolute path of the executable, empty when unknown
    std::vector<std::string> args; // the command line, argv[0] first

    bool operator==(const ProcessIdentity&) const = default;
};

// /proc/PID/cmdline: arguments ended by NUL bytes. A program that rewrote its
// command line may leave one string with spaces and no NUL; that is kept as
// one argument rather than split on a guess.
std::vector<std::string> SplitCommandLine(std::string_view raw);

// The target of /proc/PID/exe, without the " (deleted)" the kernel adds when
// the file was replaced while running (an updated game is still that game).
std::string ExecutableFromLink(std::string_view linkTarget);

// The file name of a Windows path ("Z:\\Games\\game.exe" -> "game.exe"); a
// doubled backslash, as some launchers write it, is one separator.
std::string WindowsFileName(std::string_view path);

// The Windows program a Wine or Proton process runs: its argv[0] when that
// names an .exe, else argv[1] when argv[0] is the Wine loader. Empty when
// the process is not a Windows program.
std::string WindowsProgramName(const std::vector<std::string>& args);

// Reads /proc/PID under procRoot. Nothing when the process is gone; exe stays
// empty when its link cannot be read (another user's process).
std::optional<ProcessIdentity> ReadProcessIdentity(int pid,
                                                   const std::filesystem::path& procRoot = "/proc");

} // namespace gm::focus
