#include "cli/MacroCommands.h"

#include "MacroTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace gm::cli {
namespace {

struct CommandRun {
    int exitCode;
    std::string out;
};

CommandRun RunMacro(std::vector<std::string> words, bool json = false) {
    std::ostringstream out, err;
    CliContext context{"macro", ArgList(std::move(words)), {}, json, out, err, nullptr};
    const int exitCode = RunMacroCommand(context);
    return {exitCode, out.str()};
}

TEST(MacroCommands, EventsOfAMacroByIndex) {
    const std::string example = test::FixturePath("example.mlf").string();
    const CommandRun found = RunMacro({"events", example, "--index", "1"});
    EXPECT_EQ(found.exitCode, kExitOk);
    // R press with the 50 ms pause after it, then R release.
    EXPECT_EQ(found.out, "30 32 15\nB0 00 15\ncommand action count: 2\n");
    EXPECT_EQ(RunMacro({"events", example, "--index", "2"}).exitCode, kExitFailed);
    EXPECT_EQ(RunMacro({"events", example}).exitCode, kExitUsage);
}

TEST(MacroCommands, RewriteRepairsAndDumpReportsDamage) {
    test::ScratchFolder folder("cli");
    const auto out = (folder / "out.mlf").string();
    const CommandRun rewrite =
        RunMacro({"rewrite", test::FixturePath("shuffled.mlf").string(), out});
    EXPECT_EQ(rewrite.exitCode, kExitOk);
    EXPECT_EQ(rewrite.out, "kept 2 records\n");
    EXPECT_EQ(ReadFileBytes(out), test::FixtureBytes("example.mlf"));

    const CommandRun damaged = RunMacro({"dump", test::FixturePath("short-actions.mlf").string()});
    EXPECT_EQ(damaged.exitCode, kExitFailed);
    EXPECT_NE(damaged.out.find("stopped at a damaged record"), std::string::npos);
    EXPECT_NE(damaged.out.find("    50ms\n"), std::string::npos);
}

} // namespace
} // namespace gm::cli
