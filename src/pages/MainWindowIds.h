#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace gm {

// Control ids of the main window's layout.
namespace mainid {

// Clicks on these change far more than their own rectangle (the profile tabs
// 2049..2053 swap every page's values, the section headers fold pages open or
// shut), so the main window repaints as a whole after them.
inline constexpr std::array<std::uint32_t, 13> kWholeWindowRepaint{
    2040, 2049, 2050, 2051, 2052, 2053, 3001, 3002, 3003, 3004, 3007, 3008, 3009,
};

// The main window's answer to the skinned dialog's whole-window question.
constexpr bool RepaintsWholeWindow(std::uint32_t controlId) {
    return std::find(kWholeWindowRepaint.begin(), kWholeWindowRepaint.end(), controlId) !=
           kWholeWindowRepaint.end();
}

} // namespace mainid

} // namespace gm
