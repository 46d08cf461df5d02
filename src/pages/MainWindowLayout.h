#pragma once

// The column and the sections' own layout pieces (SetDpiStepCount,
// ShowLiftOffSection) come with the window's layout.
#include "pages/DpiSection.h"
#include "pages/MainWindowIds.h"
#include "pages/PerformanceSection.h"
#include "pages/PointerPowerSection.h"
#include "pages/SectionColumn.h"
#include "skin/DlgBase.h"

#include <cstdint>
#include <span>

class QPainter;

namespace gm {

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

// Paints everything behind the controls: the frame colour and picture, and
// the panels of the left column and of every open section. The window's
// DrawWindow calls it after laying the sections out and before DrawControls.
void DrawMainWindowBackground(const CDlgBase& dialog, QPainter& p, const SkinRect& client);

// The frame picture of the main window, for ApplyFrameBitmap at start.
QString MainWindowFrameName();

} // namespace gm
