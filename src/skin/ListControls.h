#pragma once

#include "ControlBase.h"

namespace gm {

// Rows of 20 pixels (times the scale) with one selected row; the lists of
// the macro windows build on it.
class CRowListBase : public CControlBase {
public:
    CRowListBase(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, bool visible, bool shown,
                 bool locked);

    int FirstRow() const { return m_firstRow; }
    void SetFirstRow(int row) { m_firstRow = std::max(0, row); }
    int SelectedRow() const { return m_selectedRow; }
    void SetSelectedRow(int row) { m_selectedRow = row; }
    int RowCount() const { return m_rowCount; }
    virtual int EntryCount() const = 0;
    // Moves FirstRow so that the selected row is on screen.
    void MakeSelectionVisible();

    void SetBounds(const SkinRect& rect) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;

protected:
    // The row under the point (0-based on screen), or -1 outside the rows.
    int ScreenRowAt(QPoint p) const;
    // The entry under the point, or -1 outside the rows and past the last entry.
    int EntryAt(QPoint p) const;
    void DrawBackgroundAndSelection(QPainter& p, int rowLeft, int rowRight) const;
    QRect RowRect(int screenRow, int rowLeft, int rowRight) const;

    int m_firstRow = 0;
    int m_selectedRow = -1;
    int m_rowCount = 0;
};

} // namespace gm
