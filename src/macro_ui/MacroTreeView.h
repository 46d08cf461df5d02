#pragma once

#include "macro/MacroItemLocation.h"

#include <QPoint>
#include <cstdint>

namespace gm {

class CEditShowList;
class CVScrollBar;
class MacroLibraryTree;

// The position a list's scroll bar moves to when one of its parts is
// pressed: 6 a row up, 7 a row down, 8 a page up, 9 a page down (a page
// keeps one row of the old view). Never before the first row nor past the
// point where the last row reaches the bottom; any other part keeps `pos`.
int ScrollPositionAfter(int part, int pos, int page, int range);

// Closes every folder, as the macro windows do when they open: the used
// stage-0 slots and their used stage-1 children, each level up to its first
// free slot.
void CloseEveryFolder(MacroLibraryTree& library);

// Keeps the library's tree list, its scroll bar and the selection in step for
// a macro window. The selection is the location of an item, so it survives
// folders opening and closing above it; the list only knows rows.
class CMacroTreeView {
public:
    CMacroTreeView(MacroLibraryTree& library, MacroSelection& selection);

    // The controls the dialog created (it owns them); either may be null.
    void Bind(CEditShowList* list, CVScrollBar* scrollBar);
    CEditShowList* List() const { return m_list; }
    CVScrollBar* ScrollBar() const { return m_scrollBar; }
    MacroLibraryTree& Library() const { return m_library; }
    MacroSelection& Selection() const { return m_selection; }

    // A notification of the tree list. A press or a right click takes the row
    // under the pointer as the selection (below the last row: none); every
    // event then reveals the selected row and sets the scroll bar. Answers
    // whether the window should be repainted.
    bool OnListEvent(int event);
    // A notification of the scroll bar: event 1 with the part pressed, 3 with
    // the position its thumb was dragged to, 2 to be redrawn. Answers whether
    // the window should be repainted.
    bool OnScrollBarEvent(int event, std::intptr_t first);
    // One row of wheel over the list, up for a positive delta, only while the
    // list holds more rows than it shows. Answers whether the list moved.
    bool OnWheel(QPoint point, int delta);

    // Marks the selection's row in the list (none when it is not shown),
    // brings it into view and sets the scroll bar.
    void Reveal();
    // Scroll bar: position the first shown row, page the rows shown, range
    // the visible rows of the library.
    void UpdateScrollBar();

private:
    MacroLibraryTree& m_library;
    MacroSelection& m_selection;
    CEditShowList* m_list = nullptr;
    CVScrollBar* m_scrollBar = nullptr;
};

} // namespace gm
