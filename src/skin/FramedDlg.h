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

private:
    QSize m_design;
    SkinImage m_frame;
};

} // namespace gm
