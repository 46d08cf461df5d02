// gaming-mouse-ctl: the command-line tool. It dispatches on its first word.
//
// How a group of commands registers:
//   1. Write src/cli/<Group>Commands.{h,cpp} with a usage text and a function
//      `int Run<Group>Command(gm::cli::CliContext&)`; context.command is the
//      first word, context.args what follows it (--data-dir and --json are
//      already taken out, see CliCommon.h for the rest of the context).
//   2. Add one line to kCommandGroups below: the first words the group
//      handles (one word, or several separated by spaces), its usage, its
//      function, and its commands with JSON output.
//   3. Add the .cpp to the gaming-mouse-ctl sources in src/cli/CMakeLists.txt.
// --help prints the usage of every entry in table order. An entry names the
// commands that print JSON; --json on any other is refused before it runs.

#include "cli/CliCommon.h"
#include "cli/DeviceCommands.h"
#include "cli/MacroCommands.h"
#include "cli/SettingsCommands.h"
#include "settings/DataFolder.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using gm::cli::CommandGroup;

// The dispatch table: one line per group.
constexpr CommandGroup kCommandGroups[] = {
    {"settings", gm::cli::kSettingsUsage, gm::cli::RunSettingsCommand, "show"},
    {"profile", gm::cli::kProfileUsage, gm::cli::RunProfileCommand, "dump list"},
    {"macro", gm::cli::kMacroUsage, gm::cli::RunMacroCommand, "dump events"},
    {gm::cli::kDeviceWords, gm::cli::kDeviceUsage, gm::cli::RunDeviceCommand, "status"},
};

constexpr std::string_view kUsageHead =
    "Usage: gaming-mouse-ctl COMMAND [ARGUMENTS] [OPTIONS]\n"
    "  or:  gaming-mouse-ctl --help | --version\n"
    "Reads and changes the gaming mouse's settings, profiles and macros.\n";

constexpr std::string_view kOptionsUsage =
    "\nOptions:\n"
    "  --data-dir DIR        the data folder (default $GAMING_MOUSE_DATA_DIR, else\n"
    "                        $XDG_CONFIG_HOME/GamingMouseData20230515A)\n"
    "  --json                JSON output, for the commands shown with [--json]\n"
    "  --simulate[=OPTIONS]  (the mouse's commands) an emulated mouse instead of\n"
    "                        the real one; OPTIONS, comma-separated:\n"
    "                        products=primary|secondary|both, sensor=CODE,\n"
    "                        battery=N, charge=0|1|2, presence=0|1,\n"
    "                        access=granted|denied, refuse=reset|apply\n"
    "  --trace               (the mouse's commands) print every report on stderr:\n"
    "                        '>' sent, '<' read, 'i' input, then the bytes that\n"
    "                        moved in hexadecimal; '!' and the reason after a\n"
    "                        report that failed or moved short\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 bad input or a failed operation, 2 a usage error.\n";

void PrintUsage(std::ostream& out) {
    out << kUsageHead;
    for (const CommandGroup& group : kCommandGroups) {
        out << group.usage;
    }
    out << kOptionsUsage;
}

void PrintVersion(std::ostream& out) {
    out << gm::cli::kProgramName << " " GM_VERSION "\n"
        << "Copyright (C) 2026 Gaming Mouse developers\n"
           "License: MIT <https://opensource.org/license/mit>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The options some group takes, which may also come before the command.
constexpr std::string_view kGroupOptions = "--simulate --trace --profile --yes --index";

// "--name" of "--name=VALUE".
std::string_view OptionName(std::string_view word) {
    return word.substr(0, word.find('='));
}

// The word that decides whether a command has JSON output: the command itself
// for a group of top-level commands, else the first word after it.
std::string JsonWord(const CommandGroup& group, const std::string& command,
                     const gm::cli::ArgList& args) {
    if (group.words != command) {
        return command;
    }
    const auto words = args.Positional();
    return words.empty() ? std::string() : words.front();
}

} // namespace

int main(int argc, char** argv) {
    using gm::cli::ReportUsageError;
    const gm::cli::GlobalOptions parsed =
        gm::cli::ParseGlobalOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        return ReportUsageError(std::cerr, parsed.error);
    }
    const auto& [command, dataDir, after, firstOption] =
        std::tie(parsed.command, parsed.dataDir, parsed.after, parsed.firstOption);
    const bool json = parsed.json, help = parsed.help, version = parsed.version;
    if (help) {
        PrintUsage(std::cout);
        return gm::cli::kExitOk;
    }
    if (version) {
        PrintVersion(std::cout);
        return gm::cli::kExitOk;
    }
    if (dataDir && dataDir->empty()) {
        return ReportUsageError(std::cerr, "option '--data-dir' needs a folder");
    }
    if (const std::string problem = gm::DataFolderNameProblem(dataDir.value_or(""));
        !problem.empty()) {
        return ReportUsageError(std::cerr, "option '--data-dir': the folder name " + problem);
    }
    if (!command) {
        if (firstOption && !gm::cli::ListHoldsWord(kGroupOptions, OptionName(*firstOption))) {
            return ReportUsageError(std::cerr, "unknown option '" + *firstOption + "'");
        }
        return ReportUsageError(std::cerr, "no command given");
    }
    for (const CommandGroup& group : kCommandGroups) {
        if (!gm::cli::ListHoldsWord(group.words, *command)) {
            continue;
        }
        gm::cli::ArgList args(after);
        // Without its second word the group says what is missing.
        const std::string word = json ? JsonWord(group, *command, args) : std::string();
        if (!word.empty() && !gm::cli::ListHoldsWord(group.jsonWords, word)) {
            const std::string name = word == *command ? word : *command + " " + word;
            return ReportUsageError(std::cerr,
                                    "option '--json': '" + name + "' has no JSON output");
        }
        gm::cli::CliContext context{
            *command, std::move(args), dataDir.value_or(""), json, std::cout, std::cerr, &group,
            {}};
        return group.run(context);
    }
    return ReportUsageError(std::cerr, "unknown command '" + *command + "'");
}
