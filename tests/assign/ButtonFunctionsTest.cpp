/*
 * Pins the fixed tables behind the function menus: the main list, its sub lists, the profile and
 * macro menus, and the map from control ids to buttons. A main entry either assigns its code
 * directly, opens a dialog or macro selection, or opens a sub list whose entries carry their own
 * codes. Texts are looked up by number in a language table, so the tests check numbers and codes
 * together. The values are a contract with the rest of the program, and a shifted row would assign
 * a wrong function.
 */
#include "assign/ButtonFunctions.h"

#include <gtest/gtest.h>
#include <vector>

namespace gm {
namespace {

std::vector<std::u16string> LanguageTexts() {
    // Every other slot holds "other", so a lookup with a wrong text number shows up in the
    // comparison.
    std::vector<std::u16string> texts(500, u"other");
    texts[36] = u"DPI Lock";
    texts[79] = u"Win+Down";
    return texts;
}

TEST(FunctionList, SixteenEntriesWithTheirTextsAndActions) {
    const auto list = FunctionList();
    ASSERT_EQ(list.size(), 16u);
    // In list order, not sorted: text 36 belongs to entry 15 and comes before 34, the text of the
    // last entry.
    const int texts[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 36, 34};
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Entry numbers start at 1 while the index starts at 0, so list[7] below is entry 8.
        EXPECT_EQ(list[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(list[i].textIndex, texts[i]);
    }
    EXPECT_EQ(list[3].code, (FunctionCode{0x10, 0x10, 0x00})); // forward before back
    EXPECT_EQ(list[4].code, (FunctionCode{0x10, 0x08, 0x00}));
    // Entry 8 is a fixed fire key and needs no dialog.
    EXPECT_EQ(list[7].action, FunctionEntryAction::Assign);
    EXPECT_EQ(list[7].code, (FunctionCode{0x30, 0x32, 0x03}));
    EXPECT_EQ(list[13].code, (FunctionCode{0x60, 0x04, 0x00}));
    EXPECT_EQ(list[15].code, kDisabledCode);
}

TEST(FunctionList, GroupAndDialogEntriesSendTheirMessages) {
    const auto list = FunctionList();
    // One expected row. Entries that open a sub list do so on hover and have click message 0; the
    // rest share hover message 1033 and act on the click.
    struct Expect {
        int entry;
        FunctionEntryAction action;
        FunctionSubList subList;
        int hover;
        int click;
    };
    const Expect cases[] = {
        {6, FunctionEntryAction::OpenSubList, FunctionSubList::Dpi, 1040, 0},
        {11, FunctionEntryAction::OpenSubList, FunctionSubList::Multimedia, 1043, 0},
        {12, FunctionEntryAction::OpenSubList, FunctionSubList::Office, 1160, 0},
        {13, FunctionEntryAction::OpenSubList, FunctionSubList::WindowsManage, 1157, 0},
        {15, FunctionEntryAction::OpenSubList, FunctionSubList::DpiLock, 1154, 0},
        {7, FunctionEntryAction::OpenFireKeyDialog, FunctionSubList::None, 1033, 1062},
        {9, FunctionEntryAction::OpenMacroSelection, FunctionSubList::None, 1033, 1065},
        {10, FunctionEntryAction::OpenShortcutDialog, FunctionSubList::None, 1033, 1035},
        {1, FunctionEntryAction::Assign, FunctionSubList::None, 1033, 1027},
    };
    for (const auto& c : cases) {
        const auto& entry = list[static_cast<std::size_t>(c.entry - 1)];
        // Adds the entry number to any failure, since the checks below do not name it.
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(entry.action, c.action);
        EXPECT_EQ(entry.subList, c.subList);
        EXPECT_EQ(entry.hoverMessage, c.hover);
        EXPECT_EQ(entry.clickMessage, c.click);
        // The message sent on hover must be the one the sub list itself names as its opening
        // message, or the menu would not open.
        if (c.subList != FunctionSubList::None) {
            EXPECT_EQ(SubListOf(c.subList).openMessage, c.hover);
        }
    }
}

TEST(SubLists, EntriesCodesAndResultTexts) {
    const auto texts = LanguageTexts();
    EXPECT_EQ(SubListOf(FunctionSubList::Dpi).entries.size(), 3u);
    EXPECT_EQ(SubListOf(FunctionSubList::Multimedia).entries.size(), 10u);
    EXPECT_EQ(SubListOf(FunctionSubList::Office).entries.size(), 9u);
    EXPECT_EQ(SubListOf(FunctionSubList::WindowsManage).entries.size(), 6u);
    EXPECT_EQ(SubListOf(FunctionSubList::DpiLock).entries.size(), 11u);

    EXPECT_EQ(SubListOf(FunctionSubList::Dpi).entries[2].code, (FunctionCode{0x40, 0x01, 0x00}));
    const auto media = SubListOf(FunctionSubList::Multimedia).entries;
    EXPECT_EQ(media[0].code, (FunctionCode{0x80, 0x83, 0x01}));
    EXPECT_EQ(media[9].code, (FunctionCode{0x80, 0x92, 0x01}));
    EXPECT_EQ(media[9].textIndex, 54);
    EXPECT_EQ(SubListOf(FunctionSubList::Office).entries[7].code, (FunctionCode{0x70, 0x08, 0x08}));

    // The result text here is the entry's own text, without the name of the group in front.
    const auto windows = SubListOf(FunctionSubList::WindowsManage);
    EXPECT_EQ(windows.resultMessage, 1158);
    EXPECT_EQ(windows.entries[4].code, (FunctionCode{0x70, 0x08, 0x51}));
    EXPECT_EQ(SubListResultText(windows.list, windows.entries[4], texts), u"Win+Down");

    // The middle byte is the position counted from 1: index 6 has 7 and index 10 has 11.
    const auto lock = SubListOf(FunctionSubList::DpiLock);
    EXPECT_EQ(lock.entries[6].code, (FunctionCode{0x50, 0x07, 0x00}));
    EXPECT_EQ(PopupEntryText(lock.entries[6], texts), u"800");
    // This list does add its group: text 36, a hyphen and the popup text give "DPI Lock-800". The
    // popup shows just the number.
    EXPECT_EQ(SubListResultText(lock.list, lock.entries[6], texts), u"DPI Lock-800");
    EXPECT_EQ(lock.entries[10].code, (FunctionCode{0x50, 11, 0x00}));
}

TEST(OtherPopups, ProfileAndMacroListMenus) {
    const auto profile = ProfileMenuEntries();
    ASSERT_EQ(profile.size(), 5u);
    // The first four entries pair texts 90 to 93 with profile indexes 0 to 3 in the first code
    // byte.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(profile[i].textIndex, static_cast<int>(90 + i));
        EXPECT_EQ(profile[i].code, (FunctionCode{static_cast<std::uint8_t>(i), 0, 0}));
    }
    // The programs of the profile: operation 6 of the window's profile operations.
    EXPECT_EQ(profile[4].textIndex, 280);
    EXPECT_EQ(profile[4].code, (FunctionCode{6, 0, 0}));
    const auto macro = MacroListMenuEntries();
    ASSERT_EQ(macro.size(), 8u);
    for (const auto& entry : macro) {
        // Code and text number move together: an entry with text 250 would need first byte 5.
        // Renumbering the texts means changing the codes as well.
        EXPECT_EQ(entry.code[0], entry.textIndex - 245);
    }
}

TEST(ButtonSelectors, ControlIdsMapToButtons) {
    // Three outcomes are covered: 2013 to 2017 give buttons 0 to 4, the ids tested from 2018 to
    // 2026 give -1 for no button, and others give 2. The neighbours 2012 and 2027 pin the edges of
    // that fallback.
    const std::pair<int, int> cases[] = {{2013, 0}, {2014, 1},  {2015, 2},  {2016, 3},
                                         {2017, 4}, {2018, -1}, {2021, -1}, {2026, -1},
                                         {2027, 2}, {2012, 2},  {0, 2}};
    for (const auto& [id, button] : cases) {
        EXPECT_EQ(ButtonOfSelector(id), button) << id;
    }
}

} // namespace
} // namespace gm
