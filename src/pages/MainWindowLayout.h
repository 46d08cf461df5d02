#pragma once

#include "pages/MainWindowIds.h"
#include "skin/DlgBase.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace gm {

// The main window's design size; every rectangle below is in these units
// and is multiplied by UiScale (truncated) when placed.
inline constexpr int kMainWindowDesignWidth = 1127;
inline constexpr int kMainWindowDesignHeight = 740;

// Control list 1 holds what is always there; lists 2..7 hold the bodies of
// the collapsible sections of the right-hand column.
inline constexpr int kAlwaysPresentList = 1;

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

// Adds every control of the main window to the dialog's control lists, with
// the texts of the language table; `client` is the window's client area,
// whose corner is the design's origin. Sliders and texts start at their
// first values; the window's refresh puts the profile's values in. The
// section headers start closed beside the column, and the DPI and lighting
// bodies visible, until LayoutMainWindowSections first puts them in place.
void BuildMainWindowControls(CDlgBase& dialog, const SkinRect& client);

// Sets every caption that comes from the language table again (after the
// language changed, or to show a fresh table).
void ApplyMainWindowTexts(CDlgBase& dialog);

// Stacks the section headers by their open state and moves each body with
// its header; an open section's body becomes visible, a closed one's hidden.
// The sections own the Visible flag of their body controls: pages that show
// a control only in some states use its Shown flag, so the two never fight.
// Cheap enough to run before every paint.
void LayoutMainWindowSections(CDlgBase& dialog);

// The header has just been clicked (its check already toggled). When it is
// now open, closes the other sections that would make the column too long.
// Only the check states change; lay the sections out afterwards.
void CollapseOtherSections(CDlgBase& dialog, std::uint32_t openedHeaderId);

// Shows the tabs of the given profiles (0..4) one below the other in that
// order, hides the other tabs and puts the add button below the last shown.
void PlaceProfileTabs(CDlgBase& dialog, std::span<const int> shownProfiles);

// The lift-off section exists only for some sensors; hiding its header also
// closes it, so it never keeps space in the column.
void ShowLiftOffSection(CDlgBase& dialog, bool shown);

// Gives the DPI level bars (and their hidden sliders) the sensor's number of
// DPI steps. They are built with two steps.
void SetDpiStepCount(CDlgBase& dialog, int stepCount);

// Paints everything behind the controls: the frame colour and picture, and
// the panels of the left column and of every open section. The window's
// DrawWindow calls it after laying the sections out and before DrawControls.
void DrawMainWindowBackground(const CDlgBase& dialog, QPainter& p, const SkinRect& client);

// The frame picture of the main window, for ApplyFrameBitmap at start.
QString MainWindowFrameName();

} // namespace gm
