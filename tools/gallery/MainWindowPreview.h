#pragma once

#include "skin/DlgBase.h"

#include <QStringList>
#include <vector>

namespace gm {

// The main window's layout on its own, filled with a default profile the
// way the window's refresh would show it, for review.
class CMainWindowPreviewDlg : public CDlgBase {
public:
    CMainWindowPreviewDlg();

    void DrawWindow(QPainter& p, const SkinRect& client) override;
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    bool RepaintsWholeWindow(std::uint32_t controlId) const override;

    // Closes every section, then opens the given ones in order, each by the
    // rule a click follows.
    void OpenSections(const std::vector<std::uint32_t>& headers);

    // Sets DPI levels (slot, DPI) as the window's refresh would show them.
    void ShowDpiLevels(const std::vector<std::pair<int, int>>& levels);

    // Controls that asked for a picture and did not get one.
    QStringList MissingImages() const;

private:
    void ShowSampleProfile();
    std::vector<int> m_shownProfiles{0, 1, 2};
};

// Renders the layout with every section closed, with each section open and
// with the DPI and lighting sections open together, and the DPI section with
// five-digit levels, as
// OUT/main_<state>_x<scale>.png. Failures are appended to `failures`.
void RenderMainWindowLayouts(const QString& out, const QString& suffix, QStringList& failures);

} // namespace gm
