/*
 * Feeds option strings to ParseSimulateOptions and checks both outcomes: a result whose fields
 * hold the given values over the defaults, or a false result with the offending item written to
 * the error string. Items are key=value pairs separated by commas, and one bad item fails the
 * whole text.
 */
#include "device/hid/SimulateOptions.h"

#include <gtest/gtest.h>

namespace gm::hid {
namespace {

TEST(SimulateOptions, DefaultsAndEveryItem) {
    const auto defaults = ParseSimulateOptions("");
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->primaryPresent);
    EXPECT_FALSE(defaults->secondaryPresent);
    EXPECT_EQ(defaults->sensorCode, 149);
    EXPECT_EQ(defaults->batteryLevel, 80);
    EXPECT_EQ(defaults->chargeState, 0);
    EXPECT_TRUE(defaults->presenceFlag);
    EXPECT_FALSE(defaults->permissionDenied);

    const auto all =
        ParseSimulateOptions("products=both,sensor=4,battery=37,charge=2,presence=0,access=denied");
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->primaryPresent);
    EXPECT_TRUE(all->secondaryPresent);
    EXPECT_EQ(all->sensorCode, 4);
    EXPECT_EQ(all->batteryLevel, 37);
    EXPECT_EQ(all->chargeState, 2);
    EXPECT_FALSE(all->presenceFlag);
    EXPECT_TRUE(all->permissionDenied);
    EXPECT_FALSE(all->refuseReset);
    EXPECT_FALSE(all->refuseSettings);

    // A repeated refuse key adds to the earlier one instead of replacing it. The value "apply" is
    // the one that sets refuseSettings.
    const auto refusing = ParseSimulateOptions("refuse=reset,refuse=apply");
    ASSERT_TRUE(refusing);
    EXPECT_TRUE(refusing->refuseReset);
    EXPECT_TRUE(refusing->refuseSettings);
    EXPECT_FALSE(ParseSimulateOptions("refuse=status"));

    // Naming one product replaces the default set, so the primary is switched off here.
    const auto secondary = ParseSimulateOptions("products=secondary");
    ASSERT_TRUE(secondary);
    EXPECT_FALSE(secondary->primaryPresent);
    EXPECT_TRUE(secondary->secondaryPresent);
}

TEST(SimulateOptions, RejectsBadItemsAndNamesThem) {
    // A bad item is reported exactly as written. An empty item has no text of its own, so its
    // message quotes the whole input.
    const struct {
        const char* text;
        const char* item;
    } cases[] = {
        {"products=all", "products=all"},
        {"sensor=256", "sensor=256"},
        {"battery=-1", "battery=-1"},
        {"charge=3", "charge=3"},
        {"presence=2", "presence=2"},
        {"sensor=0x95", "sensor=0x95"},
        {"colour=red", "colour=red"},
        {"battery", "battery"},
        {"battery=", "battery="},
        {"access=maybe", "access=maybe"},
        {"sensor=4,,battery=5", "an empty item in 'sensor=4,,battery=5'"},
        {",", "an empty item in ','"},
        {",sensor=4", "an empty item in ',sensor=4'"},
        {"sensor=4,", "an empty item in 'sensor=4,'"},
    };
    for (const auto& c : cases) {
        // Preset so that a failure which leaves the error unwritten shows up in the comparison
        // below.
        std::string error = "unset";
        EXPECT_FALSE(ParseSimulateOptions(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.item) << c.text;
    }
}

} // namespace
} // namespace gm::hid
