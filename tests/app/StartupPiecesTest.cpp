#include "app/AppOptions.h"
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

TEST(UiScale, ChosenFromTheAvailableArea) {
    struct Case {
        QSize area;
        double scale;
    };
    for (const Case& c : {Case{{2401, 1601}, 2.0}, Case{{2400, 1601}, 1.5}, Case{{1920, 1201}, 1.5},
                          Case{{1920, 1200}, 1.0}, Case{{1801, 1200}, 1.0}, Case{{1800, 1500}, 1.0},
                          Case{{3840, 1600}, 1.5}}) {
        EXPECT_EQ(ChooseUiScale(c.area), c.scale) << c.area.width() << "x" << c.area.height();
    }
}

TEST(WindowPlacement, CentredInTheAreaOrAtItsEdge) {
    EXPECT_EQ(MainWindowSize(1.5), QSize(1690, 1110));
    // (1920 - 1127) / 2 = 396.5 and (1040 - 740) / 2 = 150, after the area's origin.
    EXPECT_EQ(MainWindowPosition(QRect(0, 40, 1920, 1040), 1.0), QPoint(396, 190));
    // 1690.5 x 1110 at 1.5 does not fit 1600 x 1000: both edges.
    EXPECT_EQ(MainWindowPosition(QRect(10, 20, 1600, 1000), 1.5), QPoint(10, 20));
    // Centred on the unrounded width: (1692 - 1690.5) / 2 truncates to 0, not 1.
    EXPECT_EQ(MainWindowPosition(QRect(0, 0, 1692, 2000), 1.5), QPoint(0, 445));
}

TEST(AppOptions, SpeltAsTheCommandLineToolSpellsThem) {
    AppOptionsResult r =
        ParseAppOptions({"--data-dir", "/tmp/d", "--simulate=products=both,battery=5", "--trace",
                         "--autostart", "-platform", "offscreen"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    ASSERT_TRUE(r.options.simulate.has_value());
    EXPECT_TRUE(r.options.simulate->secondaryPresent);
    EXPECT_EQ(r.options.simulate->batteryLevel, 5);
    EXPECT_TRUE(r.options.trace);
    EXPECT_TRUE(r.options.autostart);

    r = ParseAppOptions({"--data-dir=/x", "--simulate"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.dataDir, "/x");
    EXPECT_TRUE(r.options.simulate->primaryPresent);
    EXPECT_FALSE(ParseAppOptions({}).options.simulate.has_value());

    EXPECT_EQ(ParseAppOptions({"--simulate=charge=3"}).error, "bad --simulate option: charge=3");
    EXPECT_EQ(ParseAppOptions({"--data-dir"}).error, "--data-dir needs a folder");
    EXPECT_EQ(ParseAppOptions({"--verbose"}).error, "unknown option: --verbose");
}

} // namespace
} // namespace gm
