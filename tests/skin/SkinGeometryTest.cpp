/*
 * Checks layout arithmetic with tables of pixel values and scales: rectangles, sliders, level
 * bars, scroll thumbs, lists, a battery gauge, a fan of sectors and text positions. The tests
 * share no state and need no window. Many cases sit right at the value where a result changes,
 * because truncating and rounding differ there by one pixel or one step.
 */
#include "skin/SkinGeometry.h"

#include <gtest/gtest.h>

namespace gm::geometry {
namespace {

TEST(SkinGeometry, ScaledRectTruncatesEveryEdge) {
    struct Case {
        SkinRect design;
        double scale;
        SkinRect expected;
    };
    // Edges are scaled one by one, not the width. At 1.5 the right edge 315 becomes 472.5 and then
    // 472, so a design width of 15 ends up as 472 - 450 = 22.
    const Case cases[] = {
        {{300, 4, 315, 19}, 1.0, {300, 4, 315, 19}},
        {{300, 4, 315, 19}, 2.0, {600, 8, 630, 38}},
        {{300, 4, 315, 19}, 1.5, {450, 6, 472, 28}},
        {{21, 11, 175, 31}, 1.5, {31, 16, 262, 46}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledRect(c.design, c.scale), c.expected) << c.scale;
    }
}

TEST(SkinGeometry, SliderStopsSpreadBetweenMargins) {
    // The first stop is 0 + 6 and the last 145 - 7 = 138. The 132 between them is divided by one
    // less than the number of stops: 132 / 3 = 44.
    EXPECT_EQ(SliderStops(0, 145, 6, 7, 4), (std::vector<int>{6, 50, 94, 138}));
    EXPECT_EQ(SliderStops(42, 187, 6, 7, 3), (std::vector<int>{48, 114, 180}));
    const std::vector<int> sixteen = SliderStops(0, 145, 6, 7, 16);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front(), 6);
    EXPECT_EQ(sixteen[1], 14); // 6 + 132 / 15
    // Exactly 138 because each stop is worked out from the whole span. Adding a truncated step of
    // 8 fifteen times would end at 126.
    EXPECT_EQ(sixteen.back(), 138);
    // A single stop leaves no gap to divide the span by, so the result is empty.
    EXPECT_TRUE(SliderStops(0, 145, 6, 7, 1).empty());
    EXPECT_TRUE(SliderStops(0, 145, 6, 7, 0).empty());
}

TEST(SkinGeometry, NearestStopTakesTheHigherStopOnAMidpoint) {
    const std::vector<int> stops{6, 50, 94, 138};
    struct Case {
        int pos;
        int index;
    };
    // 28 is halfway between 6 and 50 and goes to stop 1, while 27 still goes to stop 0. Positions
    // beyond the ends take the end stop.
    const Case cases[] = {{-20, 0}, {6, 0},   {27, 0},  {28, 1}, {71, 1},
                          {72, 2},  {115, 2}, {116, 3}, {500, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(NearestStop(stops, c.pos), c.index) << c.pos;
    }
    EXPECT_EQ(NearestStop({}, 40), 0);
}

TEST(SkinGeometry, LevelFromPointCountsUpFromTheBottomEdge) {
    struct Case {
        int y;
        int level;
    };
    // A bar from 75 to 207 with eight steps.
    const Case cases[] = {{207, 0}, {206, 0}, {300, 0}, {141, 3}, {76, 7}, {75, 7}, {0, 7}};
    // A step is 132 / 8 = 16.5 pixels. y = 141 is 66 above the bottom, exactly four steps, and
    // still counts as level 3. Points outside the bar are held to levels 0 and 7.
    for (const Case& c : cases) {
        EXPECT_EQ(LevelFromPoint(c.y, 75, 207, 8), c.level) << c.y;
    }
    EXPECT_EQ(LevelFromPoint(10, 50, 50, 8), 0);
}

TEST(SkinGeometry, LevelBarFill) {
    struct Case {
        int top, bottom, level, steps;
        double scale;
        int imageHeight;
        LevelFill expected;
    };
    // Level + 1 steps are filled. At level 0, 16.5 becomes 16 and the fill starts at 207 - 16 =
    // 191. At scale 2 a step is 33, raised to 34 to match 17 whole picture rows.
    const Case cases[] = {
        {75, 207, 7, 8, 1.0, 132, {75, 0, 132}},   // the top level fills the whole bar
        {75, 207, 0, 8, 1.0, 132, {191, 116, 16}}, // one step of eight
        {75, 207, 3, 8, 1.0, 132, {141, 66, 66}},
        {150, 414, 0, 8, 2.0, 132, {380, 115, 17}}, // odd height at scale 2 grows one pixel
        {150, 414, 7, 8, 2.0, 132, {150, 0, 132}},
    };
    for (const Case& c : cases) {
        const LevelFill f = LevelBarFill(c.top, c.bottom, c.level, c.steps, c.scale, c.imageHeight);
        EXPECT_EQ(f.fillTop, c.expected.fillTop) << c.level << "@" << c.scale;
        EXPECT_EQ(f.sourceTop, c.expected.sourceTop) << c.level << "@" << c.scale;
        EXPECT_EQ(f.sourceHeight, c.expected.sourceHeight) << c.level << "@" << c.scale;
    }
    // No steps: nothing is filled, nothing divides by zero.
    const LevelFill none = LevelBarFill(75, 207, 3, 0, 1.0, 132);
    EXPECT_EQ(none.fillTop, 207);
    EXPECT_EQ(none.sourceHeight, 0);
}

TEST(SkinGeometry, ScrollThumbAndDragPosition) {
    struct Case {
        int pos, page, range;
        ThumbSpan expected;
    };
    // Track rows 10..109 (100 rows).
    const Case cases[] = {
        {0, 10, 100, {10, 19}},    {50, 10, 100, {60, 69}},
        {95, 10, 100, {105, 109}}, // clipped at the track's end
        {0, 200, 100, {10, 109}},  // a page larger than the range fills the track
        {3, 10, 0, {10, 109}},     // no range: the thumb covers the track
        {1, 1, 3, {43, 75}},       // rounding to nearest
    };
    // Both ends are inclusive. In the last case the top is 10 + 33 = 43 and the length, 100 / 3,
    // is rounded separately to 33, so the bottom is 43 + 33 - 1 = 75.
    for (const Case& c : cases) {
        const ThumbSpan t = ScrollThumb(10, 109, c.pos, c.page, c.range);
        EXPECT_EQ(t.top, c.expected.top) << c.pos << "/" << c.range;
        EXPECT_EQ(t.bottom, c.expected.bottom) << c.pos << "/" << c.range;
    }
    EXPECT_EQ(ScrollPosFromThumb(60, 10, 109, 100), 50);
    EXPECT_EQ(ScrollPosFromThumb(10, 10, 109, 100), 0);
    EXPECT_EQ(ScrollPosFromThumb(43, 10, 109, 3), 0); // 33 * 3 / 100
    EXPECT_EQ(ScrollPosFromThumb(44, 10, 109, 3), 1);
}

TEST(SkinGeometry, ListRowsRoundToTheNearestRow) {
    struct Case {
        int height;
        double scale;
        int rows;
    };
    // A row is 20 high at scale 1: 269 / 20 = 13.45 gives 13, and 10 / 20 = 0.5 already gives 1.
    const Case cases[] = {{269, 1.0, 13}, {9, 1.0, 0},    {10, 1.0, 1},
                          {20, 1.0, 1},   {538, 2.0, 13}, {403, 1.5, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(ListRowCount(c.height, c.scale), c.rows) << c.height << "@" << c.scale;
    }
}

TEST(SkinGeometry, KeepSelectionVisible) {
    struct Case {
        int first, selected, rows, entries, expected;
    };
    // A selection below the view becomes its last row: 12 - 10 + 1 = 3. The first row is also
    // limited to entries minus rows, here 20 - 10 = 10.
    const Case cases[] = {
        {3, -1, 10, 5, 0},    // everything fits
        {5, -1, 10, 30, 5},   // no selection: stays where it is
        {0, 12, 10, 20, 3},   // below the last shown row
        {0, 5, 10, 20, 0},    // already visible
        {15, 19, 10, 20, 10}, // never past the last full page
        {8, 2, 10, 20, 2},    // above the first shown row
        {0, 0, 10, 0, 0},     // empty list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeepSelectionVisible(c.first, c.selected, c.rows, c.entries), c.expected)
            << c.first << "," << c.selected;
    }
}

TEST(SkinGeometry, BatteryGauge) {
    struct Case {
        int level, top, bottom;
        double scale;
        BatteryFill expected;
    };
    // The source part reaches down to the last of the 61 picture rows, as in 32 + 29. At 1.5 the
    // 741 - 733 = 8 window pixels are 5.33 picture rows, which count as 6.
    const Case cases[] = {
        {100, 433, 494, 1.0, {440, 7, 54}}, {50, 433, 494, 1.0, {465, 32, 29}},
        {0, 433, 494, 1.0, {489, 56, 5}}, // still one gauge row above the bottom rim
        {1, 433, 494, 1.0, {489, 56, 5}},   {0, 866, 988, 2.0, {978, 56, 5}},
        {51, 866, 988, 2.0, {930, 32, 29}}, {0, 649, 741, 1.5, {733, 55, 6}},
    };
    for (const Case& c : cases) {
        const BatteryFill f = BatteryGauge(c.level, c.top, c.bottom, c.scale, 61);
        EXPECT_EQ(f.fillTop, c.expected.fillTop) << c.level << "@" << c.scale;
        EXPECT_EQ(f.sourceTop, c.expected.sourceTop) << c.level << "@" << c.scale;
        EXPECT_EQ(f.sourceHeight, c.expected.sourceHeight) << c.level << "@" << c.scale;
    }
}

TEST(SkinGeometry, PowerFanSectorsChooseThreeToTenMinutes) {
    struct Case {
        int left, top;
        double scale;
        QPoint point;
        int value;
    };
    // Points are window positions, not offsets from the fan's corner. Values rise from left to
    // right, and 0 means that no sector was hit.
    const Case cases[] = {
        {81, 550, 1.0, {101, 616}, 3},  // first sector, on the left
        {81, 550, 1.0, {141, 580}, 6},  // just left of the top
        {81, 550, 1.0, {206, 615}, 10}, // last sector, on the right
        {81, 550, 1.0, {82, 551}, 0},   // the top-left corner holds no sector
        {81, 550, 1.0, {151, 630}, 0},  // below the fan's centre
        {162, 1100, 2.0, {202, 1232}, 3},
    };
    for (const Case& c : cases) {
        const PowerFan fan = BuildPowerFan(c.left, c.top, c.scale);
        EXPECT_EQ(PowerValueAt(fan, c.point), c.value) << c.point.x() << "," << c.point.y();
    }
}

TEST(SkinGeometry, OsdLinePositionsFollowLengthAndFace) {
    struct Case {
        std::u16string face;
        std::size_t length;
        int x;
    };
    // The same length starts further left in Tahoma: five characters at 16 instead of 34. The
    // lower line below depends on the length alone.
    const Case cases[] = {{u"宋体", 5, 34},   {u"宋体", 4, 44},   {u"宋体", 3, 50},
                          {u"Tahoma", 5, 16}, {u"Tahoma", 4, 34}, {u"Tahoma", 7, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(OsdValueLineX(c.length, c.face), c.x) << c.length;
    }
    EXPECT_EQ(OsdLowerLineX(6), 50);
    EXPECT_EQ(OsdLowerLineX(5), 57);
}

} // namespace
} // namespace gm::geometry
