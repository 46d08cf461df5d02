#pragma once

// Runs gaming-mouse-ctl with arguments and collects what it printed.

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
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline CliResult RunCli(const std::vector<std::string>& args,
                        const std::filesystem::path& scratch) {
    std::string command = ShellQuote(GM_CTL_PATH);
    for (const auto& arg : args)
        command += " " + ShellQuote(arg);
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

} // namespace gm::test
