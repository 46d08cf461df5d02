/*
 * Loads each shipped language file through a LanSetting.ini that selects it, and checks the
 * language name, the font and the texts that the settings need. It then compares the text numbers
 * of both files, so that a text added to one language only is noticed.
 */
#include "SettingsTestSupport.h"
#include "base/NumberText.h"
#include "settings/Language.h"

#include <gtest/gtest.h>
#include <set>

namespace gm {
namespace {

namespace fs = std::filesystem;

// Collects the number at each line after the first. A set hides repeated numbers, so only missing
// or extra ones show in a comparison.
std::set<int> Indexes(const fs::path& file) {
    std::set<int> indexes;
    const auto lines = test::SplitLines(test::FileBytes(file));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        indexes.insert(ParseDecimal(lines[i]));
    }
    return indexes;
}

class ShippedLanguageTest : public test::TempFolderTest {};

TEST_F(ShippedLanguageTest, BothFilesLoadCompletelyAndCoverTheSameTexts) {
    const fs::path shipped = GM_LANGUAGE_DIR;
    struct Case {
        const char* file;
        const char16_t* selection;
        const char16_t* name;
        const char16_t* font;
    };
    for (const Case& c : {Case{"Lan_EN.txt", u"EN", u"English", u"Tahoma"},
                          Case{"Lan.txt", u"CN", u"中文", u"宋体"}}) {
        SCOPED_TRACE(c.file);
        fs::copy_file(shipped / c.file, m_folder / c.file, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(WriteFileAtomically(
            m_folder / "LanSetting.ini",
            test::JoinLines({u"[ChangeLanguage]", std::u16string(u"Language=") + c.selection})));
        // Emptied in each round, so that a text left from the first language cannot hide one
        // missing in the second.
        TextTable.fill(u"");
        ASSERT_TRUE(LoadLanguage(m_folder));
        EXPECT_EQ(TextTable[0], c.name);
        EXPECT_EQ(ApplicationFont.UiFontName, c.font);
        // The texts the settings store itself takes defaults from.
        for (int index :
             {4, 5, 20, 21, 22, 23, 24, 34, 85, 86, 87, 88, 89, 100, 145, 147, 150, 152}) {
            EXPECT_FALSE(TextTable[static_cast<std::size_t>(index)].empty()) << index;
        }
    }
    EXPECT_EQ(Indexes(shipped / "Lan.txt"), Indexes(shipped / "Lan_EN.txt"));
}

} // namespace
} // namespace gm
