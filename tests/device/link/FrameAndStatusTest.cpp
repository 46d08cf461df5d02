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
    for (int i = 0; i < 257; ++i) {
        taken.push_back(sequence.take());
    }
    EXPECT_EQ(taken[0], 1);
    EXPECT_EQ(taken[254], 255);
    EXPECT_EQ(taken[255], 0); // the 256th report
    EXPECT_EQ(taken[256], 1);
}

TEST(CommandFrameTest, PayloadBeyondTheFrameIsDroppedAndTheRestIsZero) {
    std::vector<std::uint8_t> payload(40, 0xAB);
    const hid::FeatureReport frame = BuildCommandFrame(0x08, 7, 0x01, 0x18, payload);
    EXPECT_THAT(Head(frame, 7), ElementsAre(0x0C, 0x01, 0x08, 0x00, 7, 0x01, 0x18));
    EXPECT_EQ(frame[32], 0xAB);

    const hid::FeatureReport empty = BuildCommandFrame(0x20, 9, 0x00, 0x00);
    for (std::size_t i = 7; i < empty.size(); ++i) {
        EXPECT_EQ(empty[i], 0) << i;
    }
}

TEST_F(LinkTest, FactoryResetFrameIsSentWithoutAWait) {
    connect();
    profile().XYSetting[0] = 99; // the reset itself does not read the profile
    ASSERT_TRUE(factoryReset());
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 1u);
    hid::FeatureReport expected{};
    expected[0] = 0x0C;
    expected[1] = 0x01;
    expected[2] = 0x0F;
    expected[4] = 1;
    expected[5] = 0x01;
    expected[6] = 0x01;
    expected[7] = 0xFF;
    EXPECT_EQ(reports[0], expected);
    EXPECT_TRUE(pacer.waits().empty());
    EXPECT_EQ(mouse->state().dpiImage, hid::FactoryMouseState().dpiImage);
}

TEST_F(LinkTest, StatusRequestFrameWaitAndBattery) {
    connect({.batteryLevel = 64});
    const StatusResult result = queryStatus();
    EXPECT_TRUE(result.answered);
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 1u);
    hid::FeatureReport request{};
    request[0] = 0x0C;
    request[1] = 0x01;
    request[2] = 0x20;
    request[4] = 1;
    EXPECT_EQ(reports[0], request);
    EXPECT_EQ(pacer.waits(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(10)});
    EXPECT_EQ(link->batteryLevel(), 64);
    ASSERT_TRUE(factoryReset());
    EXPECT_EQ(sent().back()[4], 2); // the sequence goes on from the request
}

struct ChargeCase {
    std::uint8_t battery;
    std::uint8_t charge;
    std::uint8_t expectedBattery;
    ChargeState expectedState;
};

class ChargeStateTest : public LinkTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeStateTest, BatteryAndChargeState) {
    const ChargeCase c = GetParam();
    connect({.batteryLevel = c.battery, .chargeState = c.charge});
    queryStatus();
    EXPECT_EQ(link->batteryLevel(), c.expectedBattery);
    EXPECT_EQ(link->chargeState(), c.expectedState);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChargeStateTest,
                         ::testing::Values(ChargeCase{37, 2, 100, ChargeState::FullyCharged},
                                           ChargeCase{55, 1, 55, ChargeState::Charging},
                                           ChargeCase{55, 3, 55, ChargeState::NotCharging},
                                           ChargeCase{0, 0, 0, ChargeState::NotCharging}));

TEST_F(LinkTest, SameSensorChangesOnlyTheBattery) {
    connect({.sensorCode = 149});
    profile().XYSetting[0] = 77;
    queryStatus();
    EXPECT_EQ(store.SensorId, 0x3395);
    EXPECT_EQ(profile().XYSetting[0], 77);
    EXPECT_EQ(host.count("sensor"), 0);
    EXPECT_FALSE(std::filesystem::exists(store.ConfigFilePath()));
}

TEST_F(LinkTest, OtherSensorIsTakenAndItsDefaultsWritten) {
    connect({.sensorCode = 4});
    const StatusResult result = queryStatus();
    EXPECT_TRUE(result.sensorChangeRun);
    EXPECT_EQ(store.SensorId, 0x3104);
    EXPECT_EQ(store.AppConfig[kConfigSensor].value, u"0x3104");
    EXPECT_EQ(store.AppConfig[kConfigPreST].value, u"0xCEFB");
    EXPECT_EQ(link->sensorComplement(), 0xCEFB);
    EXPECT_EQ(store.DpiTable.DpiStepCount, 48u);
    for (const ProfileRecord& record : store.Profiles) {
        EXPECT_EQ(record.XYSetting[0], 4);
    }
    EXPECT_TRUE(std::filesystem::exists(store.ConfigFilePath()));
    EXPECT_EQ(host.count("sensor"), 1);
}

// A code the sensor table does not know says nothing about the levels the
// user chose: the stored sensor, every level and every file stay as they are.
TEST_F(LinkTest, UnknownSensorKeepsTheSettingsAndWritesNothing) {
    connect({.sensorCode = 200});
    profile().XYSetting[0] = 77;
    const StatusResult result = queryStatus();
    EXPECT_TRUE(result.answered);
    EXPECT_TRUE(result.sensorUnknown);
    EXPECT_FALSE(result.sensorChangeRun);
    EXPECT_EQ(link->rawSensorCode(), 200);
    EXPECT_EQ(store.SensorId, 0x3395);
    EXPECT_EQ(profile().XYSetting[0], 77);
    EXPECT_EQ(host.count("sensor"), 0);

    mouse->setSensorCode(201); // another unknown code changes nothing either
    queryStatus();
    EXPECT_EQ(profile().XYSetting[0], 77);
    EXPECT_EQ(store.SensorId, 0x3395);
    EXPECT_TRUE(std::filesystem::is_empty(store.UserDataFolder / "config"));

    mouse->setSensorCode(4); // a known sensor that differs still changes
    EXPECT_TRUE(queryStatus().sensorChangeRun);
    EXPECT_EQ(store.SensorId, 0x3104);
}

TEST_F(LinkTest, EmptyAnswerIsAskedForOnceMore) {
    connect({.batteryLevel = 50});
    mouse->queueStatusFault(hid::StatusFault::EmptyAnswer);
    EXPECT_TRUE(queryStatus().answered);
    auto reports = sent();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0][4], 1);
    EXPECT_EQ(reports[1][4], 2);
    EXPECT_EQ(pacer.total(), std::chrono::milliseconds(20));
    EXPECT_EQ(link->batteryLevel(), 50);

    mouse->clearReportLog();
    mouse->setBattery(20, 0);
    mouse->queueStatusFault(hid::StatusFault::EmptyAnswer);
    mouse->queueStatusFault(hid::StatusFault::EmptyAnswer);
    EXPECT_FALSE(queryStatus().answered);
    EXPECT_EQ(sent().size(), 2u); // never a third request
    EXPECT_EQ(link->batteryLevel(), 50);
}

TEST_F(LinkTest, GarbageAnswerChangesNothing) {
    connect({.sensorCode = 4, .batteryLevel = 33});
    link->setWindowActive(false);
    mouse->queueStatusFault(hid::StatusFault::Garbage);
    EXPECT_FALSE(queryStatus().answered);
    EXPECT_EQ(link->batteryLevel(), 10);
    EXPECT_EQ(store.SensorId, 0x3395);
    EXPECT_FALSE(link->windowActive());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LinkTest, FailedRequestOrReadEndsTheQuerySilently) {
    connect({.batteryLevel = 33});
    mouse->failFeatureWrites(1);
    EXPECT_FALSE(queryStatus().answered);
    EXPECT_TRUE(pacer.waits().empty());
    mouse->failFeatureReads(1);
    EXPECT_FALSE(queryStatus().answered);
    EXPECT_EQ(link->batteryLevel(), 10);
    EXPECT_TRUE(queryStatus().answered); // the next poll tries again
    EXPECT_EQ(link->batteryLevel(), 33);
}

TEST_F(LinkTest, PresenceFlagShowsThenMinimisesTheWindow) {
    connect({.presenceFlag = true});
    link->setWindowActive(false);
    queryStatus();
    EXPECT_TRUE(link->windowActive());
    EXPECT_TRUE(link->shownByPresenceFlag());
    EXPECT_EQ(host.calls, std::vector<std::string>{"front"});

    mouse->setPresenceFlag(false);
    queryStatus();
    EXPECT_TRUE(link->windowActive());
    EXPECT_FALSE(link->presenceFlag());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"front", "minimise"}));

    mouse->setPresenceFlag(true);
    queryStatus();
    EXPECT_TRUE(link->presenceFlag());
    EXPECT_EQ(host.calls.size(), 2u); // already active: nothing more
}

TEST_F(LinkTest, AnswerWithoutTagNeverChangesVisibility) {
    connect({.presenceFlag = true});
    link->setWindowActive(false);
    mouse->queueStatusFault(hid::StatusFault::MissingTag);
    EXPECT_TRUE(queryStatus().answered);
    EXPECT_FALSE(link->windowActive());
    EXPECT_FALSE(link->presenceFlag());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LinkTest, WithoutHandleNothingIsSent) {
    connect({.permissionDenied = true});
    EXPECT_FALSE(link->connection().commandHandleOpen());
    EXPECT_FALSE(queryStatus().answered);
    EXPECT_TRUE(link->lastStatus().noMouse);
    EXPECT_FALSE(factoryReset());
    EXPECT_TRUE(link->lastReset().noMouse);
    EXPECT_TRUE(mouse->reportLog().empty());
}

} // namespace
} // namespace gm::device::testing
