/*
 * Sorts the words after the program name into this program's own options and the ones left for Qt,
 * and stops at the first word it cannot accept. One pass runs down a chain of tests whose order
 * matters: exact names come first, then a catch-all for two dashes, then the Qt tables, then the
 * refusals. Qt words are checked for form and stepped over without being stored. The result
 * carries the options and an error text together, so a caller has to look at the error before
 * using the options. The help and version texts are fixed strings.
 */
#include "app/AppOptions.h"

#include "device/hid/SimulateOptions.h"
#include "settings/DataFolder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace gm {

namespace {

constexpr std::string_view kDataDir = "--data-dir";
constexpr std::string_view kSimulate = "--simulate";

// The options QApplication documents, spelt with one dash. Those that take a
// value take the next word, or (-style, -stylesheet) the text after "=";
// -qmljsdebugger takes only the "=" form.
constexpr std::array<std::string_view, 12> kQtOptionsWithValue = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-display",         "-geometry",           "-style",         "-stylesheet"};
constexpr std::array<std::string_view, 2> kQtFlags = {"-reverse", "-widgetcount"};
// -style and -stylesheet stand in both tables: "-style fusion" is matched by the first and steps
// over two words, "-style=fusion" is matched here and takes one.
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals = {"-style", "-stylesheet",
                                                                  "-qmljsdebugger"};

// substr cuts the count to the text's length, so a word shorter than the prefix compares unequal
// instead of reading past its end.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

// A lone "-" is not an option word, so it can serve as a value.
bool IsOptionWord(std::string_view word) {
    return word.size() > 1 && word[0] == '-';
}

} // namespace

AppOptionsResult ParseAppOptions(const std::vector<std::string>& words) {
    AppOptionsResult result;
    AppOptions& options = result.options;
    // Returns a copy of the result, in which the options read before the error are still set.
    const auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // The next word as this option's value; another option is not one.
        const auto hasValue = [&] { return i + 1 < words.size() && !IsOptionWord(words[i + 1]); };
        if (word == "--") {
            // No operands follow the end of the options either.
            if (i + 1 < words.size()) {
                return fail("unexpected argument '" + words[i + 1] + "'");
            }
        } else if (word == "--help" || word == "-h") {
            // Reading goes on after this, so "--help --bogus" still ends in an error.
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "--trace") {
            options.trace = true;
        } else if (word == "--autostart") {
            options.autostart = true;
        } else if (word == kDataDir) {
            // A folder whose name starts with a dash is given as --data-dir=-x.
            if (!hasValue() || words[i + 1].empty()) {
                return fail("option '--data-dir' needs a folder");
            }
            // Stepping i here keeps the loop from reading the folder again as an argument of its
            // own. A repeated option replaces the earlier folder.
            options.dataDir = words[++i];
            if (const std::string problem = DataFolderNameProblem(words[i]); !problem.empty()) {
                return fail("option '--data-dir': the folder name " + problem);
            }
        } else if (StartsWith(word, std::string(kDataDir) + "=")) {
            // The 1 skips the "=": "--data-dir=-x" is cut after 11 characters and leaves "-x",
            // which the two-word form would refuse as an option.
            const std::string_view folder = word.substr(kDataDir.size() + 1);
            if (folder.empty()) {
                return fail("option '--data-dir' needs a folder");
            }
            if (const std::string problem = DataFolderNameProblem(folder); !problem.empty()) {
                return fail("option '--data-dir': the folder name " + problem);
            }
            options.dataDir = std::string(folder);
        } else if (word == kSimulate || StartsWith(word, std::string(kSimulate) + "=")) {
            // The next word is never taken as the value: "--simulate battery=5" parses an empty
            // text here, and "battery=5" is then refused as an unexpected argument.
            const std::string_view text =
                word == kSimulate ? std::string_view{} : word.substr(kSimulate.size() + 1);
            std::string bad;
            options.simulate = hid::ParseSimulateOptions(text, &bad);
            if (!options.simulate) {
                return fail("bad --simulate option: " + bad);
            }
        } else if (StartsWith(word, "--")) {
            // Has to stay below the program's own options, since it catches whatever else starts
            // with two dashes, "--platform" included.
            return fail("unknown option '" + std::string(word) + "'");
        } else if (Holds(kQtOptionsWithValue, word)) {
            // In "-platform --trace" the value counts as missing, so --trace is not swallowed. An
            // empty next word passes here, unlike with --data-dir.
            if (!hasValue()) {
                return fail("option '" + std::string(word) + "' needs a value");
            }
            ++i; // Qt reads both words itself
        } else if (Holds(kQtFlags, word) ||
                   (word.find('=') != std::string_view::npos &&
                    Holds(kQtOptionsWithEquals, word.substr(0, word.find('='))))) {
            // Qt's; it reads the word itself
        } else if (IsOptionWord(word)) {
            // "-platform=xcb" ends here, as that name is not in the "=" table. So does a bare
            // "-qmljsdebugger": the test for "=" comes before the lookup, because without one
            // substr would return the whole word and match.
            return fail("unknown option '" + std::string(word) + "'");
        } else {
            // An empty word and a lone "-" end here too.
            return fail("unexpected argument '" + std::string(word) + "'");
        }
    }
    return result;
}

// This text is kept by hand apart from the parser, so a new or renamed option has to be changed in
// both.
const char* AppUsage() {
    return "Usage: gaming-mouse [OPTION]... [QT-OPTION]...\n"
           "The settings window of the gaming mouse, with a tray icon.\n"
           "\n"
           "Options:\n"
           "  --data-dir DIR        the data folder (default $GAMING_MOUSE_DATA_DIR, else\n"
           "                        $XDG_CONFIG_HOME/GamingMouseData20230515A)\n"
           "  --simulate[=OPTIONS]  an emulated mouse instead of the real one; OPTIONS,\n"
           "                        comma-separated: products=primary|secondary|both,\n"
           "                        sensor=CODE, battery=N, charge=0|1|2, presence=0|1,\n"
           "                        access=granted|denied, refuse=reset|apply\n"
           "  --trace               print every report on stderr: '>' sent, '<' read,\n"
           "                        'i' input, then the bytes that moved in\n"
           "                        hexadecimal; '!' and the reason after a report\n"
           "                        that failed or moved short\n"
           "  --autostart           started at login or for a mouse just plugged in: end\n"
           "                        quietly when no mouse is there\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Qt's own options are taken too: -platform NAME, -display DISPLAY,\n"
           "-style NAME, -reverse and the others Qt documents.\n"
           "\n"
           "Exit status: 0 ended normally or handed over to the copy already running,\n"
           "1 the window could not start or a copy runs with another data folder,\n"
           "2 a usage error.\n";
}

// GM_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
const char* AppVersion() {
    return "gaming-mouse " GM_VERSION "\n"
           "Copyright (C) 2026 Gaming Mouse developers\n"
           "License: MIT <https://opensource.org/license/mit>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace gm
