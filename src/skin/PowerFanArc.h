#pragma once

// Header only: the skin image generator draws the fan from the same points
// the control hit-tests with, without linking the toolkit.

#include <QPoint>
#include <array>

namespace gm::geometry {

// The power fan's sector borders at scale 1, relative to its rectangle, from
// the left end of the arc to the right one.
inline constexpr std::array<QPoint, 9> kPowerFanArc{
    {{3, 71}, {7, 51}, {17, 32}, {40, 13}, {70, 5}, {100, 14}, {121, 31}, {131, 51}, {134, 71}}};
// The point every sector border runs to.
inline constexpr QPoint kPowerFanCentre{70, 71};

} // namespace gm::geometry
