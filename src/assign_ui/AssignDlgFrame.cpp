/*
 * Provides the common frame of the assignment dialogs: a fixed-size window with one background,
 * and helpers that add a title, text buttons and a close button. Derived dialogs call the helpers
 * while building their controls and pass unscaled design coordinates. Each helper scales the
 * rectangle, sets up the control and hands its ownership to AddControl.
 */
#include "assign_ui/AssignDlgFrame.h"

#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QPainter>

namespace gm {

namespace {

// The design space for rectangles in these dialogs; the close button's right edge at 420 leaves 9
// units of margin.
constexpr int kDesignWidth = 429;
constexpr int kDesignHeight = 140;
const QString kFrameName = QStringLiteral("Frame_common.bmp");

} // namespace

// Apply this once per rectangle: a result passed in again would be scaled twice.
SkinRect AssignDesignRect(const SkinRect& design) {
    return geometry::ScaledRect(design, UiScale);
}

CAssignDlgFrame::CAssignDlgFrame(QWidget* parent)
    : CFramedDlg(parent, QSize(kDesignWidth, kDesignHeight), kFrameName) {}

void CAssignDlgFrame::AddTitle(std::uint32_t id, int textIndex) {
    auto title = std::make_unique<CStaticText>(this, id, AssignDesignRect({20, 3, 230, 27}),
                                               kTextWhite, 0, true, true);
    title->SetCaption(Text(textIndex));
    title->SetFont(geometry::Scaled(18, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));
}

void CAssignDlgFrame::AddTextButton(std::uint32_t id, const SkinRect& design, int textIndex) {
    auto button = std::make_unique<CImageButton>(this, id, AssignDesignRect(design),
                                                 Text(textIndex), true, true, false);
    button->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    button->SetTextAlign(1);
    AddControl(1, std::move(button));
}

// Uses a fixed id, so a derived dialog handles the click by that id, as CShortcutDlg does together
// with Cancel.
void CAssignDlgFrame::AddCloseButton() {
    auto button = std::make_unique<CImageButton>(
        this, assignid::Close, AssignDesignRect({405, 4, 420, 19}), u"", true, true, false);
    button->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));
    AddControl(1, std::move(button));
}

} // namespace gm
