/*
 * Fills the main window with controls at fixed design coordinates. BuildMainWindowControls does
 * all the placing, in one pass, and hands each control to the dialog through AddControl. The
 * layout, collapse and tab-placing functions do nothing, so calling them moves no control, and the
 * background is left to the dialog's own frame drawing.
 */
#include "app/TemporaryLayout.h"

#include "skin/ButtonControls.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

namespace gm {

namespace {

SkinRect R(int l, int t, int r, int b) {
    return {l, t, r, b};
}

} // namespace

// The client rectangle is not read, so the places are the same whatever size is passed.
void BuildMainWindowControls(CDlgBase& d, const SkinRect&) {
    for (std::uint32_t id :
         {2001u, 2002u, 2045u, 2047u, 2062u, 3502u, 2068u, 2069u, 2070u, 2071u, 3330u}) {
        // The place in the row follows from the id's remainder by 50: 2045 leaves 45, so its
        // button spans x 910 to 925.
        const int x = 10 + static_cast<int>(id % 50) * 20;
        d.AddControl(1, std::make_unique<CImageButton>(&d, id, R(x, 700, x + 15, 715), u"", true,
                                                       true, false));
    }
    // Tabs and combo buttons share the index but not the pitch: tabs step 25 down, combo buttons
    // 30, so the last ones start at y 580 and 201.
    for (int i = 0; i < 5; ++i) {
        d.AddControl(1, std::make_unique<CTabControl>(&d, 2049 + i,
                                                      R(300, 480 + 25 * i, 462, 501 + 25 * i), u"",
                                                      1, true, true, false));
        d.AddControl(1, std::make_unique<CComboButton>(&d, 2013 + i,
                                                       R(82, 81 + 30 * i, 244, 102 + 30 * i), 1028,
                                                       true, true, false));
    }
    d.AddControl(1, std::make_unique<CBattery>(&d, R(80, 433, 110, 494), true, true));
    d.AddControl(1, std::make_unique<CStaticText>(&d, 3405, R(115, 480, 155, 498), kTextGrey, 0,
                                                  true, true));
    int y = 37;
    // The list's order is the order on screen, not that of the ids: 3003 comes last, at y 187.
    for (std::uint32_t id : {3001u, 3002u, 3004u, 3011u, 3012u, 3003u}) {
        d.AddControl(1, std::make_unique<CCheckButton>(&d, id, R(846, y, 1108, y + 25), u"", true,
                                                       true, false));
        y += 30;
    }
    // Each pass makes one column, 32 wide, with the radio button above its check button; the last
    // column holds 3267 and 3297.
    for (int k = 0; k < 8; ++k) {
        d.AddControl(2, std::make_unique<CCheckButton>(&d, 3260 + k,
                                                       R(859 + 32 * k, 226, 870 + 32 * k, 237), u"",
                                                       true, true, false));
        d.AddControl(2, std::make_unique<CDPIRadioButton>(&d, 3290 + k,
                                                          R(852 + 32 * k, 212, 878 + 32 * k, 223),
                                                          u"", true, true, false));
    }
    d.AddControl(7, std::make_unique<CSliderControl>(&d, 3530, R(888, 100, 1033, 113), 16, 6, 7,
                                                     false, true, false));
}

void LayoutMainWindowSections(CDlgBase&) {}
void CollapseOtherSections(CDlgBase&, std::uint32_t) {}
void DrawMainWindowBackground(CDlgBase& dialog, QPainter& p, const SkinRect& client) {
    dialog.DrawFrameBackground(p, client);
}
void PlaceProfileTabs(CDlgBase&, const std::vector<int>&) {}

} // namespace gm
