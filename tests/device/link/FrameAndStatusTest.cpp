/*
 * Checks the bytes of the command frames and what the link makes of a status answer. The frame
 * tests call BuildCommandFrame and SequenceNumber directly; the others connect to an emulated
 * mouse, run a query or a reset, and look at the report log, the recorded waits, the settings
 * store and the host calls. A query sends a request, waits, then reads, and an empty answer earns
 * one retry. A usable answer updates the battery, charge state, sensor and window, while a failed
 * query leaves them as they were.
 */
#include "LinkFixture.h"
#include "device/link/CommandFrame.h"
#include "device/link/StatusAnswer.h"

#include <gmock/gmock.h>

namespace gm::device::testing {
namespace {

using ::testing::ElementsAre;

TEST(CommandFrameTest, SequenceStartsAtOneAndWrapsAfter255) {
    SequenceNumber sequence;
    std::vector<int> taken;
    // 257 takes reach one step past the wrap: 1 to 255, then 0, then 1 again. Zero is used like
    // any other number and is not skipped.
    for (int i = 0; i < 257; ++i) {
        taken.push_back(sequence.Take());
    }
    EXPECT_EQ(taken[0], 1);
    EXPECT_EQ(taken[254], 255);
    EXPECT_EQ(taken[255], 0); // the 256th report
    EXPECT_EQ(taken[256], 1);
}

TEST(CommandFrameTest, PayloadBeyondTheFrameIsDroppedAndTheRestIsZero) {
    // Longer than the frame can hold. The payload starts at byte 7, so byte 32 checked below
    // carries its 26th byte.
    std::vector<std::uint8_t> payload(40, 0xAB);
    const hid::FeatureReport frame = BuildCommandFrame(0x08, 7, 0x01, 0x18, payload);
    // The command is byte 2, the sequence number byte 4, and the two arguments after it bytes 5
    // and 6; byte 3 stays zero.
    EXPECT_THAT(Head(frame, 7), ElementsAre(0x0C, 0x01, 0x08, 0x00, 7, 0x01, 0x18));
    EXPECT_EQ(frame[32], 0xAB);

    // Called without a payload, so all bytes after the seven of the header must be zero.
    const hid::FeatureReport empty = BuildCommandFrame(0x20, 9, 0x00, 0x00);
    for (std::size_t i = 7; i < empty.size(); ++i) {
        EXPECT_EQ(empty[i], 0) << i;
    }
}

TEST_F(LinkTest, FactoryResetFrameIsSentWithoutAWait) {
    Connect();
    Profile().XYSetting[0] = 99; // the reset itself does not read the profile
    ASSERT_TRUE(FactoryReset());
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 1u);
    // Starts as all zeros, so byte 3 and the bytes from 8 on are compared as zero too.
    hid::FeatureReport expected{};
    expected[0] = 0x0C;
    expected[1] = 0x01;
    expected[2] = 0x0F;
    // The first report after connecting has number 1, so finding the mouse used up no sequence
    // number.
    expected[4] = 1;
    expected[5] = 0x01;
    expected[6] = 0x01;
    expected[7] = 0xFF;
    EXPECT_EQ(reports[0], expected);
    EXPECT_TRUE(m_pacer.Waits().empty());
    EXPECT_EQ(m_mouse->State().dpiImage, hid::FactoryMouseState().dpiImage);
}

TEST_F(LinkTest, StatusRequestFrameWaitAndBattery) {
    Connect({.batteryLevel = 64});
    const StatusResult result = QueryStatus();
    EXPECT_TRUE(result.answered);
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 1u);
    hid::FeatureReport request{};
    request[0] = 0x0C;
    request[1] = 0x01;
    request[2] = 0x20;
    request[4] = 1;
    EXPECT_EQ(reports[0], request);
    // One wait of 10 ms, between sending the request and reading the answer.
    EXPECT_EQ(m_pacer.Waits(),
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(10)});
    EXPECT_EQ(m_link->BatteryLevel(), 64);
    ASSERT_TRUE(FactoryReset());
    EXPECT_EQ(Sent().back()[4], 2); // the sequence goes on from the request
}

// What the mouse reports, and what the link should make of it. The two battery values differ when
// the charge state overrides the level.
struct ChargeCase {
    std::uint8_t battery;
    std::uint8_t charge;
    std::uint8_t expectedBattery;
    ChargeState expectedState;
};

class ChargeStateTest : public LinkTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeStateTest, BatteryAndChargeState) {
    const ChargeCase c = GetParam();
    Connect({.batteryLevel = c.battery, .chargeState = c.charge});
    QueryStatus();
    EXPECT_EQ(m_link->BatteryLevel(), c.expectedBattery);
    EXPECT_EQ(m_link->CurrentChargeState(), c.expectedState);
}

// Charge code 2 means full and forces the level to 100, whatever the mouse reported (37 here).
// Code 1 keeps the reported 55. Code 3 is not a known state and is treated like 0, as not
// charging.
INSTANTIATE_TEST_SUITE_P(Cases, ChargeStateTest,
                         ::testing::Values(ChargeCase{37, 2, 100, ChargeState::FullyCharged},
                                           ChargeCase{55, 1, 55, ChargeState::Charging},
                                           ChargeCase{55, 3, 55, ChargeState::NotCharging},
                                           ChargeCase{0, 0, 0, ChargeState::NotCharging}));

TEST_F(LinkTest, SameSensorChangesOnlyTheBattery) {
    // Code 149 maps to 0x3395, the sensor the store already holds, so this answer is no sensor
    // change.
    Connect({.sensorCode = 149});
    // A value chosen by the user; it would be overwritten if the sensor's defaults were loaded.
    Profile().XYSetting[0] = 77;
    QueryStatus();
    EXPECT_EQ(m_store.SensorId, 0x3395);
    EXPECT_EQ(Profile().XYSetting[0], 77);
    EXPECT_EQ(m_host.Count("sensor"), 0);
    EXPECT_FALSE(std::filesystem::exists(m_store.ConfigFilePath()));
}

TEST_F(LinkTest, OtherSensorIsTakenAndItsDefaultsWritten) {
    Connect({.sensorCode = 4});
    const StatusResult result = QueryStatus();
    EXPECT_TRUE(result.sensorChangeRun);
    EXPECT_EQ(m_store.SensorId, 0x3104);
    EXPECT_EQ(m_store.AppConfig[kConfigSensor].value, u"0x3104");
    EXPECT_EQ(m_store.AppConfig[kConfigPreST].value, u"0xCEFB");
    // The complement is 0xFFFF minus the sensor id: 0xFFFF - 0x3104 = 0xCEFB. It is stored as text
    // next to the id.
    EXPECT_EQ(m_link->SensorComplement(), 0xCEFB);
    EXPECT_EQ(m_store.DpiTable.DpiStepCount, 48u);
    // The defaults go into each stored profile, not just the one in use.
    for (const ProfileRecord& record : m_store.Profiles) {
        EXPECT_EQ(record.XYSetting[0], 4);
    }
    EXPECT_TRUE(std::filesystem::exists(m_store.ConfigFilePath()));
    EXPECT_EQ(m_host.Count("sensor"), 1);
}

// A code the sensor table does not know says nothing about the levels the
// user chose: the stored sensor, every level and every file stay as they are.
TEST_F(LinkTest, UnknownSensorKeepsTheSettingsAndWritesNothing) {
    Connect({.sensorCode = 200});
    Profile().XYSetting[0] = 77;
    const StatusResult result = QueryStatus();
    EXPECT_TRUE(result.answered);
    EXPECT_TRUE(result.sensorUnknown);
    EXPECT_FALSE(result.sensorChangeRun);
    EXPECT_EQ(m_link->RawSensorCode(), 200);
    EXPECT_EQ(m_store.SensorId, 0x3395);
    EXPECT_EQ(Profile().XYSetting[0], 77);
    EXPECT_EQ(m_host.Count("sensor"), 0);

    // The raw code differs from the one seen last, so this also covers a change between two
    // unknown codes.
    m_mouse->SetSensorCode(201); // another unknown code changes nothing either
    QueryStatus();
    EXPECT_EQ(Profile().XYSetting[0], 77);
    EXPECT_EQ(m_store.SensorId, 0x3395);
    // is_empty throws when the folder does not exist, so the config folder must already be there,
    // with no file in it.
    EXPECT_TRUE(std::filesystem::is_empty(m_store.UserDataFolder / "config"));

    // Shows that the unknown codes before it did not switch sensor changes off.
    m_mouse->SetSensorCode(4); // a known sensor that differs still changes
    EXPECT_TRUE(QueryStatus().sensorChangeRun);
    EXPECT_EQ(m_store.SensorId, 0x3104);
}

TEST_F(LinkTest, EmptyAnswerIsAskedForOnceMore) {
    Connect({.batteryLevel = 50});
    // A queued fault spoils one answer, so the first read is empty and the retry gets a normal
    // one.
    m_mouse->QueueStatusFault(hid::StatusFault::EmptyAnswer);
    EXPECT_TRUE(QueryStatus().answered);
    auto reports = Sent();
    ASSERT_EQ(reports.size(), 2u);
    // The retry is a new report with its own sequence number, not the first one sent again.
    EXPECT_EQ(reports[0][4], 1);
    EXPECT_EQ(reports[1][4], 2);
    // Each of the two requests is followed by its own wait of 10 ms.
    EXPECT_EQ(m_pacer.Total(), std::chrono::milliseconds(20));
    EXPECT_EQ(m_link->BatteryLevel(), 50);

    m_mouse->ClearReportLog();
    // Differs from the 50 read earlier, so a level that stays at 50 proves that nothing was taken
    // from the failed query.
    m_mouse->SetBattery(20, 0);
    m_mouse->QueueStatusFault(hid::StatusFault::EmptyAnswer);
    // The second fault spoils the retry as well, which ends the query.
    m_mouse->QueueStatusFault(hid::StatusFault::EmptyAnswer);
    EXPECT_FALSE(QueryStatus().answered);
    EXPECT_EQ(Sent().size(), 2u); // never a third request
    EXPECT_EQ(m_link->BatteryLevel(), 50);
}

TEST_F(LinkTest, GarbageAnswerChangesNothing) {
    // Both values differ from what the link starts with (level 10, sensor 0x3395), so anything
    // taken from the garbage answer's query would show below.
    Connect({.sensorCode = 4, .batteryLevel = 33});
    m_link->SetWindowActive(false);
    m_mouse->QueueStatusFault(hid::StatusFault::Garbage);
    EXPECT_FALSE(QueryStatus().answered);
    EXPECT_EQ(m_link->BatteryLevel(), 10);
    EXPECT_EQ(m_store.SensorId, 0x3395);
    EXPECT_FALSE(m_link->WindowActive());
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(LinkTest, FailedRequestOrReadEndsTheQuerySilently) {
    Connect({.batteryLevel = 33});
    m_mouse->FailFeatureWrites(1);
    EXPECT_FALSE(QueryStatus().answered);
    // A failed write ends the query before the wait, since there is no answer to wait for.
    EXPECT_TRUE(m_pacer.Waits().empty());
    // This time the request goes out and the read after it fails. Either fault lasts for one call,
    // so the third query succeeds.
    m_mouse->FailFeatureReads(1);
    EXPECT_FALSE(QueryStatus().answered);
    EXPECT_EQ(m_link->BatteryLevel(), 10);
    EXPECT_TRUE(QueryStatus().answered); // the next poll tries again
    EXPECT_EQ(m_link->BatteryLevel(), 33);
}

TEST_F(LinkTest, PresenceFlagShowsThenMinimisesTheWindow) {
    Connect({.presenceFlag = true});
    // The flag acts on an inactive window only, so the test has to put it in that state first.
    m_link->SetWindowActive(false);
    QueryStatus();
    EXPECT_TRUE(m_link->WindowActive());
    EXPECT_TRUE(m_link->ShownByPresenceFlag());
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"front"});

    m_mouse->SetPresenceFlag(false);
    QueryStatus();
    // Minimising does not make the window inactive. That is why the flag's return further down
    // finds it active and calls nothing.
    EXPECT_TRUE(m_link->WindowActive());
    EXPECT_FALSE(m_link->PresenceFlag());
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"front", "minimise"}));

    m_mouse->SetPresenceFlag(true);
    QueryStatus();
    EXPECT_TRUE(m_link->PresenceFlag());
    EXPECT_EQ(m_host.calls.size(), 2u); // already active: nothing more
}

TEST_F(LinkTest, AnswerWithoutTagNeverChangesVisibility) {
    Connect({.presenceFlag = true});
    m_link->SetWindowActive(false);
    // The mouse does have its presence flag set, but without the tag the flag is not believed. The
    // answer itself still counts as answered.
    m_mouse->QueueStatusFault(hid::StatusFault::MissingTag);
    EXPECT_TRUE(QueryStatus().answered);
    EXPECT_FALSE(m_link->WindowActive());
    EXPECT_FALSE(m_link->PresenceFlag());
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(LinkTest, WithoutHandleNothingIsSent) {
    // The mouse is plugged in but its nodes cannot be opened. noMouse is therefore true when no
    // command handle is open, not just when the mouse is absent.
    Connect({.permissionDenied = true});
    EXPECT_FALSE(m_link->Connection().CommandHandleOpen());
    EXPECT_FALSE(QueryStatus().answered);
    EXPECT_TRUE(m_link->LastStatus().noMouse);
    EXPECT_FALSE(FactoryReset());
    EXPECT_TRUE(m_link->LastReset().noMouse);
    EXPECT_TRUE(m_mouse->ReportLog().empty());
}

} // namespace
} // namespace gm::device::testing
