/*
 * Shared base for lists with rows of one height: it turns points into rows and entries and paints
 * the background and the selected row. Rows are counted on screen from 0, and adding m_firstRow
 * gives the entry. The row count follows the control's height, so it is worked out again whenever
 * the bounds are set.
 */
#include "ListControls.h"

#include "SkinFont.h"
#include "SkinGeometry.h"
#include "settings/Language.h"

#include <QPainter>

namespace gm {

namespace {

constexpr ColorRef kListBackground = 0x4B4B4B;
constexpr ColorRef kSelectedRow = 0xDEA035;

} // namespace

CRowListBase::CRowListBase(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, bool visible,
                           bool shown, bool locked)
    : CControlBase(parent, id, rect, {}, visible, shown, locked),
      m_rowCount(geometry::ListRowCount(rect.Height(), UiScale)) {}

void CRowListBase::SetBounds(const SkinRect& rect) {
    CControlBase::SetBounds(rect);
    m_rowCount = geometry::ListRowCount(rect.Height(), UiScale);
}

void CRowListBase::MakeSelectionVisible() {
    m_firstRow =
        geometry::KeepSelectionVisible(m_firstRow, m_selectedRow, m_rowCount, EntryCount());
}

int CRowListBase::ScreenRowAt(QPoint p) const {
    if (!m_rect.Contains(p)) {
        return -1;
    }
    // With the top at 100 and rows 20 high, y = 145 gives row 2. The lower limit of 1 prevents a
    // division by zero at tiny scales, and a strip left below the last counted row gives -1.
    const int row = (p.y() - m_rect.top) / std::max(1, geometry::Scaled(20, UiScale));
    return row < m_rowCount ? row : -1;
}

int CRowListBase::EntryAt(QPoint p) const {
    const int row = ScreenRowAt(p);
    const int entry = row < 0 ? -1 : m_firstRow + row;
    // With m_firstRow at 5, screen row 2 is entry 7; in a list of 7 entries that is past the end
    // and gives -1.
    return entry >= 0 && entry < EntryCount() ? entry : -1;
}

QRect CRowListBase::RowRect(int screenRow, int rowLeft, int rowRight) const {
    const int h = geometry::Scaled(20, UiScale);
    return QRect(rowLeft, m_rect.top + h * screenRow, rowRight - rowLeft, h);
}

void CRowListBase::DrawBackgroundAndSelection(QPainter& p, int rowLeft, int rowRight) const {
    p.fillRect(m_rect.ToQRect(), FromColorRef(kListBackground));
    const int screenRow = m_selectedRow - m_firstRow;
    // A selection scrolled out of view or past the last entry is not painted.
    if (m_selectedRow >= 0 && screenRow >= 0 && screenRow < m_rowCount &&
        m_selectedRow < EntryCount()) {
        p.fillRect(RowRect(screenRow, rowLeft, rowRight).intersected(m_rect.ToQRect()),
                   FromColorRef(kSelectedRow));
    }
}

bool CRowListBase::OnMouseMove(unsigned, QPoint p) {
    return CommonMouseMove(p);
}

bool CRowListBase::OnLButtonUp(unsigned, QPoint p) {
    if (m_locked) {
        return false;
    }
    bool inside = false;
    CommonLButtonUp(p, inside);
    // Reports a change wherever the release fell, so the dialog repaints the list if it is still
    // hot.
    return true;
}

} // namespace gm
