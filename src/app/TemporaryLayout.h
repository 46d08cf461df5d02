#pragma once

// Stand-in for the layout's API until it is merged; removed then.

#include "skin/DlgBase.h"

#include <vector>

namespace gm {

void BuildMainWindowControls(CDlgBase& dialog, const SkinRect& client);
void LayoutMainWindowSections(CDlgBase& dialog);
void CollapseOtherSections(CDlgBase& dialog, std::uint32_t openedHeaderId);
void DrawMainWindowBackground(CDlgBase& dialog, QPainter& p, const SkinRect& client);
void PlaceProfileTabs(CDlgBase& dialog, const std::vector<int>& visible);

} // namespace gm
