/*
 * Runs the settings start-up on prepared data folders and checks the report, the store and the
 * files it leaves. Many tests let a first start create a good folder, change or damage something
 * in it, and then start another store there. A file that cannot be used is kept aside with .bad
 * added to its name and replaced by defaults, while the other files keep their content. A start
 * that finds nothing to do gives an empty report, which is how several tests show that the state
 * before it was complete.
 */
#include "../base/ImmutableFile.h"
#include "SettingsTestSupport.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsStore.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace gm {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class StartupTest : public test::TempFolderTest {
protected:
    fs::path Data() const { return m_folder / ""; }
    fs::path Config() const { return m_folder / "config"; }
    // The path a slot has by default. config.ini can name another file for a slot, and this helper
    // does not look there.
    fs::path ProfilePath(int i) const {
        return Config() / ("default" + std::to_string(i) + ".psf");
    }

    // A folder as the first run leaves it, with profile 1 renamed.
    void MakeExistingFolder() {
        SettingsStore first(Data());
        fs::create_directories(Config());
        // A failed ASSERT leaves only this helper, and the calling test runs on. When several
        // checks fail, look at the first one.
        ASSERT_TRUE(RunSettingsStartup(first).Ok());
        // The name and step 99 differ from the defaults, so a test can tell whether profile 1 was
        // kept or reset.
        first.Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Mine";
        first.Profiles[1].XYSetting[0] = 99;
        ASSERT_TRUE(WriteAllProfileFiles(first));
    }

    // Maps each file name in the config folder to its bytes. Comparing two snapshots therefore
    // also finds files that were added or removed, such as a .bad file.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Config())) {
            files[entry.path().filename().string()] = test::FileBytes(entry.path());
        }
        return files;
    }
};

TEST_F(StartupTest, FreshFolderGetsTheDefaultFilesAndASecondStartChangesNoByte) {
    fs::create_directories(Config());
    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    // The order matters too: config.ini comes first, then the profiles by number. The checks by
    // index below rely on it.
    EXPECT_EQ(
        test::Summary(report),
        (std::vector<std::string>{"config created", "profile0 created", "profile1 created",
                                  "profile2 created", "profile3 created", "profile4 created"}));
    EXPECT_EQ(report.entries[0].text, "config.ini: created with defaults");
    EXPECT_EQ(report.entries[1].text,
              "profile 0 (" + ProfilePath(0).string() + "): created with defaults");

    // config.ini holds the defaults for this folder; profile 0 is exactly the fixture.
    AppConfigTable expected;
    ResetAppConfigToDefaults(expected, Data());
    EXPECT_EQ(test::FileBytes(Config() / "config.ini"), SerializeAppConfig(expected));
    EXPECT_EQ(test::FileBytes(ProfilePath(0)), test::FixtureBytes("profile-default.psf"));
    // This compares with the serializer's own output, which would follow any change of format.
    // Only the fixture compared above holds the format fixed.
    for (int i = 0; i < 5; ++i) {
        ProfileRecord defaults;
        ResetProfileToDefaults(defaults, i, 0x3395);
        EXPECT_EQ(test::FileBytes(ProfilePath(i)), SerializeProfile(defaults)) << i;
    }
    EXPECT_EQ(GetCurrentProfile(store.AppConfig), 0);
    EXPECT_EQ(store.DpiTable.DpiStepCount, 520u);

    const auto before = Snapshot();
    SettingsStore again(Data());
    const StartupReport second = RunSettingsStartup(again);
    // The text after << is evaluated only when the check fails, so the index 0 is not used on an
    // empty list.
    EXPECT_TRUE(second.entries.empty()) << test::Summary(second)[0];
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(again.Profiles, store.Profiles);
    EXPECT_EQ(again.AppConfig, store.AppConfig);
}

TEST_F(StartupTest, AnotherSensorInTheConfigurationGivesEveryProfileItsDefaults) {
    MakeExistingFolder();
    SettingsStore edit(Data());
    RunSettingsStartup(edit);
    // The number is edited in the table and saved without ChangeSensor, so the profile files still
    // hold steps meant for the former sensor. The next start has to notice this and reset them.
    SetSensorValue(edit.AppConfig, 0x3389);
    SetCurrentProfile(edit.AppConfig, 2);
    ASSERT_TRUE(SaveAppConfig(edit.AppConfig, edit.ConfigFilePath()));

    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    EXPECT_EQ(test::Summary(report), (std::vector<std::string>{"config sensor-defaults"}));
    EXPECT_EQ(report.entries[0].text, "sensor 3389: DPI defaults applied to every profile");
    AppConfigTable written;
    ASSERT_TRUE(LoadAppConfig(written, Config() / "config.ini"));
    // The sensor number with its 16 bits inverted: 0xFFFF - 0x3389 = 0xCC76.
    EXPECT_EQ(written[kConfigPreST].value, u"0xCC76");
    // Such a start-up has always taken the selection back to the first profile.
    EXPECT_EQ(written[kConfigCurrentProfile].value, u"0");
    EXPECT_EQ(&store.CurrentProfile(), &store.Profiles[0]);
    for (int i = 0; i < 5; ++i) {
        ProfileRecord onDisk;
        // Read from the files and not from the store, so the new levels must have been saved
        // during the start-up.
        ASSERT_TRUE(ReadProfileFile(onDisk, ProfilePath(i)));
        EXPECT_EQ(onDisk.XYSetting, (std::array<std::uint16_t, 8>{3, 7, 15, 31, 49, 59, 59, 59}));
    }
    // Only the DPI settings are reset: step 99 of this profile is gone, but its name stays.
    EXPECT_EQ(store.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Mine");
    EXPECT_EQ(store.DpiTable.DpiStepCount, 160u);
}

TEST_F(StartupTest, DamagedConfigurationKeepsTheProfiles) {
    MakeExistingFolder();
    // A byte order mark and the first two characters of a section line. The s suffix keeps the
    // zero bytes; a string made from the plain literal would end at the first one.
    const std::string damaged = "\xFF\xFE[\0S\0"s;
    ASSERT_TRUE(WriteFileAtomically(Config() / "config.ini", damaged));

    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    EXPECT_EQ(test::Summary(report), (std::vector<std::string>{"config kept-as-bad"}));
    EXPECT_EQ(report.entries[0].text,
              "config.ini: damaged, kept as config.ini.bad, defaults written");
    EXPECT_EQ(test::FileBytes(Config() / "config.ini.bad"), damaged);
    // The default configuration names the same profile files as before, so the renamed profile is
    // found again.
    EXPECT_EQ(store.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Mine");
    EXPECT_EQ(store.Profiles[1].XYSetting[0], 99);
    AppConfigTable written;
    ASSERT_TRUE(LoadAppConfig(written, Config() / "config.ini"));
    AppConfigTable defaults;
    ResetAppConfigToDefaults(defaults, Data());
    EXPECT_EQ(written, defaults);
}

TEST_F(StartupTest, OnlyTheDamagedProfileIsResetAndItsFileKept) {
    MakeExistingFolder();
    auto lines = test::SplitLines(test::FileBytes(ProfilePath(1)));
    lines[30] = u"no equals sign";
    const std::string damaged = test::JoinLines(lines);
    ASSERT_TRUE(WriteFileAtomically(ProfilePath(1), damaged));
    const std::string profile2 = test::FileBytes(ProfilePath(2));

    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    EXPECT_EQ(test::Summary(report), (std::vector<std::string>{"profile1 kept-as-bad"}));
    EXPECT_EQ(test::FileBytes(Config() / "default1.psf.bad"), damaged);
    // The default name of profile 1. The name Mine is now only in the .bad file.
    EXPECT_EQ(store.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Profile 2");
    ProfileRecord defaults;
    ResetProfileToDefaults(defaults, 1, 0x3395);
    EXPECT_EQ(test::FileBytes(ProfilePath(1)), SerializeProfile(defaults));
    EXPECT_EQ(test::FileBytes(ProfilePath(2)), profile2);
}

TEST_F(StartupTest, ReadOnlyFilesThatParseAreUsed) {
    MakeExistingFolder();
    fs::permissions(ProfilePath(1), fs::perms::owner_read);
    fs::permissions(Config() / "config.ini", fs::perms::owner_read);
    // Filled only when the test runs as root. They are destroyed at the end of the test body,
    // before TearDown removes the folder.
    std::optional<test::ImmutableFile> lockedProfile, lockedConfig;
    // Permission bits do not stop root from writing, so in that case the files are locked in a
    // second way.
    if (::geteuid() == 0) {
        lockedProfile.emplace(ProfilePath(1));
        lockedConfig.emplace(Config() / "config.ini");
        if (!lockedProfile->Ok() || !lockedConfig->Ok()) {
            GTEST_SKIP() << "root opens read-only files for writing, and the immutable flag "
                            "is not available here";
        }
    }
    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    // That the files cannot be written is no failure as long as the start-up has nothing to write.
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(store.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Mine");
}

TEST_F(StartupTest, WriteFailuresAreReportedNotHidden) {
    MakeExistingFolder();
    SettingsStore edit(Data());
    RunSettingsStartup(edit);
    // Profile 2's file has a name longer than any folder takes: it can be
    // neither read nor written.
    const std::string longName = std::string(300, 'p') + "2.psf";
    // The profile paths are consecutive entries in the table, so slot n is found at the index of
    // slot 0 plus n.
    edit.AppConfig[kConfigProfileSlot0URL + 2].value = (Config() / longName).u16string();
    ASSERT_TRUE(SaveAppConfig(edit.AppConfig, edit.ConfigFilePath()));

    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    // Two entries for one profile: it gets its defaults in the store, and then writing them fails.
    // Only the second counts as a failure, since a report with created entries alone is still Ok.
    EXPECT_EQ(test::Summary(report),
              (std::vector<std::string>{"profile2 created", "profile2 write-failed"}));
    EXPECT_FALSE(report.Ok());
    ASSERT_EQ(report.Failures().size(), 1u);
    EXPECT_NE(report.Failures()[0].find(longName), std::string::npos);

    // config.ini cannot be replaced when a folder sits in its place and
    // cannot be moved aside (a folder holding something is in the way).
    fs::remove(Config() / "config.ini");
    fs::create_directories(Config() / "config.ini");
    fs::create_directories(Config() / "config.ini.bad" / "in-the-way");
    SettingsStore blocked(Data());
    const StartupReport blockedReport = RunSettingsStartup(blocked);
    // Failures can be asked for by item. The configuration fails once, and the profiles are still
    // loaded from their default places without a failure.
    EXPECT_EQ(blockedReport.Failures({StartupItem::Config}).size(), 1u);
    EXPECT_TRUE(blockedReport.Failures({StartupItem::Profile}).empty());
    EXPECT_FALSE(SaveConfigFile(blocked));
}

TEST_F(StartupTest, LoadedIndexesAreRepaired) {
    MakeExistingFolder();
    SettingsStore edit(Data());
    RunSettingsStartup(edit);
    // Both numbers are too large for five profiles. The selection falls back to 0, while the count
    // is cut to the largest possible value, 5.
    SetCurrentProfile(edit.AppConfig, 7);
    SetProfileShowCount(edit.AppConfig, 9);
    ASSERT_TRUE(SaveAppConfig(edit.AppConfig, edit.ConfigFilePath()));
    auto lines = test::SplitLines(test::FileBytes(ProfilePath(0)));
    // The values are hexadecimal. 0C is 12, beyond the eight levels, so the current level goes
    // back to its default 2.
    lines[30] = u"\tCurrentDPILevelValue=0C";
    // FFFF is beyond the 520 steps of this sensor and is cut to the last one, 519. So a step is
    // held to the range, while a bad level is replaced by the default.
    lines[22] = u"\tXYSetting1Value=FFFF";
    ASSERT_TRUE(WriteFileAtomically(ProfilePath(0), test::JoinLines(lines)));

    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    EXPECT_EQ(test::Summary(report),
              (std::vector<std::string>{"config repaired", "profile0 repaired"}));
    EXPECT_EQ(GetCurrentProfile(store.AppConfig), 0);
    EXPECT_EQ(GetProfileShowCount(store.AppConfig), 5);
    EXPECT_EQ(store.Profiles[0].CurrentDPILevel, 2);
    EXPECT_EQ(store.Profiles[0].XYSetting[0], 519);
}

TEST_F(StartupTest, SensorChangeStoresTheSensorAndResetsTheDpiOfEveryProfile) {
    MakeExistingFolder();
    SettingsStore store(Data());
    RunSettingsStartup(store);
    SetCurrentProfile(store.AppConfig, 2);
    // The test saves nothing itself, so what the next store finds was written by ChangeSensor.
    ASSERT_TRUE(ChangeSensor(store, 0x3104));
    EXPECT_EQ(store.DpiTable.DpiStepCount, 48u);
    EXPECT_EQ(store.DpiTable.SensorFamilyFlag, 0);

    SettingsStore reread(Data());
    const StartupReport report = RunSettingsStartup(reread);
    // After ChangeSensor the files agree with each other. The next start applies no defaults
    // again, and the selection stays at 2 instead of going back to 0.
    EXPECT_FALSE(report.Has(StartupItem::Config, StartupEvent::SensorDefaults));
    EXPECT_EQ(reread.SensorId, 0x3104);
    EXPECT_EQ(GetCurrentProfile(reread.AppConfig), 2);
    // Again the inverted sensor number: 0xFFFF - 0x3104 = 0xCEFB.
    EXPECT_EQ(reread.AppConfig[kConfigPreST].value, u"0xCEFB");
    EXPECT_EQ(reread.Profiles[1].XYSetting,
              (std::array<std::uint16_t, 8>{4, 15, 23, 31, 39, 41, 47, 47}));
    EXPECT_EQ(reread.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Mine");
}

} // namespace
} // namespace gm

namespace gm {
namespace {

TEST_F(StartupTest, ASaveRewritesOnlyTheFilesThatChanged) {
    MakeExistingFolder();
    SettingsStore store(Data());
    RunSettingsStartup(store);
    // A save puts a new file in place of the old one, so the inode number tells a rewrite from an
    // untouched file even when the bytes are equal.
    const auto inode = [](const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_ino;
    };
    // Taken after the start-up, so that only the two saves below can change the numbers.
    const auto config0 = inode(Config() / "config.ini");
    const auto profile1 = inode(ProfilePath(1));
    const auto profile2 = inode(ProfilePath(2));
    store.Profiles[2].DPIOffOnFlag = 0x0F;
    ASSERT_TRUE(SaveConfigFile(store));
    ASSERT_TRUE(WriteAllProfileFiles(store));
    EXPECT_EQ(inode(Config() / "config.ini"), config0);
    EXPECT_EQ(inode(ProfilePath(1)), profile1);
    EXPECT_NE(inode(ProfilePath(2)), profile2); // replaced by a new file
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(onDisk, ProfilePath(2)));
    EXPECT_EQ(onDisk.DPIOffOnFlag, 0x0F);
}

// A data folder copied or moved elsewhere keeps the old folder's paths in
// config.ini; each copy must read and write only its own profile files.
TEST_F(StartupTest, ACopiedOrMovedFolderUsesItsOwnProfileFiles) {
    MakeExistingFolder();
    const fs::path original = m_folder;
    const auto originalFiles = Snapshot();

    // The copied round has to come first, because the moved round deletes the original folder that
    // both start from.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "copied");
        // This folder lies beside m_folder and not inside it, so TearDown does not reach it and
        // the loop removes it at its end.
        const fs::path elsewhere = original.string() + (moved ? "-moved" : "-copy");
        fs::copy(original, elsewhere, fs::copy_options::recursive);
        if (moved) {
            fs::remove_all(original);
        }

        SettingsStore store(elsewhere / "");
        const StartupReport report = RunSettingsStartup(store);
        std::size_t told = 0;
        for (const StartupEntry& entry : report.entries) {
            told += entry.text.find("outside this data folder") != std::string::npos ? 1 : 0;
        }
        // One entry for each of the five slots, as all of them still name the old folder.
        EXPECT_EQ(told, 5u);
        EXPECT_EQ(store.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Mine");
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(ProfileSlotPath(store.AppConfig, i),
                      elsewhere / "config" / ("default" + std::to_string(i) + ".psf"));
        }

        // Writing goes to this folder only; config.ini has the new paths, so
        // the next start says nothing.
        store.Profiles[1].XYSetting[0] = 7;
        ASSERT_TRUE(WriteAllProfileFiles(store));
        ProfileRecord written;
        ASSERT_TRUE(ReadProfileFile(written, elsewhere / "config" / "default1.psf"));
        EXPECT_EQ(written.XYSetting[0], 7);
        if (!moved) {
            EXPECT_EQ(Snapshot(), originalFiles) << "the original is untouched";
        } else {
            EXPECT_FALSE(fs::exists(original)) << "nothing is written to the old place";
        }
        // A second start without entries shows that the new paths were saved and lie inside this
        // folder.
        SettingsStore again(elsewhere / "");
        EXPECT_TRUE(RunSettingsStartup(again).entries.empty());
        fs::remove_all(elsewhere);
    }
}

TEST(RelocateProfileSlotsTest, OnlyPathsOutsideTheFolderMoveAndNoTwoSlotsShareAFile) {
    AppConfigTable table;
    ResetAppConfigToDefaults(table, "/new/");
    // Outside the folder: the slot keeps its file name and takes the new folder.
    table[kConfigProfileSlot0URL + 1].value = u"/old/config/default1.psf";
    table[kConfigProfileSlot0URL + 2].value = u"/elsewhere/default0.psf"; // taken by slot 0
    // Two dots are not a file name that could be kept, so slot 3 gets its default name.
    table[kConfigProfileSlot0URL + 3].value = u"/old/config/..";
    // The single dot changes nothing about where the path leads, so this slot counts as inside.
    table[kConfigProfileSlot0URL + 4].value = u"/new/config/./default4.psf";
    const auto moved = RelocateProfileSlots(table, "/new/");
    // Slots 1, 2 and 3. Slot 0 was right already, and slot 4 is left alone.
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(ProfileSlotPath(table, 0), "/new/config/default0.psf");
    EXPECT_EQ(ProfileSlotPath(table, 1), "/new/config/default1.psf");
    // Keeping the name default0.psf would have made slots 0 and 2 write to the same file, so slot
    // 2 takes its own default name.
    EXPECT_EQ(ProfileSlotPath(table, 2), "/new/config/default2.psf");
    EXPECT_EQ(ProfileSlotPath(table, 3), "/new/config/default3.psf");
    // Inside the folder: kept exactly as written.
    EXPECT_EQ(table[kConfigProfileSlot0URL + 4].value, u"/new/config/./default4.psf");
}

} // namespace
} // namespace gm

namespace gm {
namespace {

// Things a stranger can leave in the data folder. None may be written
// through or read without bound; each ends as a kept-aside damaged profile.
TEST_F(StartupTest, PlantedFilesAreKeptAsideNeverWrittenThroughOrReadWithoutBound) {
    struct Case {
        const char* name;
        // A std::function, because the first case captures the path of the outside file, which a
        // plain function pointer cannot do.
        std::function<void(const fs::path& slot)> plant;
        fs::file_type keptAs; // what NAME.bad is afterwards
    };
    const fs::path outside = m_folder / "outside.txt";
    const std::vector<Case> cases = {
        {"link planted at NAME.bad",
         [&](const fs::path& slot) {
             // The slot is damaged as well, so that the start-up has to move it to the name where
             // the link is waiting. A regular file there afterwards shows that the link was
             // replaced and not followed.
             ASSERT_TRUE(WriteFileAtomically(slot, "\xFF\xFE[\0S\0"s));
             fs::create_symlink(outside, slot.string() + ".bad");
         },
         fs::file_type::regular},
        {"pipe at the slot",
         [](const fs::path& slot) {
             fs::remove(slot);
             // Opening a pipe for reading normally waits for a writer, so a start-up that treated
             // it like a file would hang here.
             ASSERT_EQ(::mkfifo(slot.c_str(), 0600), 0);
         },
         fs::file_type::fifo},
        {"link to /dev/zero at the slot",
         [](const fs::path& slot) {
             fs::remove(slot);
             // This device never reaches an end, so reading it as a whole would not finish. The
             // link itself is moved aside, not what it points to.
             fs::create_symlink("/dev/zero", slot);
         },
         fs::file_type::symlink},
        {"folder at the slot",
         [](const fs::path& slot) {
             fs::remove(slot);
             fs::create_directory(slot);
         },
         fs::file_type::directory},
        {"file above 1 MiB at the slot",
         [](const fs::path& slot) {
             // The valid content stays in front, and the added part alone is as long as the limit,
             // so the total is above it by the length of that content.
             ASSERT_TRUE(WriteFileAtomically(slot, test::FileBytes(slot) +
                                                       std::string(kProfileFileLimit, 'x')));
         },
         fs::file_type::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a new config folder, so no .bad file of the round before can take
        // part in the result.
        fs::remove_all(Config());
        MakeExistingFolder();
        ASSERT_TRUE(WriteFileAtomically(outside, "someone else's"));
        c.plant(ProfilePath(1));

        SettingsStore store(Data());
        const StartupReport report = RunSettingsStartup(store);
        EXPECT_EQ(test::Summary(report), (std::vector<std::string>{"profile1 kept-as-bad"}));
        // symlink_status looks at the entry itself. fs::status would follow a link and report the
        // type of its target.
        EXPECT_EQ(fs::symlink_status(ProfilePath(1).string() + ".bad").type(), c.keptAs);
        EXPECT_EQ(test::FileBytes(outside), "someone else's");
        EXPECT_EQ(fs::symlink_status(ProfilePath(1)).type(), fs::file_type::regular);
        ProfileRecord written;
        ASSERT_TRUE(ReadProfileFile(written, ProfilePath(1)));
        EXPECT_EQ(written.ProfileSettingPairs[kPairProfileName].value, u"Profile 2");
        // The neighbouring profile still has its own name, so only the planted slot was reset.
        EXPECT_EQ(store.Profiles[2].ProfileSettingPairs[kPairProfileName].value, u"Profile 3");
    }
    // A refused file says why.
    fs::remove_all(Config());
    MakeExistingFolder();
    fs::remove(ProfilePath(3));
    ASSERT_EQ(::mkfifo(ProfilePath(3).c_str(), 0600), 0);
    SettingsStore store(Data());
    const StartupReport report = RunSettingsStartup(store);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_NE(report.entries[0].text.find("is a pipe, not a regular file"), std::string::npos)
        << report.entries[0].text;
}

// New files follow the umask; a replaced file that was stricter stays so.
TEST_F(StartupTest, NewFilesFollowTheUmaskAndReplacementsKeepAStricterMode) {
    // The mask keeps the nine permission bits and drops the file type that st_mode also holds.
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    };
    // The umask belongs to the whole process, so the old value is kept and put back at the end.
    // With 077 a new file gets 0666 less 077, which is 0600; with 022 it gets 0644.
    const mode_t saved = ::umask(077);
    fs::create_directories(Config());
    SettingsStore store(Data());
    RunSettingsStartup(store);
    ::umask(022);
    EXPECT_EQ(modeOf(Config() / "config.ini"), 0600u);
    EXPECT_EQ(modeOf(ProfilePath(0)), 0600u);
    // The profile has to differ from its file. An unchanged one is not rewritten, and its mode
    // would then prove nothing about replacements.
    store.Profiles[0].DPIOffOnFlag = 0x0F;
    ASSERT_TRUE(WriteAllProfileFiles(store));
    EXPECT_EQ(modeOf(ProfilePath(0)), 0600u) << "a replacement keeps the stricter mode";
    // No file of this name exists yet, so there is no stricter mode to keep and the umask alone
    // decides.
    ASSERT_TRUE(WriteFileAtomically(Config() / "new.psf", "x"));
    EXPECT_EQ(modeOf(Config() / "new.psf"), 0644u);
    ::umask(saved);
}

} // namespace
} // namespace gm
