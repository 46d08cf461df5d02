// The command line of gaming-mouse-ctl as a user meets it: --help and
// --version, and the one-line report of each kind of usage error.

#include "../settings/SettingsTestSupport.h"
#include "CliRun.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace gm {
namespace {

constexpr const char* kTryHelp = "Try 'gaming-mouse-ctl --help' for more information.";

class CommandLineTest : public test::TempFolderTest {
protected:
    test::CliResult Run(const std::vector<std::string>& args) {
        return test::RunCli(args, m_folder);
    }
};

TEST_F(CommandLineTest, UsageErrorsAreOneLineAndAPointerToHelp) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string firstLine; // of stderr, after "gaming-mouse-ctl: "
    };
    const Case cases[] = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"settings"}, 2, "settings needs init or show"},
        {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"-x", "settings", "show"}, 2, "unknown option '-x'"},
        {{"settings", "show", "--colour"}, 2, "unknown option '--colour'"},
        {{"settings", "show", "--colour=red"}, 2, "unknown option '--colour=red'"},
        // --json only where a command prints JSON.
        {{"settings", "init", "--json"}, 2, "option '--json': 'settings init' has no JSON output"},
        {{"--json", "profile", "check", "f"},
         2,
         "option '--json': 'profile check' has no JSON output"},
        {{"macro", "rewrite", "a", "b", "--json"},
         2,
         "option '--json': 'macro rewrite' has no JSON output"},
        {{"apply", "--json", "--simulate"}, 2, "option '--json': 'apply' has no JSON output"},
        // An option's value is missing when the next word is another option.
        {{"--data-dir"}, 2, "option '--data-dir' needs a folder"},
        {{"settings", "show", "--data-dir", "--json"}, 2, "option '--data-dir' needs a folder"},
        {{"--data-dir=", "settings", "show"}, 2, "option '--data-dir' needs a folder"},
        // config.ini could not store the folder's name: every start would find it damaged.
        {{"--data-dir", "/tmp/a\nb", "settings", "init"},
         2,
         "option '--data-dir': the folder name holds a control character (\\x0A), which "
         "config.ini cannot store"},
        {{"macro", "events", "f", "--index", "--trace"}, 2, "--index needs a macro index"},
        {{"apply", "--profile", "--simulate"}, 2, "--profile needs a number 0..4"},
        // After "--" a word starting with a dash is a file name.
        {{"profile", "check", "--", "-x.psf"}, 1, "cannot read -x.psf: No such file or directory"},
        // Commands with JSON output take --json and go on to their own work.
        {{"profile", "dump", "--json", "none.psf"},
         1,
         "cannot read none.psf: No such file or directory"},
        {{"macro", "events", "--json", "none.mlf", "--index", "1"},
         1,
         "cannot read none.mlf: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& arg : c.args) {
            joined += arg + " ";
        }
        SCOPED_TRACE(joined);
        const test::CliResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(test::FirstLine(result.err), "gaming-mouse-ctl: " + c.firstLine);
        EXPECT_EQ(result.out, "");
        if (c.exitCode == 2) {
            // Not the whole help: just where to find it.
            EXPECT_EQ(result.err, "gaming-mouse-ctl: " + c.firstLine + "\n" + kTryHelp + "\n");
        }
    }
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
    const test::CliResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(test::FirstLine(version.out), "gaming-mouse-ctl " GM_VERSION);
    EXPECT_EQ(version.err, "");
    // Anywhere on the line, and before any check of the rest.
    EXPECT_EQ(Run({"settings", "init", "--json", "--version"}).exitCode, 0);

    const test::CliResult help = Run({"profile", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    std::istringstream lines(help.out);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    for (const char* option : {"--data-dir DIR", "--json", "--simulate[=OPTIONS]", "--trace",
                               "--help", "--version", "--profile N", "--index N", "--yes"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

// The README documents the emulated mouse's options; the help must name each.
TEST_F(CommandLineTest, HelpNamesEverySimulateOptionTheReadmeNames) {
    std::ifstream readme(GM_FIXTURE_DIR "/../../README.md");
    ASSERT_TRUE(readme) << "README.md";
    std::stringstream text;
    text << readme.rdbuf();
    const std::string readmeText = text.str();
    const std::regex option("`([a-z]+)=[^`]*`");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(readmeText.begin(), readmeText.end(), option);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str() + "=");
    }
    ASSERT_GE(names.size(), 6u); // products, sensor, battery, charge, presence, access

    const std::string help = Run({"--help"}).out;
    for (const std::string& name : names) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
}

} // namespace
} // namespace gm
