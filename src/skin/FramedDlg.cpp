#include "skin/FramedDlg.h"

#include "settings/Language.h"
#include "skin/SkinGeometry.h"

#include <QPainter>

namespace gm {

CFramedDlg::CFramedDlg(QWidget* parent, QSize design, const QString& frameName)
    : CDlgBase(parent), m_design(design) {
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
    if (m_frame) {
        DrawImageStretched(p, m_frame, QRect(QPoint(0, 0), m_design),
                           QRect(0, 0, geometry::Scaled(m_design.width(), UiScale),
                                 geometry::Scaled(m_design.height(), UiScale)));
    }
    DrawControls(p, client);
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
