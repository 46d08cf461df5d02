/*
 * Checks the settings model in memory: the DPI step table of each sensor, the defaults a profile
 * takes from the sensor and the text table, and the accessors of the configuration and profile
 * tables. A profile stores step indexes, not DPI numbers; the table of the selected sensor turns
 * an index into a DPI number or a code. The text table is global and outlives a test, so tests
 * that check default names fill it first.
 */
#include "settings/SettingsModel.h"

#include "SettingsTestSupport.h"
#include "settings/SensorDpiTable.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

// Describes a table by its two ends and one step between them. The values are table units: for
// sensor 0x3395, step 15 holds 16, which stands for 800 DPI.
struct SensorCase {
    std::uint16_t sensorId;
    std::uint32_t steps;
    std::uint32_t firstValue;
    std::uint32_t lastValue;
    std::uint16_t firstCode;
    std::uint8_t family;
    // A step inside a later run, to catch a run that was laid out wrong.
    std::uint32_t probeStep;
    std::uint32_t probeValue;
};

TEST(SensorDpiTableTest, EverySensorIsBuiltFromItsRuns) {
    // The probe shows where the spacing changes. For 0x3370, steps of one from the first value 1
    // would put 201 at step 200; the table has 202, so a wider run has begun before it.
    const SensorCase cases[] = {
        {0x3104, 48, 2, 160, 0, 0, 41, 96},    {0x3212, 42, 4, 96, 1, 0, 23, 60},
        {0x3325, 59, 4, 200, 1, 0, 52, 140},   {0x3327, 74, 4, 248, 1, 0, 61, 130},
        {0x3335, 160, 2, 320, 0, 1, 79, 160},  {0x3360, 121, 2, 480, 0, 1, 119, 240},
        {0x3370, 290, 1, 380, 0, 1, 200, 202}, {0x3389, 160, 2, 320, 0, 1, 15, 32},
        {0x3395, 520, 1, 520, 0, 1, 15, 16},   {0x3399, 400, 1, 400, 0, 1, 399, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sensorId);
        SensorDpiTable table;
        ASSERT_TRUE(SelectSensorDpiTable(table, c.sensorId));
        EXPECT_EQ(table.DpiStepCount, c.steps);
        EXPECT_EQ(table.DpiStepValue[0], c.firstValue);
        EXPECT_EQ(table.DpiStepValue[c.steps - 1], c.lastValue);
        EXPECT_EQ(table.DpiStepValue[c.probeStep], c.probeValue);
        EXPECT_EQ(table.DpiStepCode[0], c.firstCode);
        // Codes run without gaps from the first one: 0x3212 has 42 steps starting at code 1, so
        // its last code is 41 + 1 = 42.
        EXPECT_EQ(table.DpiStepCode[c.steps - 1], c.steps - 1 + c.firstCode);
        EXPECT_EQ(table.SensorFamilyFlag, c.family);
        // Strictly rising values catch runs that overlap or repeat a value between the three steps
        // sampled above.
        for (std::uint32_t i = 1; i < c.steps; ++i) {
            ASSERT_GT(table.DpiStepValue[i], table.DpiStepValue[i - 1]) << "step " << i;
        }
    }
}

TEST(SensorDpiTableTest, UnsupportedSensorLeavesTableAndProfileAsTheyWere) {
    SensorDpiTable table;
    // A supported sensor is selected first, so that the table has content that a half-done change
    // would disturb.
    ASSERT_TRUE(SelectSensorDpiTable(table, 0x3389));
    const SensorDpiTable before = table;
    EXPECT_FALSE(SelectSensorDpiTable(table, 0x1234));
    EXPECT_EQ(table, before);

    ProfileRecord record;
    // Marker values, so that any write to the levels would show.
    record.XYSetting = {1, 2, 3, 4, 5, 6, 7, 8};
    ApplySensorDpiDefaults(record, 0x1234);
    EXPECT_EQ(record.XYSetting, (std::array<std::uint16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(record.DPIOffOnFlag, 0xFF);
    EXPECT_EQ(record.CurrentDPILevel, 2);
}

TEST(SettingsModelTest, DefaultDpiLevelsOfTheDefaultSensor) {
    test::SetTestTexts();
    ProfileRecord record;
    ResetProfileToDefaults(record, 0, 0x3395);
    SensorDpiTable table;
    SelectSensorDpiTable(table, 0x3395);
    std::vector<std::uint32_t> dpi;
    for (std::uint16_t step : record.XYSetting) {
        // The defaults are compared as DPI numbers, which checks the stored indexes and the table
        // together.
        dpi.push_back(StepIndexToDpi(table, step));
    }
    EXPECT_EQ(dpi, (std::vector<std::uint32_t>{800, 1600, 2400, 3200, 6400, 12800, 16000, 19000}));
    EXPECT_EQ(record.CurrentDPILevel, 2);
    EXPECT_EQ(record.DPIOffOnFlag, 0xFF);
}

TEST(SettingsModelTest, DefaultLevelsBeyondTheSensorsStepsUseItsLastStep) {
    ProfileRecord record;
    ApplySensorDpiDefaults(record, 0x3104); // levels 7 and 8 would be steps 58 and 50 of 48
    EXPECT_EQ(record.XYSetting, (std::array<std::uint16_t, 8>{4, 15, 23, 31, 39, 41, 47, 47}));
    SensorDpiTable table;
    SelectSensorDpiTable(table, 0x3104);
    // The steps are 0 to 47, so 58 is taken as 47. That step holds 160, and at 50 DPI a unit this
    // gives 8000.
    EXPECT_EQ(StepIndexToDpi(table, 58), 8000u);
    EXPECT_EQ(StepIndexToCode(table, 58), 47);
}

TEST(SettingsModelTest, DefaultNamesComeFromTheTextTable) {
    test::SetTestTexts();
    ProfileRecord record;
    ResetProfileToDefaults(record, 3, 0x3395);
    // Profiles count from 0 and their names from 1, so profile 3 is called Profile 4.
    EXPECT_EQ(record.ProfileSettingPairs[kPairProfileName].value, u"Profile 4");
    EXPECT_EQ(record.Buttons[4].KeyName, u"Back");
    EXPECT_EQ(record.Buttons[4].KeyValue, (ThreeBytes{0x10, 0x08, 0x00}));
    EXPECT_EQ(record.Lighting.Lighting2Name, u"Lighting");

    // The text table has names for five profiles only. For number 7 the name is put together
    // instead, without a space.
    ResetProfileToDefaults(record, 7, 0x3395);
    EXPECT_EQ(record.ProfileSettingPairs[kPairProfileName].value, u"Profile8");

    // The table stays overwritten after this test; a later test that needs the names has to set
    // them again.
    TextTable.fill(u""); // a language file without the names
    ResetProfileToDefaults(record, 0, 0x3395);
    EXPECT_EQ(record.ProfileSettingPairs[kPairProfileName].value, u"");
}

TEST(SettingsModelTest, AccessorsConvertAndStayInsideTheTables) {
    AppConfigTable config;
    ResetAppConfigToDefaults(config, "/data");
    EXPECT_EQ(ProfileSlotPath(config, 4), std::filesystem::path("/data/config/default4.psf"));
    SetSensorValue(config, 0x3389);
    SetPreSTValue(config, 0x0AB);
    EXPECT_EQ(GetConfigValue(config, kConfigSensor), u"0x3389");
    // The number is padded with spaces to four places, and reading it back has to accept them.
    EXPECT_EQ(GetConfigValue(config, kConfigPreST), u"0x  AB");
    EXPECT_EQ(GetPreSTValue(config), 0xAB);
    // The accessors do not judge the range: -3 comes back as it went in. Correcting such a value
    // is the work of the start-up.
    SetCurrentProfile(config, -3);
    EXPECT_EQ(GetCurrentProfile(config), -3);
    // From here on, indexes outside a table: reads answer with an empty text, an empty path or a
    // null pointer.
    EXPECT_EQ(GetConfigKey(config, 17), u"");
    EXPECT_TRUE(ProfileSlotPath(config, 5).empty());

    ProfileRecord record;
    ResetProfileToDefaults(record, 0, 0x3395);
    SetProfilePairNumber(record, kPairKeyDebounce, 20);
    EXPECT_EQ(GetProfilePairValue(record, kPairKeyDebounce), u"20");
    EXPECT_EQ(GetProfilePairKey(record, 20), u"");
    SetProfilePairNumber(record, 20, 1); // ignored, not an out-of-range write
    EXPECT_EQ(GetButtonAssignment(record, 5), nullptr);
    EXPECT_EQ(GetButtonAssignment(record, -1), nullptr);
    // The pointer leads into the record, so it must not outlive it.
    EXPECT_EQ(GetButtonAssignment(record, 4), &record.Buttons[4]);
}

} // namespace
} // namespace gm
