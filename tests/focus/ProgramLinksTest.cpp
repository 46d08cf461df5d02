/*
 * Checks how a running process is recognised and tied to a profile. A process is reduced to its
 * executable path and its arguments, read from a /proc-like tree, while the links come from the
 * program slots of the profile records. CollectLinks gathers those slots and MatchProfile compares
 * them with the process, giving a profile index or -1. LinkProgram and UnlinkProgram edit the same
 * slots and turn down bad or duplicate requests. Tests that need records build their own defaults,
 * so no link carries over.
 */
#include "focus/ProgramLinks.h"

#include "base/TextConvert.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>

namespace gm::focus {
namespace {

using namespace std::string_literals;

std::array<ProfileRecord, ProfileSlotCount> Profiles() {
    std::array<ProfileRecord, ProfileSlotCount> profiles;
    for (std::size_t p = 0; p < ProfileSlotCount; ++p) {
        ResetProfileToDefaults(profiles[p], static_cast<int>(p), 0x3395);
    }
    return profiles;
}

// Writes the slot directly, past the checks of LinkProgram, so a test can plant values that call
// would refuse, such as an empty name. The profile index is not range-checked here.
void Set(std::array<ProfileRecord, ProfileSlotCount>& profiles, int profile, std::size_t slot,
         std::string_view program) {
    profiles[static_cast<std::size_t>(profile)].ProfileSettingPairs[ProgramSlotPair(slot)].value =
        FromUtf8(program);
}

TEST(ProcessIdentityTest, CommandLineAndExecutableLinkParse) {
    // The s suffix keeps the embedded NULs; a plain literal would end after "/usr/bin/foo". Two
    // NULs in a row give an empty argument, while the closing NUL adds none.
    EXPECT_EQ(SplitCommandLine("/usr/bin/foo\0-x\0\0last\0"s),
              (std::vector<std::string>{"/usr/bin/foo", "-x", "", "last"}));
    // A program that rewrote its title keeps one argument.
    EXPECT_EQ(SplitCommandLine("game: level 3 loading"),
              (std::vector<std::string>{"game: level 3 loading"}));
    EXPECT_TRUE(SplitCommandLine("").empty());
    // Linux appends " (deleted)" to the exe link once the file is unlinked or replaced. Cutting it
    // lets a program updated while running still match its link.
    EXPECT_EQ(ExecutableFromLink("/opt/g/game (deleted)"), "/opt/g/game");
    EXPECT_EQ(ExecutableFromLink("/opt/g/game"), "/opt/g/game");
}

TEST(ProcessIdentityTest, WindowsProgramNameFromWineAndProtonCommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    // The name comes from the first argument, or from the one after a Wine loader. It starts after
    // the last slash, backslash or colon, so "C:game.exe" gives "game.exe", and it keeps its case.
    // A bare ".exe" has nothing before the extension and gives no name.
    const Case cases[] = {
        {{"Z:\\home\\ann\\Games\\Game.exe", "-windowed"}, "Game.exe"},
        {{"C:\\\\Games\\\\game.exe"}, "game.exe"},
        {{"C:game.exe"}, "game.exe"},
        {{"/usr/bin/wine64", "C:\\Games\\game.exe"}, "game.exe"},
        {{"wine", "setup.EXE"}, "setup.EXE"},
        {{"/usr/bin/wine64-preloader", "/home/ann/game.exe"}, "game.exe"},
        // Not Windows programs: a Linux program given an .exe file to open,
        // a loader with nothing to run.
        {{"/usr/bin/gedit", "notes.exe"}, ""},
        {{"/usr/bin/wine"}, ""},
        {{}, ""},
        {{".exe"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsProgramName(c.args), c.name) << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(ProcessIdentityTest, ReadsProcFilesAndToleratesAGoneProcess) {
    const auto root = std::filesystem::path(::testing::TempDir()) / "focus-proc";
    // Leftovers of an earlier run must go first: create_symlink throws when the name already
    // exists.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "42");
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read back.
    std::ofstream(root / "42" / "cmdline", std::ios::binary) << "C:\\g\\game.exe\0-x\0"s;
    std::filesystem::create_symlink("/opt/wine/bin/wine64-preloader", root / "42" / "exe");
    const auto identity = ReadProcessIdentity(42, root);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->exe, "/opt/wine/bin/wine64-preloader");
    EXPECT_EQ(identity->args, (std::vector<std::string>{"C:\\g\\game.exe", "-x"}));
    // No directory 43 exists and 0 is no process; both give an empty result instead of an
    // exception.
    EXPECT_FALSE(ReadProcessIdentity(43, root));
    EXPECT_FALSE(ReadProcessIdentity(0, root));
    // The real thing: this test's own process.
    const auto self = ReadProcessIdentity(static_cast<int>(::getpid()));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->exe, std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(ProgramLinksTest, MatchingRules) {
    auto profiles = Profiles();
    Set(profiles, 1, 0, "/opt/games/quake/quake");
    Set(profiles, 1, 2, "Game.EXE");
    Set(profiles, 2, 1, "supertux2");
    // Stored with its folder but matched by file name alone: "c:\other.exe" and "D:\x\Other.exe"
    // both find profile 3 below.
    Set(profiles, 3, 0, "C:\\Games\\Other.exe");
    Set(profiles, 4, 0, "/usr/bin/supertux2"); // a path wins over profile 2's name
    const auto links = CollectLinks(profiles, false);

    struct Case {
        const char* what;
        ProcessIdentity process;
        int profile;
    };
    // "/usr/bin/supertux2" fits the bare name in profile 2 and the path in profile 4. The path
    // wins although its profile comes later, so the outcome does not depend on profile order.
    // Windows names ignore case, so "GAME.exe" finds "Game.EXE"; Linux names do not.
    const Case cases[] = {
        {"absolute path", {"/opt/games/quake/quake", {"quake"}}, 1},
        {"same name elsewhere is not the linked path", {"/usr/games/quake", {"quake"}}, -1},
        {"replaced while running", {"/opt/games/quake/quake", {}}, 1},
        {"bare name, path wins", {"/usr/bin/supertux2", {"supertux2"}}, 4},
        {"bare name", {"/usr/local/bin/supertux2", {"supertux2"}}, 2},
        {"bare name is case-sensitive for Linux programs", {"/usr/bin/SuperTux2", {}}, -1},
        {"Wine, Z: path", {"/usr/bin/wine64-preloader", {"Z:\\x\\game.exe"}}, 1},
        {"Proton, C: path", {"/p/files/bin/wine64-preloader", {"C:\\\\G\\\\GAME.exe"}}, 1},
        {"loader and program", {"/usr/bin/wine", {"wine", "c:\\other.exe"}}, 3},
        {"Windows path stored as its name", {"/usr/bin/wine", {"D:\\x\\Other.exe"}}, 3},
        {"unknown exe, no Windows name", {"", {"foo"}}, -1},
        {"nothing", {}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchProfile(links, c.process), c.profile) << c.what;
    }
}

TEST(ProgramLinksTest, EmptyAndMeaninglessFieldsLinkNothing) {
    auto profiles = Profiles();
    // An empty field, a path ending in a slash and a relative path with a folder: none of them can
    // name a program, so none may become a link.
    Set(profiles, 0, 0, "");
    Set(profiles, 0, 1, "/opt/games/");
    Set(profiles, 0, 2, "bin/game");
    EXPECT_TRUE(CollectLinks(profiles, false).empty());
    // No match has to be -1, since 0 is a valid profile index.
    EXPECT_EQ(MatchProfile({}, {"/opt/games/game", {"game"}}), -1);
}

TEST(ProgramLinksTest, AbsolutePathFollowsASymbolicLink) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "focus-link";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "real-game") << "x";
    std::filesystem::create_symlink(dir / "real-game", dir / "game");
    auto profiles = Profiles();
    Set(profiles, 2, 0, (dir / "game").string());
    // The link is stored under the symbolic link's name, but the kernel reports a process under
    // the resolved file. Only this test passes true, and the two names have to meet for profile 2
    // to be found.
    const auto links = CollectLinks(profiles, true);
    EXPECT_EQ(MatchProfile(links, {(dir / "real-game").string(), {}}), 2);
}

TEST(ProgramLinksTest, AProgramLinkedToTwoProfilesIsRefusedNamingTheOther) {
    auto profiles = Profiles();
    ASSERT_TRUE(LinkProgram(profiles, 1, "game.exe", std::nullopt));
    // The same program in another spelling is the same program.
    for (const char* again : {"game.exe", "GAME.EXE", "Z:\\x\\Game.exe"}) {
        const LinkResult refused = LinkProgram(profiles, 3, again, std::nullopt);
        EXPECT_EQ(refused.refusal, LinkRefusal::LinkedElsewhere) << again;
        EXPECT_EQ(refused.otherProfile, 1);
        // The profile number in the text is the zero-based index as it stands; the name is
        // supplied by the caller.
        EXPECT_EQ(LinkRefusalText(refused, "Shooter"),
                  "the program is already linked to profile 1 \"Shooter\"");
    }
    // Three refusals later the target slot is still empty: a refused link writes nothing.
    EXPECT_EQ(LinkedProgram(profiles[3], 0), "");
    // The dots are resolved before comparing: "/opt/a/../b/game" is "/opt/b/game", so the next
    // call is refused even with a free slot named.
    ASSERT_TRUE(LinkProgram(profiles, 3, "/opt/a/../b/game", std::nullopt));
    EXPECT_EQ(LinkProgram(profiles, 4, "/opt/b/game", 2).otherProfile, 3);
    // Its own profile may take it again (into the slot that holds it).
    const LinkResult again = LinkProgram(profiles, 1, "game.exe", std::nullopt);
    ASSERT_TRUE(again);
    // Slots 1 and 2 are free, yet slot 0 comes back: linking again reuses the slot and makes no
    // second copy.
    EXPECT_EQ(again.slot, 0u);
}

TEST(ProgramLinksTest, OnlyShownProfilesTakeOrHoldLinks) {
    auto profiles = Profiles();
    Set(profiles, 4, 0, "game.exe"); // left in a deleted profile
    const std::vector<int> shown{0, 1, 2};
    // Without a list of shown profiles every profile counts, so the leftover in 4 blocks the link;
    // with the list it is ignored.
    EXPECT_EQ(LinkProgram(profiles, 1, "game.exe", std::nullopt).otherProfile, 4);
    const LinkResult linked = LinkProgram(profiles, 1, "game.exe", std::nullopt, &shown);
    EXPECT_TRUE(linked) << LinkRefusalText(linked, "");
    // Profile 3 exists but is not in the list, which is a different refusal from an index out of
    // range.
    EXPECT_EQ(LinkProgram(profiles, 3, "other", std::nullopt, &shown).refusal,
              LinkRefusal::HiddenProfile);
    EXPECT_EQ(LinkProgram(profiles, 2, "GAME.EXE", std::nullopt, &shown).otherProfile, 1);
}

TEST(ProgramLinksTest, LinkFillsFreeSlotsAndUnlinkEmpties) {
    auto profiles = Profiles();
    EXPECT_EQ(LinkProgram(profiles, 2, "a", std::nullopt).slot, 0u);
    EXPECT_EQ(LinkProgram(profiles, 2, "c", 2).slot, 2u);
    // The lowest free slot is taken: 0 and 2 are in use, so "b" lands in the gap at 1.
    EXPECT_EQ(LinkProgram(profiles, 2, "b", std::nullopt).slot, 1u);
    // With all three slots full, asking for any free one is refused in the same way as naming slot
    // 3, which does not exist.
    EXPECT_EQ(LinkProgram(profiles, 2, "d", std::nullopt).refusal, LinkRefusal::NoSuchSlot);
    EXPECT_EQ(LinkProgram(profiles, 2, "d", 3).refusal, LinkRefusal::NoSuchSlot);
    EXPECT_EQ(LinkProgram(profiles, 5, "d", 0).refusal, LinkRefusal::NoSuchProfile);
    // This call and the next aim at slot 0, which holds "a"; the check after the unlink shows that
    // neither overwrote it.
    EXPECT_EQ(LinkProgram(profiles, 2, "", 0).refusal, LinkRefusal::NotAProgram);
    EXPECT_EQ(LinkProgram(profiles, 2, "a\nb", 0).refusal, LinkRefusal::LineBreak);
    EXPECT_EQ(LinkedProgram(profiles[2], 1), "b");

    ASSERT_TRUE(UnlinkProgram(profiles, 2, 1));
    EXPECT_EQ(LinkedProgram(profiles[2], 1), "");
    EXPECT_EQ(LinkedProgram(profiles[2], 0), "a");
    // No slot given means every slot of the profile.
    ASSERT_TRUE(UnlinkProgram(profiles, 2, std::nullopt));
    EXPECT_TRUE(CollectLinks(profiles, false).empty());
    EXPECT_FALSE(UnlinkProgram(profiles, 2, 3));
    EXPECT_FALSE(UnlinkProgram(profiles, -1, std::nullopt));
}

} // namespace
} // namespace gm::focus
