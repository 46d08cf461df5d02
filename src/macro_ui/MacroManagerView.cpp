// What the macro manager shows and how it answers its controls: the tree
// and the actions of the selected macro, their scrolling, the loop options,
// and the routing of the controls' messages to the manager's commands.

#include "macro/MacroEvents.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "macro_ui/MacroManagerParts.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/ScrollBar.h"
#include "skin/SkinState.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace gm {

using macromanager::Design;
using macromanager::kInsertListSlot;
using macromanager::kTreeMenuSlot;

namespace {

// Posted after a popup's choice, so the choice runs once the list is gone.
constexpr std::uint32_t kRunPendingChoices = 0x8001;

// The loop count box sits this far to the right while it is not in use.
constexpr int kOutOfViewShift = 1000;

// When `high` is below `low`, `low` wins, a case in which std::clamp would be undefined.
int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

} // namespace

// Brings the view in line with m_selection. The action list goes back to its top with no row
// selected only when another macro is current; a refresh on the same macro keeps the user's place.
// The scroll bars and loop options are updated in both cases, after m_current is set, since
// ShowLoopOptions reads it.
void CMacroManagerDlg::Refresh() {
    MacroKey* now = m_library.MacroAt(m_selection);
    if (now != m_current) {
        m_current = now;
        if (m_actions != nullptr) {
            m_actions->SetMacro(now);
            m_actions->SetFirstRow(0);
            m_actions->SetSelectedRow(-1);
        }
    }
    UpdateScrollBars();
    ShowLoopOptions();
}

void CMacroManagerDlg::UpdateScrollBars() {
    if (m_tree != nullptr && m_treeScroll != nullptr) {
        // Deleting or closing folders can leave the list scrolled past its end.
        const int rows = m_library.VisibleRowCount();
        // The last allowed first row is the one that fills the list: with 12 rows and room for 10,
        // a first row of 5 becomes 2. With 4 rows the inner max turns -6 into 0.
        m_tree->SetFirstRow(Clamp(m_tree->FirstRow(), 0, std::max(0, rows - m_tree->RowCount())));
        m_treeView.UpdateScrollBar();
    }
    if (m_actions != nullptr && m_actionScroll != nullptr) {
        const int rows = m_actions->EntryCount();
        m_actions->SetFirstRow(
            Clamp(m_actions->FirstRow(), 0, std::max(0, rows - m_actions->RowCount())));
        // Set after the clamp above, so the bar gets the corrected row and not the old one.
        m_actionScroll->SetScrollInfo(m_actions->FirstRow(), m_actions->RowCount(), rows);
    }
}

void CMacroManagerDlg::ShowLoopOptions() {
    std::uint32_t& radios = SharedSkinState().RadioSelection;
    // The radio word is shared skin state, so only the bits of LoopCount's group are cleared.
    // Without a current macro, or with a type not listed below, the group stays with nothing
    // chosen.
    radios &= ~RadioBitFor(macroid::LoopCount).groupMask;
    if (m_current == nullptr) {
        ShowLoopCountEdit(false);
        return;
    }
    // The values 1 and 4 are the ones OnMessage hands to SetLoopType for the same two radios;
    // change them together.
    switch (m_current->loopType) {
    case 1:
        radios = SelectRadio(radios, macroid::LoopWhileHeld);
        break;
    case 4:
        radios = SelectRadio(radios, macroid::LoopToggle);
        break;
    case kLoopTypeRepeatCount:
        radios = SelectRadio(radios, macroid::LoopCount);
        break;
    default:
        break; // a type the options do not offer shows none of them
    }
    ShowLoopCountEdit(m_current->loopType == kLoopTypeRepeatCount);
}

// Puts the box in its place or moves it aside. Both edges move by the same amount, so the width
// stays: in design units 392 to 470 becomes 1392 to 1470. The text is filled in only when the box
// is in view and a macro is current.
void CMacroManagerDlg::ShowLoopCountEdit(bool inView) {
    if (m_loopEdit == nullptr) {
        return;
    }
    SkinRect at = Design(392, 190, 470, 210);
    if (!inView) {
        const int shift = geometry::Scaled(kOutOfViewShift, UiScale);
        at.left += shift;
        at.right += shift;
    }
    m_loopEdit->setGeometry(at.ToQRect());
    if (inView && m_current != nullptr) {
        // QLineEdit emits textChanged before setText returns, so the flag is up around the call to
        // mark this change as the program's and not the user's.
        m_settingLoopText = true;
        m_loopEdit->setText(QString::number(m_current->loopCount));
        m_settingLoopText = false;
        m_loopEdit->setEnabled(true);
        m_loopEdit->setCursorPosition(static_cast<int>(m_loopEdit->text().size()));
    }
}

// With 25 entries and room for 10, the first row becomes 15, which shows entries 15 to 24. When
// all entries fit, the clamp in UpdateScrollBars brings the list to row 0.
void CMacroManagerDlg::ScrollActionsToEnd() {
    const int rows = m_actions->EntryCount();
    if (rows > m_actions->RowCount()) {
        m_actions->SetFirstRow(rows - m_actions->RowCount());
    }
    UpdateScrollBars();
}

// The tree view handles the event first, since the scroll bars and Refresh work from the rows and
// selection it leaves behind. Only a right click goes on to open the menu, once the new selection
// has been taken in.
void CMacroManagerDlg::OnTreeEvent(std::intptr_t event, std::intptr_t first) {
    // A double click opened or closed a folder in the list; the rows below moved.
    m_treeView.OnListEvent(static_cast<int>(event));
    UpdateScrollBars();
    if (event == ev::RightClick) {
        Refresh();
        RepaintAll();
        // Only for a right click does `first` carry a pointer to the clicked point; when it is
        // null, the menu opens at the middle of the list.
        const auto* at = reinterpret_cast<const QPoint*>(first);
        OpenTreeMenu(at != nullptr ? *at : m_tree->GetBounds().ToQRect().center());
        return;
    }
    Refresh();
    RepaintAll();
}

// The arguments come in the opposite order to OnTreeEvent. On a press, `first` tells
// ScrollPositionAfter what was pressed; while the position is changing, `first` is the new
// position itself. Other events leave the list alone and only repaint the bar.
void CMacroManagerDlg::OnActionScrollEvent(std::intptr_t first, std::intptr_t event) {
    int pos = m_actionScroll->ScrollPos();
    if (event == ev::Press) {
        pos = ScrollPositionAfter(static_cast<int>(first), pos, m_actionScroll->ScrollPage(),
                                  m_actionScroll->ScrollRange());
    } else if (event == ev::Changing) {
        pos = static_cast<int>(first);
    } else {
        RepaintRect(m_actionScroll->GetBounds());
        return;
    }
    m_actions->SetFirstRow(pos);
    m_actionScroll->SetScrollInfo(pos, m_actionScroll->ScrollPage(), m_actionScroll->ScrollRange());
    RepaintRect(m_actions->GetBounds());
    RepaintRect(m_actionScroll->GetBounds());
}

// Answers whether the list moved. With 12 entries, room for 10 and first row 2, one more row down
// clamps back to 2, so nothing is repainted and the answer is false.
bool CMacroManagerDlg::WheelActions(int rows) {
    const int entries = m_actions->EntryCount();
    if (entries <= m_actions->RowCount()) {
        return false;
    }
    const int pos = Clamp(m_actions->FirstRow() + rows, 0, entries - m_actions->RowCount());
    if (pos == m_actions->FirstRow()) {
        return false;
    }
    m_actions->SetFirstRow(pos);
    m_actionScroll->SetScrollInfo(pos, m_actions->RowCount(), entries);
    RepaintRect(m_actions->GetBounds());
    RepaintRect(m_actionScroll->GetBounds());
    return true;
}

void CMacroManagerDlg::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // An ignored wheel event is passed on by Qt to the parent widget. Past this point the event is
    // accepted, even when the pointer is over neither list.
    if (delta == 0 || m_tree == nullptr) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    if (m_tree->GetBounds().Contains(p)) {
        if (m_treeView.OnWheel(p, delta)) {
            RepaintRect(m_tree->GetBounds());
            RepaintRect(m_treeScroll->GetBounds());
        }
    } else if (m_actions->GetBounds().Contains(p)) {
        // Only the sign of the turn counts here: each event moves one row, up for a positive
        // delta.
        WheelActions(delta > 0 ? -1 : 1);
    }
    event->accept();
}

// For a control, `message` is its id, `second` the event and `first` the event's value. The
// keyboard hook and the popup choices use the two arguments in their own way and are handled
// before the button clicks. What no case takes goes to the base class.
std::intptr_t CMacroManagerDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                          std::intptr_t second) {
    if (message == kMessageKeyboardHook) {
        RecordKey(static_cast<std::uintptr_t>(first), static_cast<std::uint32_t>(second));
        return 0;
    }
    switch (message) {
    case kRunPendingChoices:
        RunPendingChoices();
        return 0;
    case macroid::TreeList:
        OnTreeEvent(second, first);
        return 0;
    case macroid::ActionList:
        if (second == ev::DoubleClick) {
            ModifyAction();
        }
        return 0;
    case macroid::TreeScroll:
        if (m_treeView.OnScrollBarEvent(static_cast<int>(second), first)) {
            RepaintRect(m_tree->GetBounds());
            RepaintRect(m_treeScroll->GetBounds());
        }
        return 0;
    case macroid::ActionScroll:
        OnActionScrollEvent(first, second);
        return 0;
    case macromsg::InsertOpen:
        if (second == ev::Click) {
            OpenInsertList();
        }
        return 0;
    case macromsg::InsertChoice:
    case macromsg::TreeMenuChoice: {
        // For these two messages `second` is a pointer to the popup's result. The chosen code is
        // copied out before the lists are closed, so nothing here reads the result afterwards. A
        // result without values stores nothing, and the posted message then adds no work.
        const auto* result = reinterpret_cast<const PopupResult*>(second);
        if (result != nullptr && result->valueCount > 0) {
            (message == macromsg::InsertChoice ? m_pendingInsert : m_pendingTreeMenu) =
                result->value[0];
        }
        CloseChoiceLists();
        RepaintAll();
        PostMessage(kRunPendingChoices, 0, 0);
        return 0;
    }
    case macromsg::InsertClosed:
        ClosePopup(kInsertListSlot);
        // The list is gone, so the button that opened it must go back to its closed look.
        if (auto* selector = dynamic_cast<CComboButton*>(FindControl(macroid::InsertSelector))) {
            selector->SetOpen(false);
            RepaintRect(selector->GetBounds());
        }
        return 0;
    case macromsg::TreeMenuClosed:
        ClosePopup(kTreeMenuSlot);
        RepaintAll();
        return 0;
    default:
        break;
    }
    // Only clicks are matched here; other events from these buttons go to the base class.
    if (second == ev::Click) {
        switch (message) {
        case macroid::Close:
            Close();
            return 0;
        case macroid::NewMacro:
            NewItem(false);
            return 0;
        case macroid::DeleteItem:
            DeleteItem();
            return 0;
        case macroid::ModifyAction:
            ModifyAction();
            return 0;
        case macroid::DeleteAction:
            DeleteSelectedAction();
            return 0;
        case macroid::Record:
            ToggleRecording();
            return 0;
        case macroid::LoopWhileHeld:
            SetLoopType(1);
            return 0;
        case macroid::LoopToggle:
            SetLoopType(4);
            return 0;
        case macroid::LoopCount:
            SetLoopType(kLoopTypeRepeatCount);
            return 0;
        default:
            break;
        }
    }
    return CDlgBase::OnMessage(message, first, second);
}

void CMacroManagerDlg::OnKeyEscape() {
    // Neither key ends the manager: only its close button writes the library.
}

void CMacroManagerDlg::OnKeyEnter() {}

void CMacroManagerDlg::RunPendingChoices() {
    // The exchange empties the slot before the choice runs. Inserting can open an editor, and a
    // further kRunPendingChoices arriving meanwhile must not run the same choice again.
    if (const std::optional<int> code = std::exchange(m_pendingInsert, std::nullopt)) {
        InsertAction(*code);
    }
    if (const std::optional<int> code = std::exchange(m_pendingTreeMenu, std::nullopt)) {
        RunTreeMenu(*code);
    }
}

} // namespace gm
