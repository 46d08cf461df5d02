#pragma once

// Runs gaming-mouse-ctl, or another of the programs, with arguments and
// collects what it printed.

#include "base/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gm::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        {
            { quoted += c == '\'' ? std::string("'\\''") : std::string(1, c); }
        }
    }
    return quoted + "'";
}

// Runs `program` with `args`; `environment` is put before it as given to
// env(1) ("-u DISPLAY", "NAME=VALUE"), unquoted.
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& scratch,
                            const std::string& environment = {}) {
    std::string command =
        (environment.empty() ? std::string() : "env " + environment + " ") + ShellQuote(program);
    for (const auto& arg : args) {
        {
            { command += " " + ShellQuote(arg); }
        }
    }
    const auto out = scratch / "cli.out";
    const auto err = scratch / "cli.err";
    command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    const int status = std::system(command.c_str());
    CliResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(out).value_or("");
    result.err = ReadFileBytes(err).value_or("");
    return result;
}

// The first line of a program's output, without its line feed.
inline std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

#ifdef GM_CTL_PATH
inline CliResult RunCli(const std::vector<std::string>& args,
                        const std::filesystem::path& scratch) {
    return RunProgram(GM_CTL_PATH, args, scratch);
}
#endif

} // namespace gm::test
