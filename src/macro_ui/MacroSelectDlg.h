#pragma once

#include "keyhook/KeyboardHook.h"
#include "macro/MacroItemLocation.h"
#include "macro_ui/MacroDialogSeams.h"
#include "macro_ui/MacroTreeView.h"
#include "skin/DlgBase.h"
#include "skin/SkinImages.h"

#include <cstdint>

namespace gm {

class MacroLibraryTree;

namespace selectid {
inline constexpr std::uint32_t Caption = 2025;
inline constexpr std::uint32_t Close = 2004;
inline constexpr std::uint32_t Confirm = 2010;
inline constexpr std::uint32_t TreeList = 2015;
inline constexpr std::uint32_t TreeScrollBar = 2021;
} // namespace selectid

// The message the dialog sends its parent window when a macro was chosen:
// wParam as the dialog was given it, lParam 0. The chosen macro is the item
// at the selection the dialog was given.
inline constexpr std::uint32_t kMessageMacroChosen = 1066;

// Picks a macro of the library for a mouse button. It only shows the library:
// on opening every folder is closed and nothing is selected; folders open and
// close in the list as in the macro manager. OK on a macro sends
// kMessageMacroChosen to the parent (when the parent is a skinned dialog) and
// ends with OK; OK on a folder or on nothing shows a notice and stays open.
// The close button ends with Cancel and sends nothing; Enter and Escape do
// nothing. It owns a keyboard hook that it never starts and stops on closing.
class CMacroSelectDlg : public CDlgBase {
public:
    CMacroSelectDlg(MacroLibraryTree& library, MacroSelection& selection, std::intptr_t wParam,
                    ShowMacroNotice notice, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DrawWindow(QPainter& p, const SkinRect& client) override;
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    void done(int result) override;

    // As the OK button.
    void Confirm();

    const CMacroTreeView& TreeView() const { return m_view; }
    const CKeyboardHook& Hook() const { return m_hook; }

protected:
    void OnKeyEscape() override;
    void OnKeyEnter() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void End(bool confirmed);

    MacroLibraryTree& m_library;
    MacroSelection& m_selection;
    std::intptr_t m_wParam;
    ShowMacroNotice m_notice;
    CMacroTreeView m_view;
    SkinImage m_frame;
    CKeyboardHook m_hook;
};

// What the main window calls on its "choose a macro" message: runs the
// selection dialog over `parent` (through `run`, modally when it is empty).
// The dialog itself sends kMessageMacroChosen with `wParam` to `parent`
// before it ends, so the parent's handler stores the macro at `selection`.
// Answers whether a macro was chosen.
bool RunMacroSelection(QWidget* parent, MacroLibraryTree& library, MacroSelection& selection,
                       std::intptr_t wParam, ShowMacroNotice notice,
                       const RunMacroDialog& run = {});

} // namespace gm
