/*
 * Declares a scroll bar that stores its scroll values, the track between its arrows and the thumb
 * derived from both. Mouse handlers update hover, press and drag state, which Draw reads to pick
 * the pictures and colours.
 */
#pragma once

#include "ControlBase.h"
#include "SkinGeometry.h"

namespace gm {

// Vertical scroll bar beside the lists. Presses report where they landed:
// 6 up arrow, 7 down arrow, 0 thumb (starts a drag), 8 above, 9 below it.
class CVScrollBar : public CControlBase {
public:
    enum Part { Thumb = 0, UpArrow = 6, DownArrow = 7, PageUp = 8, PageDown = 9 };

    CVScrollBar(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, bool visible, bool shown,
                bool locked);
    // The two arrow strips shipped with the program.
    bool LoadImages();
    // Stores the values as given and recomputes the thumb; it sends no notification.
    void SetScrollInfo(int pos, int page, int range);
    int ScrollPos() const { return m_scrollPos; }
    int ScrollPage() const { return m_scrollPage; }
    int ScrollRange() const { return m_scrollRange; }
    SkinRect ThumbRect() const { return m_thumb; }
    int TrackTop() const { return m_trackTop; }
    int TrackBottom() const { return m_trackBottom; }
    bool IsDragging() const { return m_dragging; }

    void SetBounds(const SkinRect& rect) override;
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    SkinRect UpArrowRect() const;
    SkinRect DownArrowRect() const;
    // Must run after any change to the arrow pictures or bounds, as the track is cached.
    void Relayout();

    SkinImage m_up;
    SkinImage m_down;
    SkinRect m_thumb;
    // First and last pixel rows of the track, both inclusive.
    int m_trackTop = 0;
    int m_trackBottom = 0;
    int m_scrollPos = 0;
    int m_scrollPage = 0;
    int m_scrollRange = 0;
    bool m_barHover = false;
    bool m_upHover = false;
    bool m_downHover = false;
    bool m_thumbHover = false;
    // The Part held down, or -1; Thumb is 0, so zero cannot mean none.
    int m_pressedPart = -1;
    bool m_dragging = false;
    // Rows from the thumb's top to the grab point, meaningful only while dragging.
    int m_dragOffset = 0;
};

} // namespace gm
