#pragma once

#include "skin/DlgBase.h"
#include "skin/SkinImages.h"

#include <QStringList>
#include <memory>

namespace gm {

class MacroLibraryTree;
struct MacroKey;

// A window the size of the main window that shows every control class of
// the toolkit in each of its states, for review.
class CGallerySheetDlg : public CDlgBase {
public:
    CGallerySheetDlg();
    ~CGallerySheetDlg() override;

    void DrawWindow(QPainter& p, const SkinRect& client) override;
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

    // Images the sheet asked for and did not get.
    const QStringList& MissingImages() const { return m_missing; }

private:
    void Need(bool loaded, const QString& what);
    void BuildButtons();
    void BuildDpiAndSliders();
    void BuildListsAndGauges();
    void BuildTabsAndRates();
    void Label(int top, const char16_t* text);

    SkinImage m_frame;
    SkinImage m_panel;
    QStringList m_missing;
    std::unique_ptr<MacroLibraryTree> m_library;
    std::unique_ptr<MacroKey> m_macro;
};

} // namespace gm
