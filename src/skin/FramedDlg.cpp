/*
 * Draws a dialog as a frame picture stretched from its design size to the interface scale, with
 * the controls on top. The constructor fixes the window size and loads the picture; GrowHeight may
 * then add height, which DrawWindow gives to one horizontal band of the frame. Closing goes
 * through EndWithImagesReleased, which ends in the usual OK or Cancel handling.
 */
#include "skin/FramedDlg.h"

#include "settings/Language.h"
#include "skin/SkinGeometry.h"

#include <QPainter>
#include <algorithm>

namespace gm {

CFramedDlg::CFramedDlg(QWidget* parent, QSize design, const QString& frameName)
    : CDlgBase(parent), m_design(design) {
    // The size comes before the frame is loaded, because LoadFrameFromFile works out the frame
    // inset from the window size.
    SetWindowSize(geometry::Scaled(design.width(), UiScale),
                  geometry::Scaled(design.height(), UiScale));
    LoadFrameFromFile(frameName);
    m_frame = LoadSkinImage(frameName);
}

bool CFramedDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    RegisterAsOpenDialog();
    return true;
}

// The frame colour and cache first, then the frame picture over the window.
void CFramedDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    DrawFrameBackground(p, client);
    // Without a picture the background and the controls are still drawn.
    if (m_frame) {
        const int width = geometry::Scaled(m_design.width(), UiScale);
        if (m_extraHeight == 0) {
            DrawImageStretched(p, m_frame, QRect(QPoint(0, 0), m_design),
                               QRect(0, 0, width, geometry::Scaled(m_design.height(), UiScale)));
        } else {
            // Above the band, the band stretched, and below it moved down.
            const int top = geometry::Scaled(m_bandTop, UiScale);
            // At a scale of 1, with a design height of 200, a band from 80 to 120 and 30 extra
            // pixels, the band's 40 rows fill 70 and the lower part runs from 150 to 230.
            const int bottom = geometry::Scaled(m_bandBottom, UiScale);
            const int end = geometry::Scaled(m_design.height(), UiScale);
            DrawImageStretched(p, m_frame, QRect(0, 0, m_design.width(), m_bandTop),
                               QRect(0, 0, width, top));
            DrawImageStretched(p, m_frame,
                               QRect(0, m_bandTop, m_design.width(), m_bandBottom - m_bandTop),
                               QRect(0, top, width, bottom - top + m_extraHeight));
            DrawImageStretched(
                p, m_frame,
                QRect(0, m_bandBottom, m_design.width(), m_design.height() - m_bandBottom),
                QRect(0, bottom + m_extraHeight, width, end - bottom));
        }
    }
    DrawControls(p, client);
}

// The band is given in design rows but the extra height in window pixels, added after scaling. A
// negative amount counts as 0.
void CFramedDlg::GrowHeight(int bandTop, int bandBottom, int pixels) {
    m_bandTop = bandTop;
    m_bandBottom = bandBottom;
    m_extraHeight = std::max(0, pixels);
    SetWindowSize(geometry::Scaled(m_design.width(), UiScale),
                  geometry::Scaled(m_design.height(), UiScale) + m_extraHeight);
}

void CFramedDlg::EndWithImagesReleased(bool confirmed) {
    ReleaseControlImages();
    if (confirmed) {
        OnOK();
    } else {
        OnCancel();
    }
}

} // namespace gm
