#pragma once

#include "ControlBase.h"

namespace gm {

class MacroLibraryTree;
struct MacroKey;

// Rows of 20 pixels (times the scale) with one selected row; the two lists
// of the macro windows share it.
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
    void DrawBackgroundAndSelection(QPainter& p, int rowLeft, int rowRight) const;
    QRect RowRect(int screenRow, int rowLeft, int rowRight) const;

    int m_firstRow = 0;
    int m_selectedRow = -1;
    int m_rowCount = 0;
};

// The macro library as a tree listing: folders open and close in place.
class CEditShowList : public CRowListBase {
public:
    static constexpr std::uint32_t kId = 2015;
    CEditShowList(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown, bool locked);
    bool LoadImages();
    // The library shown; not owned, and the listing follows its changes.
    void SetLibrary(MacroLibraryTree* library) { m_library = library; }
    int EntryCount() const override;

    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnRButtonUp(unsigned flags, QPoint p) override;
    bool OnLButtonDblClk(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    int Indent(int depth) const;
    void ToggleFolder(int entry);

    MacroLibraryTree* m_library = nullptr;
    SkinImage m_folderOpen;
    SkinImage m_folderClosed;
    QPoint m_rightClickPoint;
};

// The actions of one macro with their press, release and pause pictures.
class CImageShowList : public CRowListBase {
public:
    static constexpr std::uint32_t kId = 2020;
    CImageShowList(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown, bool locked);
    bool LoadImages();
    // The macro shown; not owned.
    void SetMacro(const MacroKey* macro) { m_macro = macro; }
    int EntryCount() const override;

    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonDblClk(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    const MacroKey* m_macro = nullptr;
    SkinImage m_pause;
    SkinImage m_press;
    SkinImage m_release;
};

} // namespace gm
