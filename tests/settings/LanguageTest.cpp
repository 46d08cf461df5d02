/*
 * Runs LoadLanguage on small files written to a temporary folder and reads the outcome from the
 * globals TextTable and ApplicationFont, with the global UiScale as a further input.
 * LanSetting.ini decides which text file is loaded, and entry 0 of that file decides the font.
 * Because the globals outlive a test, they are reset in SetUp and again before the cases that need
 * it.
 */
#include "settings/Language.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

namespace fs = std::filesystem;

class LanguageTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        TextTable.fill(u"");
        ApplicationFont = FontChoice{};
        UiScale = 1.0;
    }
    // Puts the scale back so that later tests in the same program do not get enlarged font sizes.
    void TearDown() override {
        UiScale = 1.0;
        TempFolderTest::TearDown();
    }
    void Write(const char* name, const std::vector<std::u16string>& lines) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(WriteFileAtomically(m_folder / name, test::JoinLines(lines)));
    }
};

TEST_F(LanguageTest, SelectionPicksTheFileAndEntryZeroPicksTheFont) {
    struct Case {
        const char* name;
        std::vector<std::u16string> selection; // empty: no LanSetting.ini
        double scale;
        const char16_t* expectedText1;
        FontChoice expectedFont;
    };
    // The selection needs its exact header and the exact value EN; the key is not looked at, so
    // x=EN works as well. Anything else falls back to Lan.txt. Sizes are the base size times the
    // scale: 12 at 1.5 gives 18, and 16 at 1.5 gives 24.
    const Case cases[] = {
        {"EN selects English",
         {u"[ChangeLanguage]", u"Language=EN"},
         1.0,
         u"Cancel",
         {u"Tahoma", 16, 1}},
        {"en is not EN", {u"[ChangeLanguage]", u"Language=en"}, 1.0, u"取消", {u"宋体", 12, 134}},
        {"no selection file", {}, 1.5, u"取消", {u"宋体", 18, 134}},
        {"wrong selection header",
         {u"[Language]", u"Language=EN"},
         2.0,
         u"取消",
         {u"宋体", 24, 134}},
        {"English at scale 1.5",
         {u"[ChangeLanguage]", u"x=EN"},
         1.5,
         u"Cancel",
         {u"Tahoma", 24, 1}},
    };
    Write("Lan.txt", {u"[Setting]", u"0=中文", u"5=取消"});
    Write("Lan_EN.txt", {u"[Setting]", u"0=English", u"5=Cancel"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the selection of the previous case, which a case without one would otherwise
        // inherit.
        fs::remove(m_folder / "LanSetting.ini");
        if (!c.selection.empty()) {
            Write("LanSetting.ini", c.selection);
        }
        UiScale = c.scale;
        // Values no case expects, so the checks pass only if the load sets all three members.
        ApplicationFont = FontChoice{u"unset", 0, 0};
        EXPECT_TRUE(LoadLanguage(m_folder));
        EXPECT_EQ(TextTable[5], c.expectedText1);
        EXPECT_EQ(ApplicationFont.UiFontName, c.expectedFont.UiFontName);
        EXPECT_EQ(ApplicationFont.UiFontSize, c.expectedFont.UiFontSize);
        EXPECT_EQ(ApplicationFont.UiFontCharset, c.expectedFont.UiFontCharset);
    }
}

TEST_F(LanguageTest, MalformedFilesStopLoadingAndKeepTheDefaultFont) {
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        bool loaded;
        const char16_t* text4;
        const char16_t* text9;
    };
    // Entries are stored as the lines are read, so 4=OK remains although a later line makes the
    // load fail. An index outside the table is skipped without stopping, and of two entries with
    // the same index the later wins.
    const Case cases[] = {
        {"CR LF line ends", {u"[Setting]\r", u"0=English\r", u"4=OK\r"}, false, u"", u""},
        {"empty line stops",
         {u"[Setting]", u"0=English", u"4=OK", u"", u"9=late"},
         false,
         u"OK",
         u""},
        {"'=' first stops",
         {u"[Setting]", u"0=English", u"4=OK", u"=x", u"9=late"},
         false,
         u"OK",
         u""},
        {"index 600 ignored, '=' in text kept",
         {u"[Setting]", u"0=English", u"600=far", u"4=a=b", u"9=x", u"9=later"},
         true,
         u"a=b",
         u"later"},
        {"missing file", {}, false, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per case, so texts of the previous case have to be
        // cleared here.
        TextTable.fill(u"");
        ApplicationFont = FontChoice{};
        fs::remove(m_folder / "Lan.txt");
        if (!c.lines.empty()) {
            Write("Lan.txt", c.lines);
        }
        EXPECT_EQ(LoadLanguage(m_folder), c.loaded);
        EXPECT_EQ(TextTable[4], c.text4);
        EXPECT_EQ(TextTable[9], c.text9);
        // In two of the failing cases 0=English had already been read, yet the font is not Tahoma:
        // entry 0 counts only when the whole file loads.
        EXPECT_EQ(ApplicationFont.UiFontName, c.loaded ? u"Tahoma" : u"宋体");
    }
}

} // namespace
} // namespace gm
