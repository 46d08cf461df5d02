/*
 * Checks that the config table is written byte for byte, that the reader goes strictly by line
 * position, and that bad index values are put right after a load. Most tests split the default
 * fixture into lines, change a few of them and join them again, so a result can only come from
 * that edit. Reading and repairing are separate steps: a file with fewer pairs still parses, and
 * RepairAppConfig then supplies what it left out. A parse result works as a plain yes or no and
 * also carries the number of the refused line.
 */
#include "settings/AppConfigFile.h"

#include "SettingsTestSupport.h"
#include "base/TextConvert.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

// The folder has to be the one given to RepairAppConfig further down, because a repaired table is
// compared with this one there.
AppConfigTable Defaults() {
    AppConfigTable table;
    ResetAppConfigToDefaults(table, "/data/");
    return table;
}

TEST(AppConfigFileTest, DefaultsWriteTheExactFileAndReadBackUnchanged) {
    const std::string expected = test::FixtureBytes("config-default.ini");
    EXPECT_EQ(SerializeAppConfig(Defaults()), expected);

    AppConfigTable read;
    ASSERT_TRUE(ParseAppConfig(expected, read));
    EXPECT_EQ(read, Defaults());
    EXPECT_EQ(SerializeAppConfig(read), expected);
}

// Each case edits the lines of the default file.
struct LoadCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the cases capture nothing; each
    // generic one takes its argument type from here.
    void (*edit)(std::vector<std::u16string>& lines);
    bool ok;
    int failedLine;
};

TEST(AppConfigFileTest, ReaderAcceptsAndRefusesByTheLineRules) {
    const LoadCase cases[] = {
        {"as written", [](auto&) {}, true, 0},
        {"CR LF line ends",
         [](auto& l) {
             for (auto& s : l) {
                 s += u'\r';
             }
         },
         false, 1},
        {"empty value", [](auto& l) { l[6] = u"CurrentProfile="; }, false, 7},
        {"empty line", [](auto& l) { l.insert(l.begin() + 3, u""); }, false, 4},
        {"empty key", [](auto& l) { l[2] = u"=0x3395"; }, false, 3},
        {"18 pairs", [](auto& l) { l.push_back(u"Extra=1"); }, false, 19},
        {"header only", [](auto& l) { l.resize(1); }, true, 0},
        {"seven pairs", [](auto& l) { l.resize(8); }, true, 0},
        {"header in lower case", [](auto& l) { l[0] = u"[setting]"; }, false, 1},
        {"value holding '='", [](auto& l) { l[4] = u"Mac_ID=a=b"; }, true, 0},
    };
    const auto lines = test::SplitLines(test::FixtureBytes("config-default.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edited = lines;
        c.edit(edited);
        AppConfigTable table = Defaults();
        table[0].value = u"sentinel";
        const auto result = ParseAppConfig(test::JoinLines(edited), table);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.failedLine, c.failedLine);
        // A failed read leaves the table alone.
        if (!c.ok) {
            EXPECT_EQ(table[0].value, u"sentinel");
        }
    }
}

TEST(AppConfigFileTest, MissingByteOrderMarkLosesTheFirstCharacter) {
    std::string bytes = test::FixtureBytes("config-default.ini").substr(2);
    AppConfigTable table;
    const auto result = ParseAppConfig(bytes, table);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failedLine, 1);
}

TEST(AppConfigFileTest, PairsAreTakenByPositionWhateverTheirKeys) {
    auto lines = test::SplitLines(test::FixtureBytes("config-default.ini"));
    lines[1] = u"Anything=7";
    // Leaves the header and two pairs. Line index n fills table[n - 1], so table[0] and table[1]
    // are replaced and table[2] is the first one untouched.
    lines.resize(3);
    AppConfigTable table = Defaults();
    ASSERT_TRUE(ParseAppConfig(test::JoinLines(lines), table));
    EXPECT_EQ(table[0], (SettingPair{u"Anything", u"7"}));
    EXPECT_EQ(table[2], Defaults()[2]); // beyond the last line: kept
    // The key is written as it was read, so a foreign key survives a load and save.
    const auto written = test::SplitLines(SerializeAppConfig(table));
    EXPECT_EQ(written[1], u"Anything=7");
}

TEST(AppConfigFileTest, RepairMakesTheIndexesSafe) {
    struct Case {
        const char* name;
        // Positions and values laid over the defaults before the repair; the members below are
        // what the repair must leave.
        std::vector<std::pair<std::size_t, std::u16string>> values;
        std::u16string current, count;
        std::vector<std::u16string> list;
    };
    // An unusable current profile becomes the first list entry, so 9 turns into 2 when the list
    // starts with 2. The count is held within 1 to 5. In the list 0, 3, 2, 3, x the repeated 3 and
    // the x are replaced by the unused numbers in rising order, giving 0, 3, 2, 1, 4. A hidden
    // current profile takes the first hidden place and the count grows by one: with current 3 and
    // count 2, the 3 moves to place 2 and the count becomes 3.
    const Case cases[] = {
        {"valid stays",
         {{kConfigCurrentProfile, u"3"}, {kConfigProfileShowCount, u"5"}},
         u"3",
         u"5",
         {u"0", u"1", u"2", u"3", u"4"}},
        {"current out of range",
         {{kConfigCurrentProfile, u"9"},
          {kConfigProfileShowList0, u"2"},
          {kConfigProfileShowList0 + 2, u"0"}},
         u"2",
         u"3",
         {u"2", u"1", u"0", u"3", u"4"}},
        {"count zero and negative current",
         {{kConfigProfileShowCount, u"0"}, {kConfigCurrentProfile, u"-1"}},
         u"0",
         u"1",
         {u"0", u"1", u"2", u"3", u"4"}},
        {"count above five",
         {{kConfigProfileShowCount, u"6"}},
         u"0",
         u"5",
         {u"0", u"1", u"2", u"3", u"4"}},
        {"repeated and foreign entries",
         {{kConfigProfileShowList0 + 1, u"3"}, {kConfigProfileShowList0 + 4, u"x"}},
         u"0",
         u"3",
         {u"0", u"3", u"2", u"1", u"4"}},
        // A hidden current profile would be the one the next Add resets.
        {"hidden current becomes the last shown",
         {{kConfigCurrentProfile, u"4"}},
         u"4",
         u"4",
         {u"0", u"1", u"2", u"4", u"3"}},
        {"hidden current behind another hidden one",
         {{kConfigCurrentProfile, u"3"}, {kConfigProfileShowCount, u"2"}},
         u"3",
         u"3",
         {u"0", u"1", u"3", u"2", u"4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppConfigTable table = Defaults();
        for (const auto& [position, value] : c.values) {
            table[position].value = value;
        }
        RepairAppConfig(table, "/data/");
        EXPECT_EQ(table[kConfigCurrentProfile].value, c.current);
        EXPECT_EQ(table[kConfigProfileShowCount].value, c.count);
        // Hidden entries are compared too, since all five must stay a permutation of 0 to 4.
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(table[kConfigProfileShowList0 + k].value, c.list[k]) << k;
        }
    }
}

TEST(AppConfigFileTest, ShortFileGetsDefaultPairsSoItsNextSaveReadsBack) {
    auto lines = test::SplitLines(test::FixtureBytes("config-default.ini"));
    lines.resize(8);
    // Starts empty rather than from the defaults, so pairs the file lacks stay blank until the
    // repair.
    AppConfigTable table{};
    ASSERT_TRUE(ParseAppConfig(test::JoinLines(lines), table));
    EXPECT_TRUE(table[kConfigProfileSlot0URL].value.empty());
    EXPECT_TRUE(RepairAppConfig(table, "/data/"));
    EXPECT_EQ(table, Defaults());
    // Without the repair the blank pairs would be written with empty values, which the reader
    // refuses.
    AppConfigTable again;
    EXPECT_TRUE(ParseAppConfig(SerializeAppConfig(table), again));
}

} // namespace
} // namespace gm
