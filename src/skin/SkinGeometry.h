#pragma once

#include "SkinTypes.h"

#include <array>
#include <string>
#include <vector>

// The arithmetic behind the controls' pictures and hit tests, kept free of any
// window so it can be checked case by case.
namespace gm::geometry {

// Design value times the UI scale, truncated toward zero.
int Scaled(int designValue, double scale);
int Scaled(double designValue, double scale);
// Every edge of a design rectangle scaled and truncated.
SkinRect ScaledRect(const SkinRect& design, double scale);

// Stop positions of a slider between first = start + leadMargin and last =
// end - trailMargin; fewer than two stops builds none.
std::vector<int> SliderStops(int start, int end, int leadMargin, int trailMargin, int stopCount);
// Index of the stop nearest to pos; a point on a midpoint goes to the higher
// stop, and a slider without stops stays at index 0.
int NearestStop(const std::vector<int>& stops, int pos);

// Level of a vertical bar under y (clamped to the bar); the bottom edge is 0.
int LevelFromPoint(int y, int top, int bottom, int stepCount);

struct LevelFill {
    int fillTop = 0;      // first client row of the fill
    int sourceTop = 0;    // first row of the fill image drawn
    int sourceHeight = 0; // rows of the fill image drawn
};
LevelFill LevelBarFill(int top, int bottom, int level, int stepCount, double scale,
                       int fillImageHeight);

struct ThumbSpan {
    int top = 0;
    int bottom = 0; // inclusive last row
};
ThumbSpan ScrollThumb(int trackTop, int trackBottom, int pos, int page, int range);
int ScrollPosFromThumb(int thumbTop, int trackTop, int trackBottom, int range);

// Number of list rows (20 pixels at scale 1) that fit, rounded to nearest.
int ListRowCount(int height, double scale);
// First row to show so that the selection stays visible.
int KeepSelectionVisible(int firstRow, int selectedRow, int rowCount, int entryCount);

struct BatteryFill {
    int fillTop = 0;
    int sourceTop = 0;
    int sourceHeight = 0;
};
BatteryFill BatteryGauge(int level, int top, int bottom, double scale, int imageHeight);

// The power button's fan: eight triangles around one centre, sector k
// selecting value k + 2.
struct PowerFan {
    QPoint centre;
    std::array<QPoint, 9> arc;
};
PowerFan BuildPowerFan(int left, int top, double scale);
// Power value (3..10) of the first sector holding the point, 0 when none.
int PowerValueAt(const PowerFan& fan, QPoint p);

// Left edge (design pixels) of the on-screen display's value and lower line.
int OsdValueLineX(std::size_t length, const std::u16string& face);
int OsdLowerLineX(std::size_t length);

} // namespace gm::geometry
