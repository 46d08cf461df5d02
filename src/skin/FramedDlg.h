#pragma once

#include "skin/DlgBase.h"
#include "skin/SkinImages.h"

#include <QSize>

namespace gm {

// A small dialog drawn inside a frame picture of its design size (times the
// interface scale); it counts as an open dialog while shown.
class CFramedDlg : public CDlgBase {
public:
    CFramedDlg(QWidget* parent, QSize design, const QString& frameName);
    bool OnInitDialog() override;
    void DrawWindow(QPainter& p, const SkinRect& client) override;

protected:
    // Drops the pictures first, so nothing is drawn from them while closing.
    void EndWithImagesReleased(bool confirmed);
    // Makes the window taller by `pixels`: the frame's band between the
    // design rows `bandTop` and `bandBottom` stretches, what lies above and
    // below it keeps its size. Before the dialog is shown.
    void GrowHeight(int bandTop, int bandBottom, int pixels);
    int ExtraHeight() const { return m_extraHeight; }

private:
    QSize m_design;
    SkinImage m_frame;
    int m_bandTop = 0;
    int m_bandBottom = 0;
    int m_extraHeight = 0;
};

} // namespace gm
