/*
 * Shows the macro library as a tree in a skinned dialog and lets the user confirm one macro. The
 * dialog works on the caller's library and selection by reference, so the selection itself carries
 * the choice back. InitUI builds the controls and binds the list and its scroll bar to m_view,
 * which then answers their events through OnMessage. OK goes to Confirm, which refuses anything
 * but a macro, tells the parent and then ends the dialog; the close button goes to End directly.
 */
#include "macro_ui/MacroSelectDlg.h"

#include "base/TextIds.h"
#include "macro/MacroLibraryTree.h"
#include "macro_ui/MacroListControls.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/ScrollBar.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QPainter>
#include <QWheelEvent>

namespace gm {

namespace {

constexpr int kDesignWidth = 528;
constexpr int kDesignHeight = 365;
const QString kFrameName = QStringLiteral("Frame_Macro_Manager.bmp");
constexpr ColorRef kListBorder = 0x949494;

// Layout numbers in this file are units of the 528 by 365 design and reach the screen's scale
// through here.
SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

} // namespace

// The library and selection are kept as references, here and in the view, so both must outlive the
// dialog.
CMacroSelectDlg::CMacroSelectDlg(MacroLibraryTree& library, MacroSelection& selection,
                                 std::intptr_t wParam, ShowMacroNotice notice, QWidget* parent)
    : CDlgBase(parent), m_library(library), m_selection(selection), m_wParam(wParam),
      m_notice(std::move(notice)), m_view(library, selection) {
    SetWindowSize(geometry::Scaled(kDesignWidth, UiScale),
                  geometry::Scaled(kDesignHeight, UiScale));
    LoadFrameFromFile(kFrameName);
    m_frame = LoadSkinImage(kFrameName);
}

bool CMacroSelectDlg::OnInitDialog() {
    // Whatever the manager showed last, the choice starts from a closed tree.
    CloseEveryFolder(m_library);
    // This clears the caller's selection, and Cancel does not put the old one back. Only the
    // dialog's result tells whether the selection is a confirmed choice.
    m_selection = MacroSelection::None();
    CDlgBase::OnInitDialog();
    RegisterAsOpenDialog();
    m_view.Reveal();
    return true;
}

void CMacroSelectDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    DrawFrameBackground(p, client);
    if (m_frame) {
        // The source is the full picture at design size; the target is the same area at the
        // screen's scale.
        DrawImageStretched(p, m_frame, QRect(0, 0, kDesignWidth, kDesignHeight),
                           QRect(0, 0, geometry::Scaled(kDesignWidth, UiScale),
                                 geometry::Scaled(kDesignHeight, UiScale)));
    }
    // The list paints over all of this but a one-pixel border.
    p.fillRect(Design(24, 53, 489, 324).ToQRect(), FromColorRef(kListBorder));
    // Drawn last, because the background, the picture and the border fill would cover the
    // controls.
    DrawControls(p, client);
}

void CMacroSelectDlg::InitUI(const SkinRect&) {
    // A second call must not add every control again.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    auto caption = std::make_unique<CStaticText>(this, selectid::Caption, Design(24, 35, 124, 52),
                                                 kTextWhite, 0, true, true);
    caption->SetCaption(Text(textid::Macros));
    caption->SetFont(ApplicationFont.UiFontSize, ApplicationFont.UiFontName);
    AddControl(1, std::move(caption));

    auto close = std::make_unique<CImageButton>(this, selectid::Close, Design(505, 3, 520, 18), u"",
                                                true, true, false);
    close->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));
    AddControl(1, std::move(close));

    auto ok = std::make_unique<CImageButton>(this, selectid::Confirm, Design(232, 333, 297, 356),
                                             Text(textid::Ok), true, true, false);
    ok->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    ok->SetTextAlign(1);
    AddControl(1, std::move(ok));

    // One design unit inside the rectangle 24, 53, 489, 324 that DrawWindow fills, which leaves
    // the border showing. Move the two together, and the scroll bar too, which starts at 489.
    auto list = std::make_unique<CEditShowList>(this, Design(25, 54, 488, 323), true, true, false);
    list->LoadImages();
    list->SetFont(ApplicationFont.UiFontSize, ApplicationFont.UiFontName);
    CEditShowList* tree = AddControl(1, std::move(list));

    auto bar = std::make_unique<CVScrollBar>(this, selectid::TreeScrollBar,
                                             Design(489, 53, 507, 324), true, true, false);
    bar->LoadImages();
    // The dialog takes over the controls through AddControl; the view gets plain pointers to the
    // list and the bar.
    m_view.Bind(tree, AddControl(1, std::move(bar)));
}

// The view is told the event, from `second`, and answers whether a repaint is needed. Confirm and
// Close act on a click only and swallow their other events.
std::intptr_t CMacroSelectDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                         std::intptr_t second) {
    switch (message) {
    case selectid::TreeList:
        // The list has toggled a folder or moved its selected row already.
        if (m_view.OnListEvent(static_cast<int>(second))) {
            RepaintAll();
        }
        return 0;
    case selectid::TreeScrollBar:
        if (m_view.OnScrollBarEvent(static_cast<int>(second), first)) {
            RepaintAll();
        }
        return 0;
    case selectid::Confirm:
        if (second == ev::Click) {
            Confirm();
        }
        return 0;
    case selectid::Close:
        if (second == ev::Click) {
            End(false);
        }
        return 0;
    default:
        break;
    }
    return CDlgBase::OnMessage(message, first, second);
}

void CMacroSelectDlg::Confirm() {
    const MacroItem* item = m_library.ItemAt(m_selection);
    // A folder or an empty selection gets the notice, if there is one to call, and the dialog
    // stays open.
    if (item == nullptr || !item->HoldsMacro()) {
        if (m_notice) {
            m_notice(this, Text(textid::Attention), Text(textid::ChooseAMacro));
        }
        return;
    }
    // Sent before End, so the parent hears of the choice while the dialog still exists. A parent
    // that is not a CDlgBase gets no message, yet the dialog still ends with OK.
    if (auto* owner = dynamic_cast<CDlgBase*>(parentWidget())) {
        owner->SendMessage(kMessageMacroChosen, m_wParam, 0);
    }
    End(true);
}

// Both ways out of the dialog, OK and the close button, release the control images before it ends.
void CMacroSelectDlg::End(bool confirmed) {
    ReleaseControlImages();
    if (confirmed) {
        OnOK();
    } else {
        OnCancel();
    }
}

// Qt's accept and reject both come through done, so the hook is stopped whichever way the dialog
// ends.
void CMacroSelectDlg::done(int result) {
    m_hook.StopHook();
    CDlgBase::done(result);
}

void CMacroSelectDlg::OnKeyEscape() {
    // Only the close button leaves.
}

void CMacroSelectDlg::OnKeyEnter() {
    // Only the OK button chooses.
}

void CMacroSelectDlg::wheelEvent(QWheelEvent* event) {
    if (m_view.OnWheel(event->position().toPoint(), event->angleDelta().y())) {
        RepaintAll();
    }
    // Accepted even when the view did not scroll, so the wheel does not reach the parent window.
    event->accept();
}

bool RunMacroSelection(QWidget* parent, MacroLibraryTree& library, MacroSelection& selection,
                       std::intptr_t wParam, ShowMacroNotice notice, const RunMacroDialog& run) {
    CMacroSelectDlg dlg(library, selection, wParam, std::move(notice), parent);
    // An empty `run` means the dialog runs itself modally; a given one must return the dialog's
    // result, since only kResultOk counts as chosen.
    const int result = run ? run(dlg) : dlg.RunModal();
    return result == kResultOk;
}

} // namespace gm
