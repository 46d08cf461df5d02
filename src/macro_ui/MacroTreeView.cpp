/*
 * Three things are kept showing the same place: the selected item, the row list and its scroll
 * bar. List events turn a row into a location through the library and store it in the caller's
 * selection; Reveal turns it back into a row, so the selection holds when rows shift. Scroll bar
 * and wheel events move the list's first row without touching the selection. Bind has to run
 * first, since without a list the handlers do nothing.
 */
#include "macro_ui/MacroTreeView.h"

#include "macro/MacroLibraryTree.h"
#include "macro_ui/MacroListControls.h"
#include "skin/ScrollBar.h"

#include <algorithm>

namespace gm {

int ScrollPositionAfter(int part, int pos, int page, int range) {
    const int last = std::max(0, range - page);
    switch (part) {
    case CVScrollBar::UpArrow:
        return std::max(pos - 1, 0);
    case CVScrollBar::DownArrow:
        return std::clamp(pos + 1, 0, std::max(pos, last));
    case CVScrollBar::PageUp:
        return std::max(pos - page + 1, 0);
    case CVScrollBar::PageDown:
        // The upper bound is the larger of pos and last, so a position already past last stays put
        // and does not jump back. With 20 rows and a page of 8, last is 12: a page down goes from
        // 3 to 10, then from 10 to 12.
        return std::clamp(pos + page - 1, 0, std::max(pos, last));
    default:
        return pos;
    }
}

void CloseEveryFolder(MacroLibraryTree& library) {
    for (int i0 = 0; i0 < kMacroLevelSlots; ++i0) {
        const MacroItemLocation top = MacroItemLocation::At(i0);
        const MacroItem* item = library.ItemAt(top);
        if (item == nullptr || !item->Used()) {
            break;
        }
        if (item->HoldsFolder()) {
            library.SetFolderOpen(top, false);
        }
        // Children are walked under each used slot, even one that holds no folder; the first free
        // child ends this level only.
        for (int i1 = 0; i1 < kMacroLevelSlots; ++i1) {
            const MacroItemLocation child = MacroItemLocation::At(i0, i1);
            const MacroItem* sub = library.ItemAt(child);
            if (sub == nullptr || !sub->Used()) {
                break;
            }
            if (sub->HoldsFolder()) {
                library.SetFolderOpen(child, false);
            }
        }
    }
}

CMacroTreeView::CMacroTreeView(MacroLibraryTree& library, MacroSelection& selection)
    : m_library(library), m_selection(selection) {}

void CMacroTreeView::Bind(CEditShowList* list, CVScrollBar* scrollBar) {
    m_list = list;
    m_scrollBar = scrollBar;
    if (m_list != nullptr) {
        m_list->SetLibrary(&m_library);
    }
}

bool CMacroTreeView::OnListEvent(int event) {
    if (m_list == nullptr) {
        return false;
    }
    if (event == ev::Press || event == ev::RightClick) {
        const int row = m_list->SelectedRow();
        m_selection = row >= 0 ? m_library.RowToLocation(row) : MacroSelection::None();
    }
    Reveal();
    return true;
}

bool CMacroTreeView::OnScrollBarEvent(int event, std::intptr_t first) {
    if (m_list == nullptr || m_scrollBar == nullptr) {
        return false;
    }
    if (event == ev::Press) {
        const int pos = ScrollPositionAfter(static_cast<int>(first), m_scrollBar->ScrollPos(),
                                            m_scrollBar->ScrollPage(), m_scrollBar->ScrollRange());
        m_scrollBar->SetScrollInfo(pos, m_scrollBar->ScrollPage(), m_scrollBar->ScrollRange());
        m_list->SetFirstRow(pos);
        return true;
    }
    if (event == ev::Changing) {
        m_list->SetFirstRow(static_cast<int>(first));
        return true;
    }
    return event == ev::Click;
}

bool CMacroTreeView::OnWheel(QPoint point, int delta) {
    if (m_list == nullptr || delta == 0 || !m_list->GetBounds().Contains(point)) {
        return false;
    }
    const int entries = m_list->EntryCount();
    const int shown = m_list->RowCount();
    if (entries <= shown) {
        return false;
    }
    const int first = m_list->FirstRow();
    const int next = delta > 0 ? first - 1 : first + 1;
    // With 20 entries and 8 shown, first rows 0 to 12 are allowed; at 12 a step down is refused
    // and nothing changes.
    if (next < 0 || next > entries - shown) {
        return false;
    }
    m_list->SetFirstRow(next);
    UpdateScrollBar();
    return true;
}

void CMacroTreeView::Reveal() {
    if (m_list == nullptr) {
        return;
    }
    m_list->SetSelectedRow(m_library.LocationToRow(m_selection));
    // The row is set first because this call works on it; the scroll bar comes last because the
    // first row may have moved.
    m_list->MakeSelectionVisible();
    UpdateScrollBar();
}

void CMacroTreeView::UpdateScrollBar() {
    if (m_list == nullptr || m_scrollBar == nullptr) {
        return;
    }
    m_scrollBar->SetScrollInfo(m_list->FirstRow(), m_list->RowCount(), m_library.VisibleRowCount());
}

} // namespace gm
