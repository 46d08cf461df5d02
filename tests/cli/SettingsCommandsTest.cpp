/*
 * Checks the settings and profile commands, which work on files and need no mouse. Most tests fill
 * an empty data folder with "settings init", then run further commands and compare exit codes,
 * output and the bytes on disk. Where the folder must stay as it was, its config files are read
 * into a map from name to contents before and after, so an added, lost or altered file shows up as
 * a difference.
 */
#include "../settings/SettingsTestSupport.h"
#include "CliRun.h"
#include "settings/ProfileFile.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace gm {
namespace {

namespace fs = std::filesystem;

class SettingsCommandsTest : public test::TempFolderTest {
protected:
    // Adds a valid --data-dir to the command line. Tests that need the option absent or broken
    // call test::RunCli themselves.
    test::CliResult Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(Data().string());
        return test::RunCli(args, m_folder);
    }
    fs::path Data() const { return m_folder / "data"; }
    // Profile(3) is config/default3.psf in the data folder, the file behind slot 3.
    fs::path Profile(int i) const {
        return Data() / "config" / ("default" + std::to_string(i) + ".psf");
    }
};

TEST_F(SettingsCommandsTest, InitCreatesTheDataFolderAndASecondInitChangesNothing) {
    const auto first = Run({"settings", "init"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("config.ini: created with defaults"), std::string::npos);
    for (const char* name : {"config.ini", "default0.psf", "default4.psf", "Lan.txt", "Lan_EN.txt",
                             "LanSetting.ini"}) {
        EXPECT_TRUE(fs::exists(Data() / "config" / name)) << name;
    }

    // The map sorts by file name, so the order in which the directory lists its entries has no
    // effect on the comparison.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(Data() / "config")) {
        before[entry.path().filename().string()] = test::FileBytes(entry.path());
    }
    const auto second = Run({"settings", "init"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("config.ini: read"), std::string::npos);
    EXPECT_NE(second.out.find("profile 4 (" + Profile(4).string() + "): read"), std::string::npos);
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(Data() / "config")) {
        after[entry.path().filename().string()] = test::FileBytes(entry.path());
    }
    EXPECT_EQ(after, before);
}

TEST_F(SettingsCommandsTest, InitNamesEveryDamagedFileItKeptAsBad) {
    ASSERT_EQ(Run({"settings", "init"}).exitCode, 0);
    const fs::path config = Data() / "config";
    for (const char* name : {"default2.psf", "MacroLibraryFile.mlf"}) {
        // Both files are replaced by plain text that fits neither format, while config.ini stays
        // intact, so one run has to tell good files from damaged ones.
        ASSERT_TRUE(WriteFileAtomically(config / name, "damaged"));
    }
    const auto result = Run({"settings", "init"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The line break is part of the expected text: it proves that nothing follows "read" for the
    // undamaged file.
    EXPECT_NE(result.out.find("config.ini: read\n"), std::string::npos);
    EXPECT_NE(result.out.find("profile 2 (" + Profile(2).string() +
                              "): damaged (it is UTF-8 text), kept as .bad, defaults written\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("MacroLibraryFile.mlf: damaged, kept as MacroLibraryFile.mlf.bad"),
              std::string::npos)
        << result.out;
    // The .bad files must hold the damaged bytes unchanged, so the user can still get at them
    // after the defaults were written.
    for (const char* name : {"default2.psf.bad", "MacroLibraryFile.mlf.bad"}) {
        EXPECT_EQ(test::FileBytes(config / name), "damaged") << name;
    }
}

// Code 2 stands for a command line that cannot be understood, such as an unknown option or a
// missing argument. Code 1 stands for one that is understood but cannot be carried out, such as an
// unreadable file or slot 5 where 0..4 exist.
TEST_F(SettingsCommandsTest, ExitCodesFollowTheKindOfProblem) {
    ASSERT_TRUE(WriteFileAtomically(m_folder / "bad.psf", "nonsense"));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* stderrHolds;
    };
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"settings"}, 2, "--help"},
        {{"settings", "show", "--colour"}, 2, "unknown option '--colour'"},
        {{"profile", "dump"}, 2, "missing arguments"},
        {{"profile", "check", (m_folder / "none.psf").string()}, 1, "cannot read"},
        {{"profile", "check", (m_folder / "bad.psf").string()}, 1, "line 1"},
        {{"profile", "import", "5", (m_folder / "bad.psf").string()}, 1, "0..4"},
        {{"profile", "import", "1", (m_folder / "bad.psf").string()}, 1, "not a profile file"},
        {{"profile", "export", "1", (m_folder / "no" / "x.psf").string()}, 1, "x.psf"},
    };
    for (const auto& c : cases) {
        // The first case has no arguments, so reading args[0] without this test would be
        // undefined.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        const auto result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.stderrHolds), std::string::npos) << result.err;
        // A failed command must leave stdout empty, so that a script reading it does not take an
        // error for a result.
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // Run would append a further "--data-dir" and a path, and the option would no longer lack its
    // value; hence the direct call.
    const auto missingDir = test::RunCli({"settings", "show", "--data-dir"}, m_folder);
    EXPECT_EQ(missingDir.exitCode, 2);

    const auto help = test::RunCli({"--help"}, m_folder);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"settings init", "settings show", "profile dump", "profile check",
                                "profile export", "profile import"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
}

TEST_F(SettingsCommandsTest, ShowListsTheProfilesInTextAndJson) {
    ASSERT_EQ(Run({"settings", "init"}).exitCode, 0);
    const auto text = Run({"settings", "show"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("shown profiles: 0 1 2"), std::string::npos);
    EXPECT_NE(text.out.find("DPI levels: 1:800 2:1600 3:2400"), std::string::npos);
    EXPECT_NE(text.out.find("active level: 3 (2400 DPI)"), std::string::npos);
    EXPECT_NE(text.out.find("report rate: 1000 Hz"), std::string::npos);
    EXPECT_NE(text.out.find("[10 08 00]"), std::string::npos);

    const auto json = Run({"settings", "show", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    // The last two characters are the closing brace and one line break, so nothing is printed
    // after the JSON object.
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    // The text form names the three shown profiles, 0 to 2, while showList in the JSON has five
    // entries.
    EXPECT_NE(json.out.find(R"("showList":[0,1,2,3,4])"), std::string::npos);
    EXPECT_NE(json.out.find(R"({"level":1,"step":15,"dpi":800,"enabled":true)"), std::string::npos);
    EXPECT_NE(json.out.find(R"("code":"10 01 00")"), std::string::npos);
}

TEST_F(SettingsCommandsTest, ExportAndImportMoveAProfileBetweenSlots) {
    ASSERT_EQ(Run({"settings", "init"}).exitCode, 0);
    ProfileRecord record;
    ASSERT_TRUE(ReadProfileFile(record, Profile(1)));
    // The new name makes slot 1 differ from the defaults. Otherwise slot 3 could equal slot 1
    // before the import, and the comparison below would prove nothing.
    record.ProfileSettingPairs[kPairProfileName].value = u"Travel";
    ASSERT_TRUE(WriteProfileFile(record, Profile(1)));

    const fs::path file = m_folder / "travel.psf";
    ASSERT_EQ(Run({"profile", "export", "1", file.string()}).exitCode, 0);
    // Export and import are both compared byte for byte, so a profile must survive the round trip
    // without any change to its file.
    EXPECT_EQ(test::FileBytes(file), test::FileBytes(Profile(1)));
    const auto imported = Run({"profile", "import", "3", file.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(test::FileBytes(Profile(3)), test::FileBytes(Profile(1)));

    const auto dump = Run({"profile", "dump", Profile(3).string()});
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_NE(dump.out.find("ProfileName = Travel"), std::string::npos);
    const auto dumpJson = Run({"profile", "dump", Profile(3).string(), "--json"});
    EXPECT_NE(dumpJson.out.find(R"("name":"Travel")"), std::string::npos);
}

// Files from strangers: refused with the reason, and the data folder keeps
// every byte. A pipe must not block and a device must not be read.
TEST_F(SettingsCommandsTest, StrangeInputsAreRefusedAndTheFolderIsUnchanged) {
    ASSERT_EQ(Run({"settings", "init"}).exitCode, 0);
    const fs::path fifo = m_folder / "pipe.psf";
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string valid = test::FileBytes(Profile(1));
    const fs::path big = m_folder / "big.psf";
    // The file begins with a valid profile and exceeds the limit by that profile's length, so its
    // size is the first thing wrong with it.
    ASSERT_TRUE(WriteFileAtomically(big, valid + std::string(kProfileFileLimit, 'x')));
    ProfileRecord record;
    ASSERT_TRUE(ReadProfileFile(record, Profile(1)));
    const fs::path longName = m_folder / "long.psf";
    // One character over the limit gives the 256 named in the expected message, so the limit is
    // 255. WriteProfileFile accepts the long name; the refusal has to come from the import.
    record.ProfileSettingPairs[kPairProfileName].value.assign(kProfileNameLimit + 1, u'n');
    ASSERT_TRUE(WriteProfileFile(record, longName));
    const fs::path justRight = m_folder / "right.psf";
    record.ProfileSettingPairs[kPairProfileName].value.assign(kProfileNameLimit, u'n');
    ASSERT_TRUE(WriteProfileFile(record, justRight));

    const auto snapshot = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Data() / "config")) {
            files[entry.path().filename().string()] = test::FileBytes(entry.path());
        }
        return files;
    };
    const auto before = snapshot();
    struct Case {
        std::vector<std::string> args;
        const char* stderrHolds;
    } const cases[] = {
        {{"profile", "check", "/dev/zero"}, "/dev/zero: is a character device, not a regular file"},
        {{"profile", "import", "1", "/dev/zero"}, "is a character device, not a regular file"},
        {{"profile", "check", fifo.string()}, "pipe.psf: is a pipe, not a regular file"},
        {{"profile", "import", "1", fifo.string()}, "is a pipe, not a regular file"},
        {{"profile", "check", big.string()}, "too large"},
        {{"profile", "import", "1", big.string()}, "too large"},
        {{"profile", "import", "1", longName.string()}, "the profile name is 256 characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const auto result = Run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.stderrHolds), std::string::npos) << result.err;
        // Comparing after each case, not once at the end, ties a changed file to the input that
        // caused it.
        EXPECT_EQ(snapshot(), before);
    }
    // A name of exactly 255 characters is accepted. This import comes last because it may change
    // slot 1, which would spoil the comparisons above.
    const auto accepted = Run({"profile", "import", "1", justRight.string()});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
}

} // namespace
} // namespace gm
