/*
 * Runs the macro subcommands inside the test process and compares exit code, standard output and
 * error text with exact expectations. The words of a command line go through RunMacro, which hands
 * them to RunMacroCommand with string streams in place of the terminal and returns what was
 * written as a CommandRun. Inputs are either stored fixtures or variants derived from example.mlf
 * and written to a scratch folder. The rewrite cases also look at the files afterwards, because a
 * correct exit code alone would not show that an input or a link target was left alone.
 */
#include "cli/MacroCommands.h"

#include "MacroTestSupport.h"
#include "macro/MacroLibraryFile.h"

#include <gtest/gtest.h>
#include <sstream>

namespace gm::cli {
namespace {

// The two streams are kept apart so that a test can tell a partial result on standard output from
// the reason for the failure on the error stream.
struct CommandRun {
    int exitCode;
    std::string out;
    std::string err;
};

// The context is built on the local streams, so their text is copied into the result only after
// the command has returned. The words start with the subcommand, since "macro" itself is given
// separately.
CommandRun RunMacro(std::vector<std::string> words, bool json = false) {
    std::ostringstream out, err;
    CliContext context{"macro", ArgList(std::move(words)), {}, json, out, err, nullptr, {}};
    const int exitCode = RunMacroCommand(context);
    return {exitCode, out.str(), err.str()};
}

// The pause is folded into the event before it: 50 ms is 0x32, the second byte of the press, so
// three recorded steps give two lines and a count of 2. An index that no macro has is a failed
// command, while a missing --index is a usage error.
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
    // The comparison is byte for byte, so the rewrite must restore the order of the records as
    // well as their contents.
    EXPECT_EQ(ReadFileBytes(out), test::FixtureBytes("example.mlf"));

    // A dump of a damaged file still prints what was read before the damage, here including the
    // 50ms pause, but it exits as failed and repeats the reason on the error stream for callers
    // that ignore the output.
    const CommandRun damaged = RunMacro({"dump", test::FixturePath("short-actions.mlf").string()});
    EXPECT_EQ(damaged.exitCode, kExitFailed);
    EXPECT_NE(damaged.out.find("stopped at a damaged record"), std::string::npos);
    EXPECT_NE(damaged.out.find("    50ms\n"), std::string::npos);
    EXPECT_EQ(damaged.err, "gaming-mouse-ctl: " + test::FixturePath("short-actions.mlf").string() +
                               ": the read stopped at a damaged record (records read before "
                               "it: 2)\n");
}

// A file of another form than the program writes is named by its form in
// the one line that tells why the command failed.
TEST(MacroCommands, DumpAndEventsOfAForeignFileNameItsForm) {
    test::ScratchFolder folder("foreign");
    const std::string example = test::FixtureBytes("example.mlf");
    std::string utf8;
    // Starting at 2 skips the byte order mark, and taking the low byte of each little-endian unit
    // gives UTF-8. This holds only while the fixture is pure ASCII, where the high byte is zero.
    for (std::size_t i = 2; i < example.size(); i += 2) {
        utf8 += example[i];
    }
    const std::string path = (folder / "utf8.mlf").string();
    ASSERT_TRUE(WriteFileAtomically(path, utf8));
    const std::string form =
        path + ": it is UTF-8 text; macro files are UTF-16LE text with LF line ends";
    const CommandRun dump = RunMacro({"dump", path});
    EXPECT_EQ(dump.exitCode, kExitFailed);
    EXPECT_EQ(dump.err, "gaming-mouse-ctl: " + form + "\n");
    const CommandRun events = RunMacro({"events", path, "--index", "1"});
    EXPECT_EQ(events.exitCode, kExitFailed);
    // The events command puts the index it could not find first and the form of the file in
    // brackets after it, where dump gives the form alone.
    EXPECT_EQ(events.err, "gaming-mouse-ctl: no macro has index 1 (" + form + ")\n");
}

// What a rewrite may never do: write a library that lost records without
// being asked, replace its own input with less than it held, or follow a link.
TEST(MacroCommands, RewriteWritesOnlyWhatReadWholeOrWhatWasAskedFor) {
    test::ScratchFolder folder("rewrite");
    const std::string example = test::FixtureBytes("example.mlf");
    std::string utf8, utf16be, crlf;
    // One pass derives three foreign forms from the same text: the low bytes alone, each unit with
    // its bytes swapped, and each LF unit preceded by a CR unit. The marks are left out here and
    // added per case.
    for (std::size_t i = 2; i + 1 < example.size(); i += 2) {
        utf8 += example[i];
        utf16be += {example[i + 1], example[i]};
        if (example[i] == '\n') {
            // The explicit length 2 is needed because the second byte of the unit is a NUL, at
            // which a plain literal would end.
            crlf += std::string("\r\0", 2);
        }
        crlf += {example[i], example[i + 1]};
    }
    // Returning the path lets the case table create its input files inside its own initializer, so
    // all of them exist before the first case runs.
    const auto write = [&folder](const char* name, const std::string& bytes) {
        EXPECT_TRUE(WriteFileAtomically(folder / name, bytes));
        return (folder / name).string();
    };
    const std::string damaged = write("damaged.mlf", test::FixtureBytes("short-actions.mlf"));
    const std::string whole = write("whole.mlf", example);
    write("target.mlf", "someone else's");
    // The link points to a file with known foreign content, which is compared after each case to
    // show that nothing was written through the link.
    std::filesystem::create_symlink(folder / "target.mlf", folder / "link.mlf");
    const std::string out = (folder / "out.mlf").string();

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        // An empty text is found in any string, so the successful cases do not check the error
        // stream.
        const char* errHolds;
        // This concerns out.mlf only. The whole library rewritten in place succeeds and still has
        // false here, because its output is its own input.
        bool outWritten;
    } const cases[] = {
        {"damaged",
         {damaged, out},
         kExitFailed,
         "stopped at a damaged record (records read before it: 2); nothing written",
         false},
        {"damaged, asked for", {damaged, out, "--keep-partial"}, kExitOk, "", true},
        {"damaged, in place",
         {damaged, damaged, "--keep-partial"},
         kExitFailed,
         "not replaced",
         false},
        {"UTF-8",
         {write("utf8.mlf", utf8), out},
         kExitFailed,
         "it is UTF-8 text; macro files are UTF-16LE",
         false},
        {"UTF-8 with a mark",
         {write("bom.mlf", "\xEF\xBB\xBF" + utf8), out},
         kExitFailed,
         "it is UTF-8 text",
         false},
        {"UTF-16BE", {write("be.mlf", "\xFE\xFF" + utf16be), out}, kExitFailed, "UTF-16BE", false},
        {"CR LF", {write("crlf.mlf", "\xFF\xFE" + crlf), out}, kExitFailed, "CR LF", false},
        {"empty", {write("empty.mlf", ""), out}, kExitFailed, "it is empty", false},
        {"pipe", {"/dev/zero", out}, kExitFailed, "not a regular file", false},
        {"link as output",
         {whole, (folder / "link.mlf").string()},
         kExitFailed,
         "is a symbolic link, not a regular file",
         false},
        {"whole, in place", {whole, whole}, kExitOk, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with --keep-partial leaves an output behind, which would make the later refused
        // cases look as if they had written one.
        std::filesystem::remove(out);
        std::vector<std::string> words{"rewrite"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        const std::string inputBefore = ReadFileBytes(c.args[0]).value_or("");
        const CommandRun run = RunMacro(words);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.errHolds), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(out), c.outWritten);
        // This holds for the successful rewrite in place too, since a library that is already in
        // the program's form comes out with the same bytes.
        EXPECT_EQ(ReadFileBytes(c.args[0]).value_or(""), inputBefore);
        EXPECT_EQ(ReadFileBytes(folder / "target.mlf"), "someone else's");
    }

    // With "-" the library goes to standard output, which must then hold nothing else: a "kept"
    // line there would spoil the piped file.
    const CommandRun piped = RunMacro({"rewrite", whole, "-"});
    EXPECT_EQ(piped.exitCode, kExitOk);
    EXPECT_EQ(piped.out, example);
    EXPECT_EQ(RunMacro({"dump", whole, "--keep-partial"}).exitCode, kExitUsage);
}

// A terminal acts on these characters: the first name would set its window title, the second its
// text colour, and 0x9B starts a sequence just as ESC [ does. Printable letters outside ASCII must
// pass unchanged, so escaping all bytes above 0x7F would break the last case.
TEST(MacroCommands, ControlCharactersInNamesAreEscapedInTextOutput) {
    test::ScratchFolder folder("escape");
    struct Case {
        std::u16string name;
        const char* shown;
    } const cases[] = {
        {u"\x1B]0;title\x07", "\"\\x1B]0;title\\x07\""},
        {u"red\x1B[31m", "\"red\\x1B[31m\""},
        {u"c1\u009B2J", "\"c1\\x9B2J\""},
        {u"del\x7F", "\"del\\x7F\""},
        {u"Grüße", "\"Grüße\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        MacroLibraryTree tree;
        MacroSelection s;
        ASSERT_EQ(tree.CreateMacroItem(c.name, s), CreateItemResult::Created);
        const auto path = (folder / "names.mlf").string();
        ASSERT_TRUE(WriteMacroLibraryFile(path, tree, MacroItemLocation::None()));
        const CommandRun text = RunMacro({"dump", path});
        EXPECT_NE(text.out.find(c.shown), std::string::npos) << text.out;
        // Finding the escaped form is not enough, since the raw name could be printed elsewhere in
        // the same dump.
        EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
    }
}

} // namespace
} // namespace gm::cli
