#pragma once

#include "pages/MainWindowIds.h"

#include <array>
#include <cstdint>
#include <optional>

namespace gm {

class CControlBase;
class CDlgBase;

// The main window's design size; every rectangle is in these units and is
// multiplied by UiScale (truncated) when placed.
inline constexpr int kMainWindowDesignWidth = 1127;
inline constexpr int kMainWindowDesignHeight = 740;

// Control list 1 holds what is always there; lists 2..7 hold the bodies of
// the collapsible sections of the right-hand column.
inline constexpr int kAlwaysPresentList = 1;

// The right-hand column in design units.
inline constexpr int kColumnX = 846;      // left edge of the column
inline constexpr int kColumnRight = 1108; // right edge of its headers and panels
inline constexpr int kHeaderBuildX = 719; // headers are made here; the column moves them
inline constexpr int kHeaderHeight = 25;
inline constexpr int kHeaderGap = 30; // from one header's top to the next, closed
inline constexpr int kFirstHeaderTop = 37;

// One collapsible section: its header (a check button whose check means
// "open"), the control list of its body and the body's height when open.
struct MainWindowSection {
    std::uint32_t headerId;
    int bodyList;
    int height;
};

// The sections from the top of the column down.
inline constexpr std::array<MainWindowSection, 6> kMainWindowSections{{
    {mainid::DpiHeader, 2, 196},
    {mainid::LightingHeader, 3, 180},
    {mainid::ReportRateHeader, 5, 180},
    {mainid::LiftOffHeader, 6, 85},
    {mainid::DebounceHeader, 7, 85},
    {mainid::PointerHeader, 4, 255},
}};

// The section a header opens, or none for any other id.
std::optional<MainWindowSection> SectionOfHeader(std::uint32_t headerId);
// The section whose body list holds the control, or none for list 1.
std::optional<MainWindowSection> SectionOfControl(const CDlgBase& dialog, const CControlBase* c);

// Design tops of the section headers in column order (kMainWindowSections),
// given which sections are open and whether the lift-off header is shown.
// A hidden lift-off header takes no place; its entry then repeats the top of
// the header that follows it.
std::array<int, 6> SectionHeaderTops(const std::array<bool, 6>& open, bool liftOffShown);

// The design top of a body list's header while every section is closed.
int ClosedHeaderTop(int bodyList);

} // namespace gm
