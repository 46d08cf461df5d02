/*
 * Computes the pixel positions, picture slices and hit-test results the controls need, from plain
 * numbers and without stored state. Several functions come in pairs that must agree: ScrollThumb
 * with ScrollPosFromThumb, LevelBarFill with LevelFromPoint, and BuildPowerFan with PowerValueAt.
 * Most divisions truncate, so where a half is added or a factor is multiplied first decides which
 * pixel is chosen.
 */
#include "SkinGeometry.h"

#include "PowerFanArc.h"

#include <algorithm>
#include <cmath>

namespace gm::geometry {

int Scaled(int designValue, double scale) {
    return static_cast<int>(designValue * scale);
}

int Scaled(double designValue, double scale) {
    return static_cast<int>(designValue * scale);
}

SkinRect ScaledRect(const SkinRect& d, double s) {
    return {Scaled(d.left, s), Scaled(d.top, s), Scaled(d.right, s), Scaled(d.bottom, s)};
}

std::vector<int> SliderStops(int start, int end, int leadMargin, int trailMargin, int stopCount) {
    std::vector<int> stops;
    if (stopCount < 2) {
        return stops;
    }
    stops.resize(static_cast<std::size_t>(stopCount));
    const int first = start + leadMargin;
    const int span = end - start - leadMargin - trailMargin;
    stops.front() = first;
    stops.back() = end - trailMargin;
    for (int i = 1; i < stopCount - 1; ++i) {
        // Multiplying before dividing keeps the rounding error from adding up. For first 10, span
        // 85 and five stops this gives 31, 52 and 73 between the ends 10 and 95.
        stops[static_cast<std::size_t>(i)] = first + i * span / (stopCount - 1);
    }
    return stops;
}

int NearestStop(const std::vector<int>& stops, int pos) {
    if (stops.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        // Relies on ascending stops. With stops 10 and 30, position 19 gives index 0 and 20 gives
        // index 1.
        if (pos < (stops[i] + stops[i + 1]) / 2) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(stops.size()) - 1;
}

int LevelFromPoint(int y, int top, int bottom, int stepCount) {
    if (bottom <= top) {
        return 0;
    }
    y = std::clamp(y, top, bottom);
    // One row is taken off so that the top edge gives the highest level, not stepCount: for a bar
    // from 0 to 100 with 5 steps, y 0 gives 99 * 5 / 100 = 4.
    const int above = bottom - y - (y != bottom ? 1 : 0);
    return above * stepCount / (bottom - top);
}

LevelFill LevelBarFill(int top, int bottom, int level, int stepCount, double scale,
                       int fillImageHeight) {
    LevelFill f;
    if (stepCount <= 0) {
        f.fillTop = bottom;
        f.sourceTop = fillImageHeight;
        return f;
    }
    // Level 0 already fills one step. A bar of 100 rows at level 2 of 5 fills 60, so fillTop lies
    // 40 below top.
    const int fill = (bottom - top) * (level + 1) / stepCount;
    f.fillTop = bottom - fill;
    // Above scale 1 an odd fill grows by one row to an even height, 61 to 62 for instance.
    if (scale > 1 && (bottom - f.fillTop) % 2 != 0) {
        f.fillTop -= 1;
    }
    const int shown = bottom - f.fillTop;
    // The slice is taken from the picture's lower end, with the shown rows converted back to
    // design pixels.
    f.sourceTop = std::clamp(static_cast<int>(fillImageHeight - shown / scale), 0, fillImageHeight);
    f.sourceHeight = fillImageHeight - f.sourceTop;
    return f;
}

// Position and page are rounded as shares of the track. For rows 20 to 119, position 10, page 20
// and range 50, the thumb covers 40 to 79. A range of zero fills the whole track.
ThumbSpan ScrollThumb(int trackTop, int trackBottom, int pos, int page, int range) {
    if (range == 0) {
        return {trackTop, trackBottom};
    }
    const double length = trackBottom - trackTop + 1;
    ThumbSpan t;
    t.top = trackTop + static_cast<int>(double(pos) / range * length + 0.5);
    const int size =
        std::min(static_cast<int>(length), static_cast<int>(double(page) / range * length + 0.5));
    t.bottom = std::min(trackBottom, t.top + size - 1);
    return t;
}

int ScrollPosFromThumb(int thumbTop, int trackTop, int trackBottom, int range) {
    const int length = trackBottom - trackTop + 1;
    if (length <= 0) {
        return 0;
    }
    // Inverse of the thumb's top: (40 - 20) * 50 / 100 gives 10 again. The product is widened so
    // that a large range cannot overflow it.
    return static_cast<int>(static_cast<long long>(thumbTop - trackTop) * range / length);
}

int ListRowCount(int height, double scale) {
    const int row = Scaled(20, scale);
    // Half a row is added before dividing: at scale 1, height 110 gives 6 rows and 109 gives 5.
    return row > 0 ? (height + Scaled(10, scale)) / row : 0;
}

int KeepSelectionVisible(int firstRow, int selectedRow, int rowCount, int entryCount) {
    if (selectedRow == -1 && entryCount <= rowCount) {
        firstRow = 0;
    }
    if (selectedRow > firstRow + rowCount - 1) {
        firstRow = selectedRow - rowCount + 1;
    }
    // A selection above the first shown row would otherwise stay out of view.
    if (selectedRow >= 0 && selectedRow < firstRow) {
        firstRow = selectedRow;
    }
    // Drops empty rows after the last entry. With fewer entries than rows the difference is
    // negative, so the clamp to zero must come last.
    firstRow = std::min(firstRow, entryCount - rowCount);
    return std::max(firstRow, 0);
}

BatteryFill BatteryGauge(int level, int top, int bottom, double scale, int imageHeight) {
    constexpr int kGaugeTop = 7;
    constexpr int kGaugeHeight = 50;
    // At least one design row is filled, so level 0 still shows a sliver; level 50 fills 25 rows.
    const int fill = std::max(1, level * kGaugeHeight / 100);
    BatteryFill f;
    f.fillTop = static_cast<int>((kGaugeTop + kGaugeHeight - fill) * scale + top);
    if (scale > 1 && (bottom - f.fillTop) % 2 != 0) {
        f.fillTop -= 1;
    }
    f.sourceTop =
        std::clamp(static_cast<int>(imageHeight - (bottom - f.fillTop) / scale), 0, imageHeight);
    f.sourceHeight = imageHeight - f.sourceTop;
    return f;
}

PowerFan BuildPowerFan(int left, int top, double s) {
    PowerFan fan;
    fan.centre = QPoint(static_cast<int>(left + kPowerFanCentre.x() * s),
                        static_cast<int>(top + kPowerFanCentre.y() * s));
    for (std::size_t i = 0; i < kPowerFanArc.size(); ++i) {
        fan.arc[i] = QPoint(static_cast<int>(left + kPowerFanArc[i].x() * s),
                            static_cast<int>(top + kPowerFanArc[i].y() * s));
    }
    return fan;
}

namespace {

// The sign tells on which side of the line from a to b the point lies; zero means on it.
long long Cross(QPoint a, QPoint b, QPoint p) {
    return static_cast<long long>(b.x() - a.x()) * (p.y() - a.y()) -
           static_cast<long long>(b.y() - a.y()) * (p.x() - a.x());
}

bool InTriangle(QPoint a, QPoint b, QPoint c, QPoint p) {
    const long long d1 = Cross(a, b, p);
    const long long d2 = Cross(b, c, p);
    const long long d3 = Cross(c, a, p);
    const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
    // Inside means no two signs differ, whichever way the corners run. Points on an edge count as
    // inside.
    return !(hasNeg && hasPos);
}

} // namespace

int PowerValueAt(const PowerFan& fan, QPoint p) {
    for (std::size_t k = 0; k + 1 < fan.arc.size(); ++k) {
        // The first match wins, so a shared border goes to the lower value and the centre itself
        // gives 3.
        if (InTriangle(fan.centre, fan.arc[k], fan.arc[k + 1], p)) {
            return static_cast<int>(k) + 3;
        }
    }
    return 0;
}

int OsdValueLineX(std::size_t length, const std::u16string& face) {
    if (face == u"宋体") {
        // Lengths other than 4 and 5, longer ones included, start at 50.
        return length == 5 ? 34 : length == 4 ? 44 : 50;
    }
    return length == 5 ? 16 : length == 4 ? 34 : 50;
}

int OsdLowerLineX(std::size_t length) {
    return length == 6 ? 50 : 57;
}

} // namespace gm::geometry
