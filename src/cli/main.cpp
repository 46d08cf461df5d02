// gaming-mouse-ctl: the command-line tool. It dispatches on its first word.
//
// How a group of commands registers:
//   1. Write src/cli/<Group>Commands.{h,cpp} with a usage text and a function
//      `int Run<Group>Command(gm::cli::CliContext&)`; context.command is the
//      first word, context.args what follows it (--data-dir and --json are
//      already taken out, see CliCommon.h for the rest of the context).
//   2. Add one line to kCommandGroups below: the first words the group
//      handles (one word, or several separated by spaces), its usage, its
//      function.
//   3. Add the .cpp to the gaming-mouse-ctl sources in src/cli/CMakeLists.txt.
// --help prints the usage of every entry in table order.

#include "cli/CliCommon.h"
#include "cli/DeviceCommands.h"
#include "cli/MacroCommands.h"
#include "cli/SettingsCommands.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gm::cli::CommandGroup;

// The dispatch table: one line per group.
constexpr CommandGroup kCommandGroups[] = {
    {"settings", gm::cli::kSettingsUsage, gm::cli::RunSettingsCommand},
    {"profile", gm::cli::kProfileUsage, gm::cli::RunProfileCommand},
    {"macro", gm::cli::kMacroUsage, gm::cli::RunMacroCommand},
    {gm::cli::kDeviceWords, gm::cli::kDeviceUsage, gm::cli::RunDeviceCommand},
};

constexpr std::string_view kCommonUsage =
    "Every command takes --data-dir DIR (the data folder; default\n"
    "$GAMING_MOUSE_DATA_DIR, else $XDG_CONFIG_HOME/GamingMouseData20230515A/).\n"
    "Exit status: 0 done, 1 bad input or failed operation, 2 usage error.\n";

void PrintUsage(std::ostream& out) {
    out << "usage: gaming-mouse-ctl COMMAND [ARGS] [--data-dir DIR] [--json]\n\n";
    for (const CommandGroup& group : kCommandGroups)
        out << group.usage;
    out << "\n" << kCommonUsage;
}

bool Handles(const CommandGroup& group, std::string_view word) {
    std::string_view words = group.words;
    while (!words.empty()) {
        const std::size_t space = words.find(' ');
        if (words.substr(0, space) == word)
            return true;
        if (space == std::string_view::npos)
            break;
        words.remove_prefix(space + 1);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // --data-dir, --json and --help may stand anywhere; the first other word
    // is the command and everything else goes to its group.
    std::optional<std::string> command, dataDir;
    std::vector<std::string> after;
    bool json = false, help = false, missingDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--data-dir") {
            if (i + 1 < argc)
                dataDir = argv[++i];
            else
                missingDir = true;
        } else if (word.rfind("--data-dir=", 0) == 0) {
            dataDir = word.substr(11);
        } else if (word == "--json") {
            json = true;
        } else if (word == "--help" || word == "-h") {
            help = true;
        } else if (!command && word.rfind("--", 0) != 0) {
            command = word;
        } else {
            after.push_back(word);
        }
    }
    if (help) {
        PrintUsage(std::cout);
        return gm::cli::kExitOk;
    }
    if (!command || missingDir || (dataDir && dataDir->empty())) {
        std::cerr << "gaming-mouse-ctl: " << (command ? "--data-dir needs a folder" : "no command")
                  << "\n";
        PrintUsage(std::cerr);
        return gm::cli::kExitUsage;
    }
    for (const CommandGroup& group : kCommandGroups) {
        if (!Handles(group, *command))
            continue;
        gm::cli::CliContext context{*command,
                                    gm::cli::ArgList(std::move(after)),
                                    dataDir.value_or(""),
                                    json,
                                    std::cout,
                                    std::cerr,
                                    &group};
        return group.run(context);
    }
    std::cerr << "gaming-mouse-ctl: unknown command " << *command << "\n";
    PrintUsage(std::cerr);
    return gm::cli::kExitUsage;
}
