/*
 * Draws two scrolling row lists and answers their mouse input: the library tree with its folders,
 * and the actions of one macro. Both build on CRowListBase and give it their entry count, which is
 * zero while no library or macro is set. Drawing starts at m_firstRow and turns each visible row
 * into an entry; the mouse handlers go the other way with EntryAt, update the selection and then
 * notify. Pictures are optional while drawing, so rows still appear before loading and after
 * release.
 */
#include "macro_ui/MacroListControls.h"

#include "macro/MacroActionText.h"
#include "macro/MacroLibraryTree.h"
#include "settings/Language.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"

#include <QPainter>

namespace gm {

// --- library tree ------------------------------------------------------------

CEditShowList::CEditShowList(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown,
                             bool locked)
    : CRowListBase(parent, kId, rect, visible, shown, locked) {}

// Both loads run before the results are combined, so a failure of the first does not skip the
// second.
bool CEditShowList::LoadImages() {
    const bool a = LoadImageInto(m_folderOpen, QStringLiteral("foldr_open.png"));
    const bool b = LoadImageInto(m_folderClosed, QStringLiteral("foldr_close.png"));
    return a && b;
}

int CEditShowList::EntryCount() const {
    return m_library ? m_library->VisibleRowCount() : 0;
}

// One level is the closed folder's width plus a gap of 3, or 16 + 3 without the picture, so depth
// 2 gives 38 before scaling. Draw and OnLButtonDown both use this, which keeps the clickable area
// in line with the drawn icon.
int CEditShowList::Indent(int depth) const {
    const int iconWidth = m_folderClosed ? m_folderClosed->width() : 16;
    return geometry::Scaled((iconWidth + 3) * depth, UiScale);
}

void CEditShowList::Draw(QPainter& p, const SkinRect&) {
    const double s = UiScale;
    const int rowLeft = m_rect.left + geometry::Scaled(2, s);
    const int rowRight = m_rect.right - geometry::Scaled(2, s);
    // Painted before the library check, so a list without a library still shows its background.
    DrawBackgroundAndSelection(p, rowLeft, rowRight);
    if (!m_library) {
        return;
    }
    p.save();
    p.setClipRect(m_rect.ToQRect());
    const int entries = EntryCount();
    // k counts rows on screen and m_firstRow + k counts entries. With 10 rows, first row 5 and 12
    // entries, k runs from 0 to 6 and seven rows are drawn.
    for (int k = 0; k < m_rowCount && m_firstRow + k < entries; ++k) {
        const MacroItemLocation at = m_library->RowToLocation(m_firstRow + k);
        const MacroItem* item = m_library->ItemAt(at);
        if (item == nullptr) {
            continue;
        }
        const QRect row = RowRect(k, rowLeft, rowRight);
        int x = row.left() + Indent(at.stage);
        if (item->HoldsFolder()) {
            const SkinImage& icon = item->folderOpen ? m_folderOpen : m_folderClosed;
            if (icon) {
                DrawImageStretched(p, icon,
                                   QRect(x, row.top() + geometry::Scaled(1, s),
                                         geometry::Scaled(icon->width(), s),
                                         geometry::Scaled(icon->height(), s)));
            }
            // The name moves over even when the icon is missing, so folder names keep their place.
            x += Indent(1);
        }
        DrawSingleLineText(p, m_font, QString::fromStdU16String(item->name),
                           QRect(x, row.top(), row.right() - x, row.height()), kTextWhite,
                           TextAlign::Left);
    }
    p.restore();
}

// Needs m_library to be set. Items that are not folders are left alone, so callers may pass any
// visible entry. A toggle changes which rows are visible, so row numbers below the folder may mean
// other items afterwards.
void CEditShowList::ToggleFolder(int entry) {
    const MacroItemLocation at = m_library->RowToLocation(entry);
    const MacroItem* item = m_library->ItemAt(at);
    if (item != nullptr && item->HoldsFolder()) {
        m_library->SetFolderOpen(at, item->folderOpen == 0);
    }
}

bool CEditShowList::OnLButtonDown(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    // A press below the last entry stores the negative result and so clears the selection; the
    // action list keeps its selection instead.
    m_selectedRow = EntryAt(p);
    if (m_selectedRow >= 0 && m_library) {
        const MacroItemLocation at = m_library->RowToLocation(m_selectedRow);
        const MacroItem* item = m_library->ItemAt(at);
        // The end of the icon measured from the list's left edge: at scale 1, depth 1 and no
        // picture, 2 + 19 + 19 = 40. The indentation left of the icon toggles the folder too. This
        // happens before the notification, so the receiver finds the new state.
        const int iconEnd =
            m_rect.left + geometry::Scaled(2, UiScale) + Indent(at.stage) + Indent(1);
        if (item != nullptr && item->HoldsFolder() && p.x() < iconEnd) {
            ToggleFolder(m_selectedRow);
        }
    }
    m_state = 2;
    Notify(ev::Press);
    return true;
}

bool CEditShowList::OnRButtonUp(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    m_selectedRow = EntryAt(p);
    // Kept in a member because the notification passes its address, which therefore stays valid
    // after this handler returns. The next right click overwrites it.
    m_rightClickPoint = p;
    Notify(ev::RightClick, reinterpret_cast<std::intptr_t>(&m_rightClickPoint));
    return true;
}

bool CEditShowList::OnLButtonDblClk(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    // A double click on empty space is reported as not handled and sends no notification. On an
    // entry, the whole row toggles a folder, not just the icon.
    const int entry = EntryAt(p);
    if (entry < 0) {
        return false;
    }
    ToggleFolder(entry);
    Notify(ev::DoubleClick);
    return true;
}

void CEditShowList::ReleaseImages() {
    m_folderOpen = m_folderClosed = nullptr;
}

// --- macro actions -----------------------------------------------------------

CImageShowList::CImageShowList(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown,
                               bool locked)
    : CRowListBase(parent, kId, rect, visible, shown, locked) {}

bool CImageShowList::LoadImages() {
    const bool a = LoadImageInto(m_pause, QStringLiteral("macro_time.png"));
    const bool b = LoadImageInto(m_release, QStringLiteral("macro_up.png"));
    const bool c = LoadImageInto(m_press, QStringLiteral("macro_down.png"));
    return a && b && c;
}

int CImageShowList::EntryCount() const {
    if (!m_macro) {
        return 0;
    }
    // Limits the count to the capacity, so Draw cannot index past it whatever actionCount holds.
    // The minimum is taken unsigned, before the cast, so a huge count cannot turn negative.
    return static_cast<int>(std::min<std::uint32_t>(m_macro->actionCount, kMacroActionCapacity));
}

void CImageShowList::Draw(QPainter& p, const SkinRect&) {
    const double s = UiScale;
    // Rows begin 17 units in to leave room for the icon, which is drawn 15 to the left of the row,
    // about 2 from the list's edge.
    const int rowLeft = m_rect.left + geometry::Scaled(17, s);
    const int rowRight = m_rect.right - geometry::Scaled(2, s);
    DrawBackgroundAndSelection(p, rowLeft, rowRight);
    p.save();
    p.setClipRect(m_rect.ToQRect());
    // With no macro this is 0, so the loop never reaches m_macro.
    const int entries = EntryCount();
    for (int k = 0; k < m_rowCount && m_firstRow + k < entries; ++k) {
        const MacroAction& action = m_macro->actions[static_cast<std::size_t>(m_firstRow + k)];
        const QRect row = RowRect(k, rowLeft, rowRight);
        const MacroActionImage kind = MacroActionImageOf(action);
        // Every kind other than a pause or a release gets the press picture.
        const SkinImage& icon = kind == MacroActionImage::Pause     ? m_pause
                                : kind == MacroActionImage::Release ? m_release
                                                                    : m_press;
        if (icon) {
            DrawImageStretched(
                p, icon,
                QRect(row.left() - geometry::Scaled(15, s), row.top() + geometry::Scaled(3, s),
                      geometry::Scaled(icon->width(), s), geometry::Scaled(icon->height(), s)));
        }
        DrawSingleLineText(p, m_font, QString::fromStdU16String(MacroActionText(action)), row,
                           kTextWhite, TextAlign::Left);
    }
    p.restore();
}

bool CImageShowList::OnLButtonDown(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    // A press on empty space keeps the previous selection but still notifies, so the notification
    // alone does not prove that an entry was hit.
    if (const int entry = EntryAt(p); entry >= 0) {
        m_selectedRow = entry;
    }
    m_state = 2;
    Notify(ev::Press);
    return true;
}

bool CImageShowList::OnLButtonDblClk(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    // Sent for the whole list area, empty space included, and without changing the selection.
    Notify(ev::DoubleClick);
    return true;
}

void CImageShowList::ReleaseImages() {
    m_pause = m_press = m_release = nullptr;
}

} // namespace gm
