/*
 * Covers the profile format, a text of 87 lines that are read by position: exact default output, a
 * full round trip, refusal of damaged lines, and tolerance for odd values. The edits index lines
 * from 0, while failedLine counts from 1. A read either replaces the whole record or leaves it as
 * it was. Bringing indexes into range is a separate step, which needs the DPI table of the sensor.
 */
#include "settings/ProfileFile.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

// Index 0 yields the record that matches profile-default.psf, so comparisons with the fixture have
// to use it.
ProfileRecord DefaultProfile(int index = 0) {
    test::SetTestTexts();
    ProfileRecord record;
    ResetProfileToDefaults(record, index, 0x3395);
    return record;
}

TEST(ProfileFileTest, DefaultProfileWritesTheExactFileAndReadsBackUnchanged) {
    const std::string expected = test::FixtureBytes("profile-default.psf");
    EXPECT_EQ(SerializeProfile(DefaultProfile()), expected);

    ProfileRecord read;
    ASSERT_TRUE(ParseProfile(expected, read));
    EXPECT_EQ(read, DefaultProfile());
    EXPECT_EQ(SerializeProfile(read), expected);
}

// Whole records are compared, so a field that is not written or not read shows up, provided its
// value here differs from what a fresh record holds. A new field needs such a value here too.
TEST(ProfileFileTest, EveryFieldSurvivesAWriteAndRead) {
    ProfileRecord record = DefaultProfile();
    // Holds an equals sign and non-ASCII text, so the value must be split off at the first '=' and
    // survive the conversion to UTF-16.
    record.ProfileSettingPairs[kPairProfileName].value = u"名前 = two";
    record.ProfileSettingPairs[kPairGameFile1].value = u"/usr/games/x";
    record.DPIOffOnFlag = 0x5A;
    // 0x1FF does not fit in one byte, so a field written with two hex digits would lose its top
    // digit.
    record.XYSetting = {0, 1, 2, 3, 0x1FF, 5, 6, 7};
    record.CurrentDPILevel = 7;
    record.DPILevelIndication[5] = MakeRgb(1, 2, 3);
    record.AngleSnap = 1;
    record.LiftDetection = 1;
    record.PollingRateName = u"250HZ";
    record.PollingRateValue = {1, 0xAB, 0xCD};
    record.Lighting.Lighting1ModeValue = {9, 7, 8};
    // The last of ten entries; a loop that ends one short would miss it. The [9][9] entries below
    // serve the same end.
    record.Lighting.Lighting1Speed[9] = 0xEE;
    record.Lighting.Lighting1Brightness[0] = 0x10;
    record.Lighting.Lighting1ColorSelected[9][9] = 1;
    record.Lighting.Lighting1FixedColor[9][9] = MakeRgb(0x12, 0x34, 0x56);
    record.Lighting.Lighting1Direction[5] = 1;
    record.Lighting.Lighting2OffOn = 1;
    record.Lighting.Lighting2Speed = 3;
    record.Lighting.Lighting2Brightness = 4;
    record.Lighting.Lighting2FixedColor = MakeRgb(0xAA, 0xBB, 0xCC);
    ButtonAssignment& b = record.Buttons[3];
    b.KeyName = u"Macro=A";
    b.KeyValue = {0x70, 0x01, 0x02};
    // More than 16 bits can hold; cut to 16 bits it would come back as 4464.
    b.MacroKeyIndex = 70000;
    b.ButtonMacro.name = u"M";
    b.ButtonMacro.actionCount = 3;
    b.ButtonMacro.actions[0] = {0x41, 0x00, 0x00, 0x00};
    // One of the three counted actions is a pause, which is why commandActionCount has to come
    // back as 2.
    b.ButtonMacro.actions[1] = {kPauseActionCode, 0x00, 0x00, 0x32};
    b.ButtonMacro.actions[2] = {0x41, kReleaseFlag, 0x00, 0x00};
    b.ButtonMacro.actions[335] = {0xFF, 0xFE, 0xFD, 0xFC}; // beyond the count, still kept
    // The file has no line for it: reading counts the actions that are not pauses.
    b.ButtonMacro.commandActionCount = 2;

    ProfileRecord read;
    ASSERT_TRUE(ParseProfile(SerializeProfile(record), read));
    EXPECT_EQ(read, record);
}

struct FailureCase {
    const char* name;
    void (*edit)(std::vector<std::u16string>& lines);
    bool ok;
    int failedLine;
};

TEST(ProfileFileTest, ReaderChecksEveryLineByPosition) {
    const FailureCase cases[] = {
        {"CR LF line ends",
         [](auto& l) {
             for (auto& s : l) {
                 s += u'\r';
             }
         },
         false, 1},
        {"header only", [](auto& l) { l.resize(1); }, false, 2},
        {"empty GameFile0 value", [](auto& l) { l[2] = u"GameFile0="; }, true, 0},
        {"pair without '='", [](auto& l) { l[5] = u"DoubleClickSpeed 6"; }, false, 6},
        {"pair with empty key", [](auto& l) { l[5] = u"=6"; }, false, 6},
        {"line 22 without '='", [](auto& l) { l[21] = u"DPIOffOnFlagValue"; }, false, 22},
        {"empty line in the lighting", [](auto& l) { l[48] = u""; }, false, 49},
        {"AllAction of 2687", [](auto& l) { l[62].pop_back(); }, false, 63},
        {"AllAction of 2689", [](auto& l) { l[86] += u'0'; }, false, 87},
        {"MacroKeyIndex '=' first", [](auto& l) { l[59] = u"=5"; }, true, 0},
        {"MacroKeyIndex without value", [](auto& l) { l[59] = u"\tMacroKeyIndex="; }, false, 60},
        {"MacroKey name '=' first", [](auto& l) { l[60] = u"="; }, true, 0},
        {"MacroKey name without '='", [](auto& l) { l[60] = u"\tMacroKey0Name"; }, false, 61},
        {"missing last line", [](auto& l) { l.pop_back(); }, false, 87},
        {"lines after 87 ignored", [](auto& l) { l.push_back(u"garbage"); }, true, 0},
    };
    const auto lines = test::SplitLines(test::FixtureBytes("profile-default.psf"));
    // The edits reach up to index 86, so a shorter fixture must stop the test before they run.
    ASSERT_EQ(lines.size(), 87u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edited = lines;
        c.edit(edited);
        ProfileRecord record;
        const auto result = ParseProfile(test::JoinLines(edited), record);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.failedLine, c.failedLine);
    }
}

TEST(ProfileFileTest, MissingByteOrderMarkFailsAtTheHeader) {
    ProfileRecord record;
    const auto result = ParseProfile(test::FixtureBytes("profile-default.psf").substr(2), record);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failedLine, 1);
}

// These lines keep the shape the reader checks, so odd values produce a number instead of a
// failure.
TEST(ProfileFileTest, ValuesAreTakenFromTheirColumnsAndTheFirstEquals) {
    auto lines = test::SplitLines(test::FixtureBytes("profile-default.psf"));
    lines[1] = u"ProfileName=a=b";
    // Splitting at the last '=' instead would leave an empty name here.
    lines[57] = u"Key0Name=Ctrl+=";
    lines[21] = u"DPIOffOnFlagValue=1FF"; // cut to two digits
    lines[22] = u"\tXYSetting1Value=zz";  // no digits: 0
    lines[42] = u"\tPollingRateValue=01"; // short: missing bytes are 0
    // Ten values of two hex digits with one character between them; 0A is read as 10.
    lines[46] = u"\tLighting1Speed=01|02|03|04|05|06|07|08|09|0A";
    lines[59] = u"\tMacroKeyIndex=12abc"; // leading digits
    ProfileRecord record;
    ASSERT_TRUE(ParseProfile(test::JoinLines(lines), record));
    EXPECT_EQ(record.ProfileSettingPairs[0].value, u"a=b");
    EXPECT_EQ(record.Buttons[0].KeyName, u"Ctrl+=");
    EXPECT_EQ(record.DPIOffOnFlag, 0x1F);
    EXPECT_EQ(record.XYSetting[0], 0);
    EXPECT_EQ(record.PollingRateValue, (ThreeBytes{1, 0, 0}));
    EXPECT_EQ(record.Lighting.Lighting1Speed,
              (std::array<std::uint8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(record.Buttons[0].MacroKeyIndex, 12u);
}

TEST(ProfileFileTest, ReadingChangesTheRecordOnlyOnSuccess) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("gm-profile-read-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto lines = test::SplitLines(test::FixtureBytes("profile-default.psf"));
    lines[1] = u"ProfileName=Imported";
    lines[40] = u"broken";
    ASSERT_TRUE(WriteFileAtomically(folder / "bad.psf", test::JoinLines(lines)));

    ProfileRecord record = DefaultProfile(2);
    const ProfileRecord before = record;
    EXPECT_FALSE(ReadProfileFile(record, folder / "bad.psf"));
    EXPECT_EQ(record, before);
    // The opened member tells a file that could not be opened from one whose content was refused.
    EXPECT_FALSE(ReadProfileFile(record, folder / "missing.psf").opened);
    EXPECT_EQ(record, before);
    std::filesystem::remove_all(folder);
}

TEST(ProfileFileTest, RepairKeepsIndexesInsideTheirTables) {
    SensorDpiTable table;
    // With 160 steps the valid indexes are 0 to 159.
    SelectSensorDpiTable(table, 0x3389); // 160 steps
    ProfileRecord record = DefaultProfile();
    // One past the last of the eight levels. It is replaced by 2, not by the nearest valid level
    // 7.
    record.CurrentDPILevel = 8;
    // A step beyond the table is lowered to the last one, 159. The neighbour, already at 159,
    // shows that the limit itself is allowed.
    record.XYSetting[3] = 160;
    record.XYSetting[4] = 159;
    record.Lighting.Lighting1ModeValue[0] = 10; // a real choice of the lighting list: kept
    // One more than the 336 actions a macro can store; left as it is, a loop over the count would
    // run past the array.
    record.Buttons[1].ButtonMacro.actionCount = 337;
    EXPECT_TRUE(RepairProfileIndexes(record, table));
    EXPECT_EQ(record.CurrentDPILevel, 2);
    EXPECT_EQ(record.XYSetting[3], 159);
    EXPECT_EQ(record.XYSetting[4], 159);
    EXPECT_EQ(record.Lighting.Lighting1ModeValue[0], 10);
    EXPECT_EQ(record.Buttons[1].ButtonMacro.actionCount, 336u);
    // The result says whether anything was changed, so a second repair of the same record must
    // return false.
    EXPECT_FALSE(RepairProfileIndexes(record, table)); // valid values stay as they are
}

} // namespace
} // namespace gm
