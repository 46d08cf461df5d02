/*
 * Runs the profile list operations, such as add, delete, show, rename, switch, export and import,
 * against a store that a real start-up has filled in a temporary folder. Results are checked in
 * memory and, where saving matters, in a second store started on the same folder. A fresh folder
 * shows profiles 0, 1 and 2 and hides 3 and 4, and the tests count from there. The show list holds
 * all five profile numbers; its first entries, as many as the show count, are the visible ones.
 */
#include "settings/ProfileList.h"

#include "SettingsTestSupport.h"
#include "base/TextIds.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

namespace fs = std::filesystem;

class ProfileListTest : public test::TempFolderTest {
protected:
    // The base set-up has to run first: it creates m_folder and fills the text table that gives
    // the new profiles their default names.
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directories(m_folder / "config");
        m_store = std::make_unique<SettingsStore>(m_folder / "");
        ASSERT_TRUE(RunSettingsStartup(*m_store).Ok());
    }
    // Reads all five positions and not just the visible ones, so that a test also sees the order
    // in which hidden profiles wait.
    std::vector<int> ShowList() const {
        std::vector<int> list;
        for (std::size_t k = 0; k < 5; ++k) {
            list.push_back(GetProfileShowList(m_store->AppConfig, k));
        }
        return list;
    }
    // What the next start would see.
    SettingsStore Reloaded() const {
        // This store takes nothing from m_store, so a changed value found in it must have gone
        // through the files.
        SettingsStore again(m_folder / "");
        RunSettingsStartup(again);
        return again;
    }
    // The result refers into the store passed in. With a temporary such as Reloaded() it is valid
    // only until the end of that expression, so compare it there and do not keep it.
    const std::u16string& Name(const SettingsStore& s, int profile) const {
        return s.Profiles[static_cast<std::size_t>(profile)].ProfileSettingPairs[0].value;
    }
    std::unique_ptr<SettingsStore> m_store;
};

TEST_F(ProfileListTest, AddShowsTheFirstHiddenProfileResetAndNamed) {
    m_store->Profiles[3].DPIOffOnFlag = 0x01; // left over from before it was hidden
    ASSERT_TRUE(AddProfile(*m_store, u"Shooter"));
    EXPECT_EQ(VisibleProfiles(*m_store), (std::vector<int>{0, 1, 2, 3}));
    // Profile 3 already stood right behind the visible ones, so the order stays and only the count
    // grows, from 3 to 4.
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The reset gives back the default 0xFF, yet the new name checked below is still there, so the
    // reset must not come after the naming.
    EXPECT_EQ(m_store->Profiles[3].DPIOffOnFlag, 0xFF);

    const SettingsStore after = Reloaded();
    EXPECT_EQ(VisibleProfiles(after), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Name(after, 3), u"Shooter");
}

TEST_F(ProfileListTest, DeleteMovesTheProfileToTheEndOfTheShowList) {
    ASSERT_TRUE(AddProfile(*m_store, u"Four"));
    m_store->Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Old";
    // With 0, 1, 2, 3 visible and 4 hidden, deleting 1 puts it behind 4 and lowers the count from
    // 4 to 3.
    ASSERT_TRUE(DeleteProfile(*m_store, 1));
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 2, 3, 4, 1}));
    EXPECT_EQ(GetProfileShowCount(m_store->AppConfig), 3);
    EXPECT_EQ(Name(Reloaded(), 1), u"Old"); // hidden, but kept until added again

    // The first hidden profile is now 4, not the one just deleted, so this add takes 4 and leaves
    // 1 for the next.
    ASSERT_TRUE(AddProfile(*m_store, u"Again"));
    EXPECT_EQ(VisibleProfiles(*m_store), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(Name(*m_store, 4), u"Again");
    ASSERT_TRUE(AddProfile(*m_store, u"Back"));
    EXPECT_EQ(Name(*m_store, 1), u"Back");
    EXPECT_EQ(m_store->Profiles[1].XYSetting[0], 15); // reset to defaults
}

TEST_F(ProfileListTest, RefusalsNameTheNoticeAndChangeNothing) {
    // Kept as bytes, so that a refused operation that saved something anyway would show.
    const auto configBefore = test::FileBytes(m_store->ConfigFilePath());
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas below capture nothing and get the store as their
        // argument.
        ProfileOperationResult (*run)(SettingsStore&);
        int notice;
    };
    // A name with a line feed or carriage return gets the same notice as an empty one. Profile
    // files are made of lines, so a break inside a name would split its entry.
    const Case cases[] = {
        {"delete the current profile", [](SettingsStore& s) { return DeleteProfile(s, 0); },
         textid::DeleteCurrentProfile},
        {"add with an empty name", [](SettingsStore& s) { return AddProfile(s, u""); },
         textid::EmptyProfileName},
        {"rename to nothing", [](SettingsStore& s) { return EditProfileName(s, 1, u""); },
         textid::EmptyProfileName},
        {"add with a line break", [](SettingsStore& s) { return AddProfile(s, u"Two\nLines"); },
         textid::EmptyProfileName},
        {"rename with a carriage return",
         [](SettingsStore& s) { return EditProfileName(s, 1, u"Name\r"); },
         textid::EmptyProfileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.run(*m_store);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.noticeText, c.notice);
    }
    EXPECT_EQ(test::FileBytes(m_store->ConfigFilePath()), configBefore);
    EXPECT_EQ(VisibleProfiles(*m_store), (std::vector<int>{0, 1, 2}));

    ASSERT_TRUE(AddProfile(*m_store, u"Four"));
    ASSERT_TRUE(AddProfile(*m_store, u"Five"));
    // All five are visible now. FirstHiddenProfile answers -1, and CanAddProfile gives the same
    // notice in advance that AddProfile gives when it is tried.
    EXPECT_EQ(FirstHiddenProfile(*m_store), -1);
    EXPECT_EQ(CanAddProfile(*m_store).noticeText, textid::AllProfilesShown);
    EXPECT_EQ(AddProfile(*m_store, u"Six").noticeText, textid::AllProfilesShown);
    EXPECT_FALSE(DeleteProfile(*m_store, 7));
}

TEST_F(ProfileListTest, SwitchAndRenameAreStored) {
    ASSERT_TRUE(SwitchProfile(*m_store, 2));
    // Comparing addresses shows that CurrentProfile refers to the entry in the store itself and
    // not to a copy.
    EXPECT_EQ(&m_store->CurrentProfile(), &m_store->Profiles[2]);
    ASSERT_TRUE(EditProfileName(*m_store, 2, u"Racing"));
    const SettingsStore after = Reloaded();
    EXPECT_EQ(GetCurrentProfile(after.AppConfig), 2);
    EXPECT_EQ(Name(after, 2), u"Racing");
    EXPECT_FALSE(SwitchProfile(*m_store, 5));
}

TEST_F(ProfileListTest, AProfileTakenForAProgramIsNotWrittenAsCurrent) {
    ASSERT_TRUE(SwitchProfile(*m_store, 1));
    // While ChosenProfile is 0 or more, a save writes it as the current profile in place of the
    // one in the table. Here the file keeps 1 while the store works with 3; with -1 the next save
    // writes 3.
    m_store->ChosenProfile = 1;
    ASSERT_TRUE(SwitchProfile(*m_store, 3));
    // Any save while the program is in front, such as a rename.
    ASSERT_TRUE(EditProfileName(*m_store, 3, u"Game"));
    EXPECT_EQ(GetCurrentProfile(Reloaded().AppConfig), 1);
    EXPECT_EQ(GetCurrentProfile(m_store->AppConfig), 3);
    m_store->ChosenProfile = -1;
    ASSERT_TRUE(SaveConfigFile(*m_store));
    EXPECT_EQ(GetCurrentProfile(Reloaded().AppConfig), 3);
}

TEST_F(ProfileListTest, ShowBringsAHiddenProfileBackWithItsSettings) {
    // Shown 0, 1, 2; hidden 3, 4. Showing 4 passes over 3.
    m_store->Profiles[4].XYSetting[0] = 42;
    // Profile 4 moves to the end of the visible part, ahead of 3, and the count goes from 3 to 4.
    // Unlike AddProfile this resets nothing, so the 42 stays.
    ASSERT_TRUE(ShowProfile(*m_store, 4));
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 1, 2, 4, 3}));
    EXPECT_EQ(GetProfileShowCount(m_store->AppConfig), 4);
    EXPECT_EQ(m_store->Profiles[4].XYSetting[0], 42);
    // A shown profile stays where it is.
    ASSERT_TRUE(ShowProfile(*m_store, 1));
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 1, 2, 4, 3}));
    EXPECT_EQ(GetProfileShowCount(m_store->AppConfig), 4);
    EXPECT_FALSE(ShowProfile(*m_store, 5));
}

TEST_F(ProfileListTest, ExportThenImportCopiesTheWholeProfileWithItsName) {
    m_store->Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Exported";
    m_store->Profiles[1].XYSetting[2] = 100;
    const fs::path file = m_folder / "out.psf";
    // Neither change to profile 1 has been saved by the test, so the export has to take its values
    // from the store.
    ASSERT_TRUE(ExportProfile(*m_store, 1, file));
    ASSERT_TRUE(ImportProfile(*m_store, 2, file));
    EXPECT_EQ(m_store->Profiles[2], m_store->Profiles[1]);
    // The test saves nothing after the import, so the import itself must have written profile 2.
    EXPECT_EQ(Reloaded().Profiles[2], m_store->Profiles[1]);
}

TEST_F(ProfileListTest, ASaveOfEveryFileFlushesTheirFolderOnce) {
    for (std::size_t i = 0; i < 5; ++i) {
        m_store->Profiles[i].ProfileSettingPairs[kPairProfileName].value = u"Saved";
    }
    m_store->ChosenProfile = 3;
    std::string configError;
    std::string profileError;
    // The counter keeps running through the whole process, so each step compares with a value
    // taken just before it.
    std::size_t before = FolderFlushCount();
    ASSERT_TRUE(SaveSettingsFiles(*m_store, &configError, &profileError));
    // Six files change, the five profiles and config.ini, but they share one folder and one flush.
    EXPECT_EQ(FolderFlushCount(), before + 1);
    EXPECT_EQ(Reloaded().Profiles, m_store->Profiles);
    EXPECT_EQ(GetCurrentProfile(Reloaded().AppConfig), 3);

    // Nothing changed: nothing is written, nothing flushed.
    before = FolderFlushCount();
    ASSERT_TRUE(SaveSettingsFiles(*m_store, &configError, &profileError));
    EXPECT_EQ(FolderFlushCount(), before);

    // A failed file is told, the others are still written and flushed.
    m_store->Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Again";
    // A folder in the place of config.ini makes that write fail, while profile 1 beside it can
    // still be written.
    fs::remove(m_folder / "config" / "config.ini");
    fs::create_directory(m_folder / "config" / "config.ini");
    m_store->ChosenProfile = 4;
    before = FolderFlushCount();
    EXPECT_FALSE(SaveSettingsFiles(*m_store, &configError, &profileError));
    EXPECT_FALSE(configError.empty());
    EXPECT_TRUE(profileError.empty());
    EXPECT_EQ(FolderFlushCount(), before + 1);
}

TEST_F(ProfileListTest, ImportOfADamagedOrForeignFileKeepsTheTarget) {
    m_store->Profiles[2].ProfileSettingPairs[kPairProfileName].value = u"Precious";
    // Saved first, so that the file and the record agree and each can be compared after every
    // failed import.
    ASSERT_TRUE(WriteAllProfileFiles(*m_store));
    const ProfileRecord before = m_store->Profiles[2];
    const auto fileBefore = test::FileBytes(m_folder / "config" / "default2.psf");

    auto lines = test::SplitLines(test::FixtureBytes("profile-default.psf"));
    // The first 50 lines are still valid. An import that filled the target while reading would
    // leave it half overwritten.
    lines.resize(50);
    ASSERT_TRUE(WriteFileAtomically(m_folder / "cut.psf", test::JoinLines(lines)));
    ASSERT_TRUE(WriteFileAtomically(m_folder / "foreign.psf", "hello"));

    for (const char* name : {"cut.psf", "foreign.psf", "missing.psf"}) {
        SCOPED_TRACE(name);
        const auto result = ImportProfile(*m_store, 2, m_folder / name);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(name), std::string::npos) << result.error;
        EXPECT_EQ(m_store->Profiles[2], before);
        EXPECT_EQ(test::FileBytes(m_folder / "config" / "default2.psf"), fileBefore);
    }
}

TEST_F(ProfileListTest, ExportFailureIsReported) {
    // The parent folder does not exist and export does not create it, so the write fails and the
    // result carries the error text.
    const auto result = ExportProfile(*m_store, 0, m_folder / "no-such-folder" / "x.psf");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
}

} // namespace
} // namespace gm
