/*
 * Checks which reports a pass sends for a changed profile, in what order, with what bytes and with
 * what pauses. A test changes the profile, marks the groups concerned and runs ApplySettings; the
 * link builds an image of each marked group, compares it with its shadow of what the mouse holds,
 * and sends the difference. Both the log of the emulated mouse and its resulting state are
 * examined. Other tests call the image builders directly, and several make writes fail to see
 * which marks and shadows survive for the next pass.
 */
#include "LinkFixture.h"
#include "device/link/GroupImages.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace gm::device::testing {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

using SettingCommandsTest = ConnectedLinkTest;

TEST_F(SettingCommandsTest, ButtonsPassWithNothingChangedWaitsFiveTimesAndSendsNothing) {
    m_link->Mark({.buttons = true});
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
    // One pause for each of the five device buttons, whether or not its report was needed.
    EXPECT_EQ(m_pacer.Waits(), std::vector<milliseconds>(5, milliseconds(60)));
    EXPECT_FALSE(m_link->LastPass().somethingSent);
    EXPECT_EQ(m_host.Count("progress"), 0);
    EXPECT_FALSE(m_link->Marks().buttons);
}

TEST_F(SettingCommandsTest, ProfileButtonThreeIsDeviceButtonFour) {
    Profile().Buttons[3].KeyValue = {0x20, 0x04, 0x00};
    m_link->Mark({.buttons = true});
    ApplySettings();
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 1u);
    // After the running number come the packet byte 0x01 (index 0 of 1), the length 4, the device
    // button and its three value bytes.
    EXPECT_THAT(Head(reports[0], 12),
                ElementsAre(0x0C, 0x01, 0x04, 0x00, 1, 0x01, 0x04, 4, 0x20, 0x04, 0x00, 0x00));
    EXPECT_EQ(m_mouse->State().buttons[4], (std::array<std::uint8_t, 3>{0x20, 0x04, 0x00}));
    // One report went out, but the pass still pauses for all five buttons.
    EXPECT_EQ(m_pacer.Total(), milliseconds(300));
    EXPECT_EQ(m_host.Count("progress"), 1);
    EXPECT_EQ(m_host.pollCounter, 0);
}

TEST_F(SettingCommandsTest, InactiveWindowSendsNothing) {
    m_link->SetWindowActive(false);
    Profile().Buttons[0].KeyValue = {0x10, 0x02, 0x00};
    m_link->Mark({.buttons = true});
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_link->Marks().buttons); // still marked for when it becomes active
}

struct RateCase {
    std::uint8_t code;
    std::uint8_t sent;
};

class ReportRateTest : public SettingCommandsTest,
                       public ::testing::WithParamInterface<RateCase> {};

TEST_P(ReportRateTest, CodeIsSentAsTheReportInterval) {
    Profile().PollingRateValue = {GetParam().code, 0, 0};
    // Without this, a code equal to the one the mouse already holds would match the shadow and no
    // rate report would be sent.
    m_link->InvalidateShadows();
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    // Guards the loop below, which would pass without checking anything if no rate report had been
    // sent.
    bool found = false;
    for (const auto& report : Sent()) {
        if (report[2] == 0x07) {
            found = true;
            EXPECT_THAT(Head(report, 9), ElementsAre(0x0C, 0x01, 0x07, 0x00, report[4], 0x01, 0x01,
                                                     GetParam().sent, 0x00));
        }
    }
    EXPECT_TRUE(found);
}

// Codes 0 to 3 halve the interval step by step from 8 to 1; code 9 is unknown and is sent as 1.
INSTANTIATE_TEST_SUITE_P(Codes, ReportRateTest,
                         ::testing::Values(RateCase{3, 1}, RateCase{0, 8}, RateCase{1, 4},
                                           RateCase{2, 2}, RateCase{9, 1}));

TEST_F(SettingCommandsTest, SensorGroupOrderAndFrames) {
    m_link->InvalidateShadows();
    // Marks add up, so one pass handles all three groups.
    m_link->Mark({.sensorGroup = true});
    m_link->Mark({.power = true});
    m_link->Mark({.motionWakeup = true});
    ApplySettings();
    const auto reports = Sent();
    std::vector<int> commands;
    for (const auto& report : reports) {
        commands.push_back(report[2]);
    }
    // Lighting, 0x08, goes out last within the sensor group, after 0x09 and 0x0A; power and
    // wake-up follow. The running number in byte 4 goes on across the groups, from 1 to 8.
    EXPECT_EQ(commands, (std::vector<int>{0x05, 0x06, 0x07, 0x09, 0x0A, 0x08, 0x0B, 0x0C}));
    // Defaults of sensor 0x3395: eight levels, the third active, step codes = indexes.
    EXPECT_THAT(Head(reports[0], 13),
                ElementsAre(0x0C, 0x01, 0x05, 0x00, 1, 0x01, 0x12, 0x38, 0xFF, 15, 0, 31, 0));
    // The length 0x18 is eight level colours of 3 bytes.
    EXPECT_THAT(Head(reports[1], 10),
                ElementsAre(0x0C, 0x01, 0x06, 0x00, 2, 0x01, 0x18, 0xFF, 0, 0));
    EXPECT_THAT(Head(reports[3], 9), ElementsAre(0x0C, 0x01, 0x09, 0x00, 4, 0x01, 0x02, 2, 0));
    EXPECT_THAT(Head(reports[4], 8), ElementsAre(0x0C, 0x01, 0x0A, 0x00, 5, 0x01, 0x01, 12));
    // Mode 1: length 3, brightness and speed 1 -> 0x22, direction 1.
    EXPECT_THAT(Head(reports[5], 11),
                ElementsAre(0x0C, 0x01, 0x08, 0x00, 6, 0x01, 3, 1, 0x22, 1, 0));
    EXPECT_THAT(Head(reports[6], 9), ElementsAre(0x0C, 0x01, 0x0B, 0x00, 7, 0x01, 0x02, 6, 1));
    EXPECT_THAT(Head(reports[7], 8), ElementsAre(0x0C, 0x01, 0x0C, 0x00, 8, 0x01, 0x01, 1));
    EXPECT_EQ(m_pacer.Waits(), std::vector<milliseconds>(8, milliseconds(60)));
}

TEST_F(SettingCommandsTest, LightingModeTwoPacksSelectedNonBlackColours) {
    LightingBlock& lighting = Profile().Lighting;
    lighting.Lighting1ModeValue = {2, 0, 0};
    // Slots 0, 2 and 5 are selected. Slot 2 is black and drops out, so the colours of slots 0 and
    // 5 are sent next to each other.
    lighting.Lighting1ColorSelected[2] = {1, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    lighting.Lighting1FixedColor[2][0] = MakeRgb(0x11, 0x22, 0x33);
    lighting.Lighting1FixedColor[2][2] = 0; // black: left out
    lighting.Lighting1FixedColor[2][5] = MakeRgb(0x44, 0x55, 0x66);
    const LightingImage image = BuildLightingImage(Profile());
    // The length 9 covers the mode, the brightness and speed byte, the colour count 2 and two
    // colours of 3 bytes.
    EXPECT_THAT(std::vector<std::uint8_t>(image.begin(), image.begin() + 11),
                ElementsAre(9, 2, 0x22, 2, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0));

    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    const auto reports = Sent();
    // Only the lighting differs from the shadow, so the other five reports of the group are not
    // sent.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(Head(reports[0], 14), ElementsAre(0x0C, 0x01, 0x08, 0x00, 1, 0x01, 9, 2, 0x22, 2,
                                                  0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(m_mouse->State().lighting, image);
}

TEST(LightingImageTest, ModesSixAndSevenKeepSlotPositionsAndUnknownModesAreEmpty) {
    ProfileRecord record;
    LightingBlock& lighting = record.Lighting;
    lighting.Lighting1ModeValue = {6, 0, 0};
    lighting.Lighting1ColorSelected[6] = {0, 1, 0, 0, 0, 0, 1, 1, 0, 0};
    lighting.Lighting1FixedColor[6][1] = MakeRgb(1, 2, 3);
    lighting.Lighting1FixedColor[6][6] = MakeRgb(4, 5, 6);
    lighting.Lighting1FixedColor[6][7] = MakeRgb(7, 8, 9); // slot 7 is never sent
    LightingImage image = BuildLightingImage(record);
    // Mode, brightness and speed byte, and seven slots of 3 bytes: 2 + 21 = 23.
    EXPECT_EQ(image[0], 23);
    // Slot n starts 3 * n bytes into this part. Slots that are not selected stay zero instead of
    // closing the gap, so slot 6 begins at offset 18.
    EXPECT_THAT(std::vector<std::uint8_t>(image.begin() + 3, image.end()),
                ElementsAre(0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 0));

    lighting.Lighting1ModeValue = {7, 0, 0};
    lighting.Lighting1FixedColor[7][0] = MakeRgb(9, 9, 9);
    // Mode 7 carries a single colour, 2 + 3 = 5 bytes, and keeps that length when the slot is not
    // selected.
    EXPECT_EQ(BuildLightingImage(record)[0], 5);
    EXPECT_EQ(BuildLightingImage(record)[3], 0); // slot 0 not selected
    lighting.Lighting1ModeValue = {3, 0, 0};
    lighting.Lighting1FixedColor[3][0] = MakeRgb(9, 8, 7);
    image = BuildLightingImage(record);
    // The colour of mode 3 is sent although this test selects no slot for it. 0x11 is brightness
    // and speed 0, each stored plus one.
    EXPECT_THAT(std::vector<std::uint8_t>(image.begin(), image.begin() + 6),
                ElementsAre(5, 3, 0x11, 9, 8, 7));

    // An unknown mode yields length 0 and no brightness and speed byte, so nothing of the earlier
    // image may remain.
    lighting.Lighting1ModeValue = {200, 0, 0};
    image = BuildLightingImage(record);
    EXPECT_EQ(image[0], 0);
    EXPECT_EQ(image[2], 0);
}

TEST(DpiImageTest, EnabledCountAndLevelAndStepCodes) {
    ProfileRecord record;
    SensorDpiTable table;
    SelectSensorDpiTable(table, 0x3212); // codes are index + 1
    // Four levels are enabled and level index 1 is active, which gives 0x24 in the first byte: 1 +
    // 1 above, 4 below.
    record.DPIOffOnFlag = 0x0F;
    record.CurrentDPILevel = 1;
    record.XYSetting = {0, 1, 2, 3, 4, 5, 6, 41};
    DpiLevelsImage image = BuildDpiLevelsImage(record, table);
    EXPECT_EQ(image[0], 0x24);
    EXPECT_EQ(image[1], 0x0F);
    EXPECT_EQ(image[2], 1);
    // The codes start at byte 2 with two bytes each, so level 8 is at 2 + 7 * 2 = 16. Step index
    // 41 has code 42, the last of this table.
    EXPECT_EQ(image[16], 42);

    // A step index beyond the table sends the last step's code.
    record.XYSetting[7] = 300;
    image = BuildDpiLevelsImage(record, table);
    EXPECT_EQ(image[16], 42);
    EXPECT_EQ(image[17], 0);
}

TEST_F(SettingCommandsTest, HighByteOfLevelEightAloneIsSent) {
    ASSERT_EQ(Profile().XYSetting[7], 0x17B); // the default of level 8
    // The high byte of level 8 is the last of the 18 image bytes, so a comparison that stopped one
    // byte short would miss this change.
    Profile().XYSetting[7] = 0x07B;           // only the high byte differs
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][2], 0x05);
    // The image starts at byte 7 of the report, after the length.
    EXPECT_EQ(reports[0][7 + 16], 0x7B);
    EXPECT_EQ(reports[0][7 + 17], 0x00);
    EXPECT_EQ(m_mouse->State().DpiCode(7), 0x7B);
}

TEST_F(SettingCommandsTest, SecondPassWithTheSameProfileSendsNothingAndShowsNoNotice) {
    Profile().PollingRateValue = {0, 0, 0};
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(m_host.Count("progress"), 1);
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    // The log is not cleared in between, so an unchanged size means that the second pass sent
    // nothing.
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(m_host.Count("progress"), 1);
    // Settings are saved by each pass, including the one that had nothing to send.
    EXPECT_EQ(m_host.saves, 2);
}

TEST_F(SettingCommandsTest, QuietPassSendsWithoutNotice) {
    Profile().PollingRateValue = {0, 0, 0};
    m_link->SetQuietNextApply();
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(m_host.Count("progress"), 0);
    // The quiet flag holds for one pass and is used up by it.
    EXPECT_FALSE(m_link->QuietNextApply());
}

TEST_F(SettingCommandsTest, RefusedReportIsTriedAgainAndNotClaimedAsSent) {
    Profile().PollingRateValue = {0, 0, 0};
    Profile().Buttons[1].KeyValue = {0x10, 0x01, 0x00};
    // Two refusals cover the one button report and the one rate report this pass has to send.
    m_mouse->FailFeatureWrites(2);
    m_link->Mark({.buttons = true});
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(m_link->LastPass().somethingSent);
    EXPECT_EQ(m_host.Count("progress"), 0);

    m_link->Mark({.buttons = true});
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0][2], 0x04);
    EXPECT_EQ(reports[1][2], 0x07);
    // Rate code 0 is interval 8.
    EXPECT_EQ(m_mouse->State().reportInterval, 8);
    EXPECT_EQ(m_host.Count("progress"), 1);
}

// The next pass retries a refused report even when nothing marks its group
// again: motion wake-up, for one, is marked only by its own control.
TEST_F(SettingCommandsTest, RefusedGroupStaysMarkedForTheNextPass) {
    Profile().PollingRateValue = {0, 0, 0};
    SetProfilePairNumber(Profile(), kPairMotionWakeup, 0);
    m_mouse->FailFeatureWrites(2);
    m_link->Mark({.sensorGroup = true});
    m_link->Mark({.motionWakeup = true});
    // Marked without a change, so this group has no report that could be refused and its mark goes
    // away.
    m_link->Mark({.power = true});
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_link->Marks().sensorGroup);
    EXPECT_TRUE(m_link->Marks().motionWakeup);
    EXPECT_FALSE(m_link->Marks().power); // nothing of it was refused

    // No Mark call comes before this pass; the marks kept from the last one are what makes it
    // send.
    ApplySettings();
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0][2], 0x07);
    EXPECT_EQ(reports[1][2], 0x0C);
    EXPECT_EQ(m_mouse->State().reportInterval, 8);
    EXPECT_EQ(m_mouse->State().motionWakeup, 0);
    EXPECT_FALSE(m_link->Marks().sensorGroup || m_link->Marks().motionWakeup);
}

// The first report of a pass fails: what the rest of the pass does depends
// on why. A refusal spoils that report only; a time-out or a gone mouse ends
// the pass, and whatever was not sent stays marked.
TEST_F(SettingCommandsTest, WhatFollowsAFailedReportDependsOnWhyItFailed) {
    const struct {
        int errnoValue;
        bool restSent;
    } cases[] = {
        {EPIPE, true},      // a stalled transfer
        {EIO, true},        // an I/O error on a node that did not hang up
        {ETIMEDOUT, false}, // the next one would wait as long again
        {ENODEV, false},    {ESHUTDOWN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        // Each case gets a new mouse and link, so no failure or mark is carried over. The profile
        // in the store does carry over.
        Connect();
        m_link->SyncShadowsToProfile();
        m_link->WaitUntilIdle();
        ClearChangeFlags();
        m_pacer.Clear();
        // Picks a rate that differs from the one just synchronised, since earlier cases have
        // already changed the profile. The same is done for motion wake-up, so that the pass has
        // exactly two reports to send.
        Profile().PollingRateValue = {std::uint8_t(Profile().PollingRateValue[0] == 0 ? 1 : 0), 0,
                                      0};
        SetProfilePairNumber(Profile(), kPairMotionWakeup,
                             GetProfilePairNumber(Profile(), kPairMotionWakeup) == 0 ? 1 : 0);
        m_mouse->FailFeatureWrites(1, c.errnoValue);
        m_link->Mark({.sensorGroup = true});
        m_link->Mark({.motionWakeup = true});
        ApplySettings();
        const PassResult& pass = m_link->LastPass();
        EXPECT_TRUE(m_link->Marks().sensorGroup); // its report failed
        // Wake-up comes after the rate: its mark is cleared when its report got through and stays
        // when the pass ended before it.
        EXPECT_EQ(m_link->Marks().motionWakeup, !c.restSent);
        EXPECT_EQ(Sent().size(), c.restSent ? 1u : 0u);
        EXPECT_EQ(pass.timedOut, c.errnoValue == ETIMEDOUT);
        EXPECT_EQ(pass.deviceGone, c.errnoValue == ENODEV || c.errnoValue == ESHUTDOWN);
        EXPECT_FALSE(pass.failure.empty());
        // A pass that ended early takes none of its pauses.
        EXPECT_EQ(m_pacer.Waits().size(), c.restSent ? 2u : 0u);
    }
}

TEST_F(SettingCommandsTest, WithoutHandleShadowsWaitForTheMouse) {
    Profile().PollingRateValue = {1, 0, 0};
    m_mouse->Unplug(hid::EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    EXPECT_FALSE(m_link->Connection().CommandHandleOpen());
    m_link->SetWindowActive(true); // as if the window stayed up
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    // Without a handle the pass does not reach the point where it would pause, and the shadows
    // keep their old contents.
    EXPECT_TRUE(m_pacer.Waits().empty());

    m_mouse->Plug(hid::EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    m_mouse->ClearReportLog();
    ApplySettings(); // the enumeration marked the groups
    // Plugged in again, the mouse may hold anything: the whole profile goes,
    // the rate changed meanwhile among it.
    const auto reports = Sent();
    // Five buttons, six reports of the sensor group, then power and wake-up; no button has a
    // macro.
    ASSERT_EQ(reports.size(), 5u + 6u + 2u);
    const auto rate = std::find_if(reports.begin(), reports.end(),
                                   [](const hid::FeatureReport& r) { return r[2] == 0x07; });
    ASSERT_NE(rate, reports.end());
    EXPECT_EQ((*rate)[7], 4);
    EXPECT_EQ(m_host.Count("progress"), 0); // an enumeration's pass is quiet
}

TEST_F(SettingCommandsTest, ApplyAfterInvalidatingLeavesTheMouseHoldingTheProfile) {
    ProfileRecord& record = Profile();
    record.Buttons[2].KeyValue = {0x20, 0x01, 0x04};
    // Bits 0, 2, 3 and 4 are set, so level index 3, chosen below, is an enabled one.
    record.DPIOffOnFlag = 0x1D;
    record.CurrentDPILevel = 3;
    record.DPILevelIndication[5] = MakeRgb(1, 2, 3);
    record.PollingRateValue = {2, 0, 0};
    SetProfilePairNumber(record, kPairLiftDetectionHeight, 1);
    SetProfilePairNumber(record, kPairKeyDebounce, 20);
    SetProfilePairNumber(record, kPairPowerDownTime, 9);
    SetProfilePairNumber(record, kPairMoveLightingOnOffMode, 0);
    SetProfilePairNumber(record, kPairMotionWakeup, 0);
    record.Lighting.Lighting1ModeValue = {6, 0, 0};

    // With the shadows dropped, the groups left at their defaults are sent as well.
    m_link->InvalidateShadows();
    m_link->Mark(ChangeMarks::All());
    ApplySettings();

    const hid::EmulatedMouseState state = m_mouse->State();
    const GroupImages images = BuildGroupImages(record, m_store.DpiTable);
    // The image holds the buttons in device order, three bytes each, so device button 4 is at
    // bytes 12 to 14.
    for (std::size_t d = 0; d < 5; ++d) {
        EXPECT_EQ(state.buttons[d][0], images.buttons[3 * d]);
        EXPECT_EQ(state.buttons[d][1], images.buttons[3 * d + 1]);
        EXPECT_EQ(state.buttons[d][2], images.buttons[3 * d + 2]);
    }
    // The value is written out here so that this check does not depend on the image builder, which
    // the loop above relies on.
    EXPECT_EQ(state.buttons[2], (std::array<std::uint8_t, 3>{0x20, 0x01, 0x04}));
    EXPECT_EQ(state.dpiImage, images.dpiLevels);
    EXPECT_EQ(state.CurrentLevel(), 3);
    EXPECT_EQ(state.dpiColours[5], (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(state.reportInterval, 2);
    EXPECT_EQ(state.liftOff, 1);
    EXPECT_EQ(state.debounce, 20);
    EXPECT_EQ(state.lighting, images.lighting);
    EXPECT_EQ(state.powerDownTime, 9);
    EXPECT_EQ(state.movingLighting, 0);
    EXPECT_EQ(state.motionWakeup, 0);
    // The link knows the mouse holds it all: a second full pass sends nothing.
    m_mouse->ClearReportLog();
    m_link->Mark(ChangeMarks::All());
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
}

} // namespace
} // namespace gm::device::testing
