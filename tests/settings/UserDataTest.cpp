/*
 * Opens user data folders through OpenUserData and checks what ends up on disk, in memory and in
 * the report. The fixture writes two small shipped language files, and its Open helper turns a set
 * of options into a loaded UserData whose report is compared as short words. Several tests open
 * the same folder again, because what one open leaves behind is the input of the next. Byte
 * snapshots of the config folder show whether an open changed a file, and the global TextTable
 * shows which language was loaded. A lock on the folder provokes the write failures.
 */
#include "settings/UserData.h"

#include "../base/ImmutableFile.h"
#include "SettingsTestSupport.h"
#include "macro/MacroLibraryFile.h"
#include "settings/ProfileFile.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

namespace gm {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Words = std::vector<std::string>;

// A folder nobody can add files to, root included (by the immutable flag),
// until the end of the scope.
class LockedFolder {
public:
    // Mode bits stop ordinary users but not root, so root gets the immutable flag as well. The
    // bits are changed first, because an immutable folder refuses a mode change.
    explicit LockedFolder(fs::path folder) : m_folder(std::move(folder)) {
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
        if (::geteuid() == 0) {
            m_immutable.emplace(m_folder);
        }
    }
    // The flag must go before the mode bits come back. In the other order the mode change would
    // fail for root, and fs::permissions reports that by throwing, which ends the program when it
    // happens in a destructor.
    ~LockedFolder() {
        m_immutable.reset();
        fs::permissions(m_folder, fs::perms::owner_all);
    }
    // Without root there is no flag and the mode bits are enough, so the answer is true. As root
    // it depends on the flag, and a caller should skip its checks on false, since writes would
    // then succeed.
    bool Ok() const { return !m_immutable || m_immutable->Ok(); }

private:
    fs::path m_folder;
    std::optional<test::ImmutableFile> m_immutable;
};

// SetUp creates the shipped folder but not Data(), so the first Open() of a test starts from a
// folder that does not exist yet.
class UserDataTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directories(Shipped());
        // The two languages differ in both texts, so a test can tell which file was loaded: text 0
        // turns up in TextTable[0], and text 85 becomes the name of the first default profile.
        ASSERT_TRUE(WriteFileAtomically(Shipped() / "Lan.txt",
                                        test::JoinLines({u"[Setting]", u"0=中文", u"85=档案一"})));
        ASSERT_TRUE(WriteFileAtomically(
            Shipped() / "Lan_EN.txt", test::JoinLines({u"[Setting]", u"0=English", u"85=First"})));
    }

    fs::path Shipped() const { return m_folder / "shipped"; }
    fs::path Data() const { return m_folder / "data"; }
    fs::path Config() const { return Data() / "config"; }
    fs::path ProfilePath(int i) const {
        return Config() / ("default" + std::to_string(i) + ".psf");
    }
    fs::path LibraryPath() const { return Config() / kMacroLibraryFileName; }

    // Each call returns a fresh value, so a test can change single fields without touching another
    // test or case.
    UserDataOptions Options() const {
        UserDataOptions options;
        options.folder = Data();
        options.shippedLanguageFolder = Shipped();
        options.chinese = false;
        return options;
    }

    // Uses EXPECT, not ASSERT, because a fatal assertion can only return from a void function. The
    // UserData is therefore returned even when the open failed.
    std::unique_ptr<UserData> Open(const UserDataOptions& options) {
        auto opened = std::make_unique<UserData>();
        std::string error;
        EXPECT_TRUE(OpenUserData(options, *opened, &error)) << error;
        return opened;
    }
    std::unique_ptr<UserData> Open() { return Open(Options()); }

    // Maps file names to contents, so comparing two snapshots finds added, removed and changed
    // files, and the order in which the directory is listed does not matter. The config folder
    // must exist, or the iterator throws.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Config())) {
            files[entry.path().filename().string()] = test::FileBytes(entry.path());
        }
        return files;
    }

    // A library of two macros, "Keep" before "Lost", as the macro manager saves it.
    static std::string TwoMacroLibrary() {
        MacroLibraryTree tree;
        MacroSelection selection;
        EXPECT_EQ(tree.CreateMacroItem(u"Keep", selection), CreateItemResult::Created);
        // The second item is created from no selection, whatever the first call left in the
        // variable. "Keep" ends up at location 0 and "Lost" at 1, and location 1 is saved as the
        // selected one.
        selection = MacroSelection::None();
        EXPECT_EQ(tree.CreateMacroItem(u"Lost", selection), CreateItemResult::Created);
        return SerializeMacroLibrary(tree, MacroItemLocation::At(1));
    }

    // The library with the record of "Lost" broken after its name line.
    static std::string DamagedLibrary() {
        auto lines = test::SplitLines(TwoMacroLibrary());
        // The bound i + 1 < size keeps lines[i + 1] valid and also holds for an empty list, where
        // size - 1 would wrap around. "Keep" stands before the damage, so one whole record stays
        // readable.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].find(u"=Lost") != std::u16string::npos) {
                lines[i + 1] = u"not a location";
                break;
            }
        }
        return test::JoinLines(lines);
    }
};

// Report entries of a folder without settings, in the order they are made. "config" means the file
// config.ini here, not the folder: the entry also appears when the folder exists already.
const Words kFreshFolder = {"config created",   "profile0 created", "profile1 created",
                            "profile2 created", "profile3 created", "profile4 created"};

Words Concat(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(UserDataTest, FreshFolderIsCreatedAndASecondOpenChangesNothing) {
    const auto first = Open();
    EXPECT_EQ(first->store.UserDataFolder, Data());
    // The three placed files are Lan.txt, Lan_EN.txt and LanSetting.ini, which stores the chosen
    // language. Their entries come before those of the settings.
    EXPECT_EQ(test::Summary(first->report),
              Concat({"language-files placed", "language-files placed", "language-files placed"},
                     kFreshFolder));
    EXPECT_TRUE(first->report.Ok());
    EXPECT_EQ(test::FileBytes(Config() / "Lan.txt"), test::FileBytes(Shipped() / "Lan.txt"));
    EXPECT_EQ(ReadLanguageSelection(Config()), u"EN");
    EXPECT_EQ(TextTable[0], u"English");
    // The language is loaded before the defaults take their names from it.
    EXPECT_EQ(first->store.Profiles[0].ProfileSettingPairs[kPairProfileName].value, u"First");
    EXPECT_EQ(first->library.UsedSlotCount(), 0u);
    EXPECT_FALSE(fs::exists(LibraryPath())); // written when the macro manager first saves

    // Taken between the two opens: an empty report together with equal bytes shows that the second
    // open found nothing to create or repair.
    const auto before = Snapshot();
    const auto second = Open();
    EXPECT_EQ(test::Summary(second->report), Words{});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(second->store.Profiles, first->store.Profiles);
    EXPECT_EQ(second->store.AppConfig, first->store.AppConfig);
}

TEST_F(UserDataTest, ExistingFolderIsReadAsItIs) {
    {
        auto first = Open();
        // A name that no default has, so finding it again proves that the profile was read from
        // its file and not reset.
        first->store.Profiles[1].ProfileSettingPairs[kPairProfileName].value = u"Mine";
        ASSERT_TRUE(WriteAllProfileFiles(first->store));
    }
    // The test has to write the library itself, since opening a folder does not create one.
    ASSERT_TRUE(WriteFileAtomically(LibraryPath(), TwoMacroLibrary()));
    const auto before = Snapshot();

    const auto opened = Open();
    EXPECT_EQ(test::Summary(opened->report), Words{});
    EXPECT_EQ(opened->store.Profiles[1].ProfileSettingPairs[kPairProfileName].value, u"Mine");
    EXPECT_EQ(opened->library.UsedSlotCount(), 2u);
    EXPECT_EQ(opened->library.ItemAt(MacroItemLocation::At(1))->name, u"Lost");
    EXPECT_EQ(opened->librarySelection, MacroItemLocation::At(1));
    EXPECT_EQ(Snapshot(), before);

    // What was loaded moves into its owner whole.
    SettingsStore store = std::move(opened->store);
    MacroLibraryTree library = std::move(opened->library);
    EXPECT_EQ(store.UserDataFolder, Data());
    EXPECT_EQ(library.FindMacroByKeyIndex(2), MacroItemLocation::At(1));
}

TEST_F(UserDataTest, FirstRunPlacesTheLanguageFilesAndNeverOverwrites) {
    struct Case {
        const char* name;
        bool chinese;
        std::optional<fs::path> shippedFolder;
        std::vector<std::pair<const char*, std::string>> userFiles; // there before the start
        // Expected report words about the language, in order. "language-files " is cut off in
        // front, so "placed" stands for "language-files placed", while "language not-loaded" stays
        // whole.
        Words languageEntries;
        const char16_t* text0; // TextTable[0] afterwards
    };
    const std::string ownEnglish = test::JoinLines({u"[Setting]", u"0=Own"});
    const std::string selectEnglish = test::JoinLines({u"[ChangeLanguage]", u"Language=EN"});
    // In the third case the system is Chinese but the user's LanSetting.ini selects EN, so the
    // text comes from the user's own Lan_EN.txt and only the missing Lan.txt is placed. In the
    // last case the shipped folder does not exist: both text files fail to be read, yet the
    // selection file is still placed.
    const Case cases[] = {
        {"English system", false, Shipped(), {}, {"placed", "placed", "placed"}, u"English"},
        {"Chinese system", true, Shipped(), {}, {"placed", "placed", "placed"}, u"中文"},
        {"the user's files stay",
         true,
         Shipped(),
         {{"Lan_EN.txt", ownEnglish}, {"LanSetting.ini", selectEnglish}},
         {"placed"},
         u"Own"},
        {"nothing shipped", false, fs::path(), {}, {"not-found", "language not-loaded"}, u"-"},
        {"shipped folder empty",
         false,
         m_folder / "nowhere",
         {},
         {"read-failed", "read-failed", "placed", "language not-loaded"},
         u"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TextTable is global and keeps the texts of the case before. The mark makes "no language
        // loaded" visible, as it must then still be there.
        TextTable[0] = u"-";
        UserDataOptions options = Options();
        options.folder = m_folder / c.name;
        options.chinese = c.chinese;
        options.shippedLanguageFolder = c.shippedFolder;
        // The config folder has to exist before the user's files can be written into it.
        fs::create_directories(options.folder / "config");
        for (const auto& [file, bytes] : c.userFiles) {
            ASSERT_TRUE(WriteFileAtomically(options.folder / "config" / file, bytes));
        }

        const auto opened = Open(options);
        Words languageEntries;
        for (const std::string& words : test::Summary(opened->report)) {
            // The prefix matches both kinds of entry, and the 15 characters cut off below are
            // exactly "language-files ".
            if (words.rfind("language", 0) == 0) {
                languageEntries.push_back(words.rfind("language-files ", 0) == 0 ? words.substr(15)
                                                                                 : words);
            }
        }
        EXPECT_EQ(languageEntries, c.languageEntries);
        EXPECT_EQ(TextTable[0], c.text0);
        for (const auto& [file, bytes] : c.userFiles) {
            EXPECT_EQ(test::FileBytes(options.folder / "config" / file), bytes) << file;
        }
        // Only a failed read spoils the report. A missing shipped file or a language that is not
        // loaded leaves Ok() true. Every case needs at least one expected entry for front() to be
        // valid.
        EXPECT_EQ(opened->report.Ok(), c.languageEntries.front() != "read-failed");
    }
    // A shipped file that cannot be read must not leave an empty file in its place.
    EXPECT_FALSE(fs::exists(m_folder / "shipped folder empty" / "config" / "Lan.txt"));
    EXPECT_EQ(ReadLanguageSelection(m_folder / "Chinese system" / "config"), u"CN");
}

TEST_F(UserDataTest, DamagedFilesAreKeptAsBadReportedAndRepaired) {
    struct Case {
        const char* file; // in the config folder
        std::string damaged;
        Words entries;
        const char* text;
    };
    auto lines = test::SplitLines(test::FixtureBytes("profile-default.psf"));
    // One line of a good profile loses its equals sign, so this line alone is what makes the file
    // damaged.
    lines[30] = u"no equals sign";
    // The s suffix keeps the zero bytes in the config.ini text: all six bytes are written, while a
    // plain C string would end after the third.
    const Case cases[] = {
        {"config.ini",
         "\xFF\xFE[\0S\0"s,
         {"config kept-as-bad"},
         "config.ini: damaged, kept as config.ini.bad, defaults written"},
        {"default2.psf",
         test::JoinLines(lines),
         {"profile2 kept-as-bad"},
         "): damaged, kept as .bad, defaults written"},
        {kMacroLibraryFileName,
         DamagedLibrary(),
         {"library kept-as-bad"},
         "MacroLibraryFile.mlf: damaged, kept as MacroLibraryFile.mlf.bad, records read before "
         "the damage: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        UserDataOptions options = Options();
        options.folder = m_folder / c.file;
        const fs::path file = options.folder / "config" / c.file;
        // The first open fills the folder, so that the next one has only the damaged file to
        // report.
        Open(options);
        // The good library goes in before the damaged file. In the library case both have the same
        // path, and the other order would overwrite the damage.
        ASSERT_TRUE(WriteFileAtomically(options.folder / "config" / kMacroLibraryFileName,
                                        TwoMacroLibrary()));
        ASSERT_TRUE(WriteFileAtomically(file, c.damaged));

        const auto opened = Open(options);
        EXPECT_EQ(test::Summary(opened->report), c.entries);
        // Fatal, because the lines below read entries[0].
        ASSERT_FALSE(opened->report.entries.empty());
        EXPECT_NE(opened->report.entries[0].text.find(c.text), std::string::npos)
            << opened->report.entries[0].text;
        EXPECT_EQ(opened->report.entries[0].file, file);
        // A damaged file that was kept and replaced does not count as a failure.
        EXPECT_TRUE(opened->report.Ok());
        // The += appends to the file name without a separator, giving "config.ini.bad", and works
        // on a copy because the path is const.
        EXPECT_EQ(test::FileBytes(fs::path(file) += ".bad"), c.damaged);

        // The repaired files read as they are at the next start.
        const auto again = Open(options);
        EXPECT_EQ(test::Summary(again->report), Words{});
        EXPECT_EQ(again->store.Profiles, opened->store.Profiles);
        EXPECT_EQ(again->library.UsedSlotCount(), opened->library.UsedSlotCount());
    }
    // The library keeps the records before the damage, in memory and in its file.
    const auto library = Open([&] {
        UserDataOptions options = Options();
        options.folder = m_folder / kMacroLibraryFileName;
        return options;
    }());
    EXPECT_EQ(library->library.UsedSlotCount(), 1u);
    EXPECT_EQ(library->library.ItemAt(MacroItemLocation::At(0))->name, u"Keep");
}

TEST_F(UserDataTest, AFolderThatCannotBeCreatedOpensNothing) {
    ASSERT_TRUE(WriteFileAtomically(m_folder / "file", "not a folder"));
    UserDataOptions options = Options();
    // The parent is a regular file, so creating the folder fails for root too and no lock is
    // needed.
    options.folder = m_folder / "file" / "data";
    auto opened = std::make_unique<UserData>();
    std::string error;
    EXPECT_FALSE(OpenUserData(options, *opened, &error));
    EXPECT_NE(error.find("cannot create " + (options.folder / "config").string()),
              std::string::npos)
        << error;
}

TEST_F(UserDataTest, AFolderThatCannotBeWrittenIsOpenedWithEveryFailureReported) {
    // The folder must exist before it is locked; the failures then come from writing files and not
    // from creating the folder.
    fs::create_directories(Config());
    {
        LockedFolder locked(Config());
        if (!locked.Ok()) {
            GTEST_SKIP() << "root writes into read-only folders, and the immutable flag is not "
                            "available here";
        }
        const auto opened = Open();
        // "created" followed by "write-failed" means that defaults were made in memory but could
        // not be saved.
        Words expected = {"language-files write-failed",
                          "language-files write-failed",
                          "language-files write-failed",
                          "language not-loaded",
                          "config created",
                          "config write-failed"};
        for (int i = 0; i < 5; ++i) {
            expected.push_back("profile" + std::to_string(i) + " created");
            expected.push_back("profile" + std::to_string(i) + " write-failed");
        }
        EXPECT_EQ(test::Summary(opened->report), expected);
        // Three language files, config.ini and five profiles make nine. "language not-loaded" and
        // the "created" entries are not counted as failures.
        EXPECT_EQ(opened->report.Failures().size(), 9u);
        EXPECT_NE(opened->report.Failures({StartupItem::Profile})[2].find("default2.psf"),
                  std::string::npos);
        // The defaults are there to work with, unsaved.
        ProfileRecord defaults;
        ResetProfileToDefaults(defaults, 0, 0x3395);
        EXPECT_EQ(opened->store.Profiles[0], defaults);
        // A failed write must not leave a partial or temporary file either.
        EXPECT_TRUE(fs::is_empty(Config()));
    }

    // A damaged library that cannot be kept as .bad is left as it is.
    Open();
    ASSERT_TRUE(WriteFileAtomically(LibraryPath(), DamagedLibrary()));
    // Ok() is not asked again, because a system without the flag has already left the test at the
    // skip above.
    LockedFolder locked(Config());
    const auto opened = Open();
    EXPECT_EQ(test::Summary(opened->report), Words{"library damaged"});
    EXPECT_EQ(test::FileBytes(LibraryPath()), DamagedLibrary());
    EXPECT_FALSE(fs::exists(fs::path(LibraryPath()) += ".bad"));
    // The record before the damage is still loaded, even though the file could not be repaired.
    EXPECT_EQ(opened->library.UsedSlotCount(), 1u);
}

} // namespace
} // namespace gm
