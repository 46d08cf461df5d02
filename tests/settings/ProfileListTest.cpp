#include "settings/ProfileList.h"

#include "SettingsTestSupport.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

namespace fs = std::filesystem;

class ProfileListTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directories(folder_ / "config");
        store_ = std::make_unique<SettingsStore>(folder_ / "");
        ASSERT_TRUE(RunSettingsStartup(*store_).ok());
    }
    std::vector<int> ShowList() const {
        std::vector<int> list;
        for (std::size_t k = 0; k < 5; ++k)
            list.push_back(GetProfileShowList(store_->AppConfig, k));
        return list;
    }
    // What the next start would see.
    SettingsStore Reloaded() const {
        SettingsStore again(folder_ / "");
        RunSettingsStartup(again);
        return again;
    }
    const std::u16string& Name(const SettingsStore& s, int profile) const {
        return s.Profiles[static_cast<std::size_t>(profile)].ProfileSettingPairs[0].value;
    }
    std::unique_ptr<SettingsStore> store_;
};

TEST_F(ProfileListTest, AddShowsTheFirstHiddenProfileResetAndNamed) {
    store_->Profiles[3].DPIOffOnFlag = 0x01; // left over from before it was hidden
    ASSERT_TRUE(AddProfile(*store_, u"Shooter"));
    EXPECT_EQ(VisibleProfiles(*store_), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(store_->Profiles[3].DPIOffOnFlag, 0xFF);

    const SettingsStore after = Reloaded();
    EXPECT_EQ(VisibleProfiles(after), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Name(after, 3), u"Shooter");
}

TEST_F(ProfileListTest, DeleteMovesTheProfileToTheEndOfTheShowList) {
    ASSERT_TRUE(AddProfile(*store_, u"Four"));
    store_->Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Old";
    ASSERT_TRUE(DeleteProfile(*store_, 1));
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 2, 3, 4, 1}));
    EXPECT_EQ(GetProfileShowCount(store_->AppConfig), 3);
    EXPECT_EQ(Name(Reloaded(), 1), u"Old"); // hidden, but kept until added again

    ASSERT_TRUE(AddProfile(*store_, u"Again"));
    EXPECT_EQ(VisibleProfiles(*store_), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(Name(*store_, 4), u"Again");
    ASSERT_TRUE(AddProfile(*store_, u"Back"));
    EXPECT_EQ(Name(*store_, 1), u"Back");
    EXPECT_EQ(store_->Profiles[1].XYSetting[0], 15); // reset to defaults
}

TEST_F(ProfileListTest, RefusalsNameTheNoticeAndChangeNothing) {
    const auto configBefore = test::FileBytes(store_->ConfigFilePath());
    struct Case {
        const char* name;
        ProfileOperationResult (*run)(SettingsStore&);
        int notice;
    };
    const Case cases[] = {
        {"delete the current profile", [](SettingsStore& s) { return DeleteProfile(s, 0); },
         kNoticeDeleteCurrent},
        {"add with an empty name", [](SettingsStore& s) { return AddProfile(s, u""); },
         kNoticeEmptyName},
        {"rename to nothing", [](SettingsStore& s) { return EditProfileName(s, 1, u""); },
         kNoticeEmptyName},
        {"add with a line break", [](SettingsStore& s) { return AddProfile(s, u"Two\nLines"); },
         kNoticeEmptyName},
        {"rename with a carriage return",
         [](SettingsStore& s) { return EditProfileName(s, 1, u"Name\r"); }, kNoticeEmptyName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.run(*store_);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.noticeText, c.notice);
    }
    EXPECT_EQ(test::FileBytes(store_->ConfigFilePath()), configBefore);
    EXPECT_EQ(VisibleProfiles(*store_), (std::vector<int>{0, 1, 2}));

    ASSERT_TRUE(AddProfile(*store_, u"Four"));
    ASSERT_TRUE(AddProfile(*store_, u"Five"));
    EXPECT_EQ(FirstHiddenProfile(*store_), -1);
    EXPECT_EQ(CanAddProfile(*store_).noticeText, kNoticeShowListFull);
    EXPECT_EQ(AddProfile(*store_, u"Six").noticeText, kNoticeShowListFull);
    EXPECT_FALSE(DeleteProfile(*store_, 7));
}

TEST_F(ProfileListTest, SwitchAndRenameAreStored) {
    ASSERT_TRUE(SwitchProfile(*store_, 2));
    EXPECT_EQ(&store_->CurrentProfile(), &store_->Profiles[2]);
    ASSERT_TRUE(EditProfileName(*store_, 2, u"Racing"));
    const SettingsStore after = Reloaded();
    EXPECT_EQ(GetCurrentProfile(after.AppConfig), 2);
    EXPECT_EQ(Name(after, 2), u"Racing");
    EXPECT_FALSE(SwitchProfile(*store_, 5));
}

TEST_F(ProfileListTest, ExportThenImportCopiesTheWholeProfileWithItsName) {
    store_->Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Exported";
    store_->Profiles[1].XYSetting[2] = 100;
    const fs::path file = folder_ / "out.psf";
    ASSERT_TRUE(ExportProfile(*store_, 1, file));
    ASSERT_TRUE(ImportProfile(*store_, 2, file));
    EXPECT_EQ(store_->Profiles[2], store_->Profiles[1]);
    EXPECT_EQ(Reloaded().Profiles[2], store_->Profiles[1]);
}

TEST_F(ProfileListTest, ImportOfADamagedOrForeignFileKeepsTheTarget) {
    store_->Profiles[2].ProfileSettingPairs[kPairProfileName].value = u"Precious";
    ASSERT_TRUE(WriteAllProfileFiles(*store_));
    const ProfileRecord before = store_->Profiles[2];
    const auto fileBefore = test::FileBytes(folder_ / "config" / "default2.psf");

    auto lines = test::SplitLines(test::FixtureBytes("profile-default.psf"));
    lines.resize(50);
    ASSERT_TRUE(WriteFileAtomically(folder_ / "cut.psf", test::JoinLines(lines)));
    ASSERT_TRUE(WriteFileAtomically(folder_ / "foreign.psf", "hello"));

    for (const char* name : {"cut.psf", "foreign.psf", "missing.psf"}) {
        SCOPED_TRACE(name);
        const auto result = ImportProfile(*store_, 2, folder_ / name);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(name), std::string::npos) << result.error;
        EXPECT_EQ(store_->Profiles[2], before);
        EXPECT_EQ(test::FileBytes(folder_ / "config" / "default2.psf"), fileBefore);
    }
}

TEST_F(ProfileListTest, ExportFailureIsReported) {
    const auto result = ExportProfile(*store_, 0, folder_ / "no-such-folder" / "x.psf");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
}

} // namespace
} // namespace gm
