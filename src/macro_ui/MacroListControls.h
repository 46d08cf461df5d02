#pragma once

// The two lists of the macro windows: the library as a tree, and the actions
// of one macro.

#include "skin/ListControls.h"

namespace gm {

class MacroLibraryTree;
struct MacroKey;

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
