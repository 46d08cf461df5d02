#pragma once

#include "ControlBase.h"

#include <vector>

namespace gm {

// Horizontal slider with fixed stops; a click anywhere jumps to the nearest.
// The margins are design pixels, scaled by UiScale like the thumb picture.
class CSliderControl : public CControlBase {
public:
    CSliderControl(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, int stopCount,
                   int leftMargin, int rightMargin, bool visible, bool shown, bool locked);
    bool LoadThumb(const QString& name);
    void SetStopIndex(int index);
    int StopIndex() const { return m_stopIndex; }
    bool IsDragging() const { return m_dragging; }
    const std::vector<int>& Stops() const { return m_stops; }
    SkinRect ThumbRect() const;
    // Left edge of the thumb picture as drawn now.
    int ThumbDrawX() const;

    void SetBounds(const SkinRect& rect) override;
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    void RebuildStops();

    int m_stopCount;
    int m_leftMargin;
    int m_rightMargin;
    std::vector<int> m_stops;
    int m_stopIndex = 0;
    bool m_dragging = false;
    int m_dragX = 0;
    SkinImage m_thumb;
};

// A vertical level bar that the pointer drags; the DPI levels use it. The
// margins are design pixels, scaled by UiScale.
class CVerticalSliderControl : public CControlBase {
public:
    CVerticalSliderControl(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, int stopCount,
                           int topMargin, int bottomMargin, bool visible, bool shown, bool locked);
    bool LoadImages(const QString& bar, const QString& fill);
    void SetLevel(int level) { m_levelValue = level; }
    int LevelValue() const { return m_levelValue; }
    void SetStepCount(int stepCount);
    int StepCount() const { return m_stepCount; }
    const std::vector<int>& Stops() const { return m_stops; }
    bool IsDragging() const { return m_dragging; }

    void SetBounds(const SkinRect& rect) override;
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

protected:
    int m_topMargin;
    int m_bottomMargin;
    std::vector<int> m_stops;
    int m_stepCount;
    int m_levelValue = 0;
    bool m_dragging = false;
    SkinImage m_bar;
    SkinImage m_fill;
};

// The same bar as it is shown: a click reports like a button's. When the
// pointer moves away from the press with the button held, the press becomes a
// drag of the level slider that shares the bar's place (the one named by
// SetDragSlider, not drawn itself): it takes the press, the moves and the
// release, so its owner sees a drag, and the bar shows the slider's level.
// A drag ends without a click of the bar.
class CDPIValueShowControl : public CVerticalSliderControl {
public:
    using CVerticalSliderControl::CVerticalSliderControl;
    void SetDragSlider(std::uint32_t sliderId) { m_dragSlider = sliderId; }
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    int CancelPress(int reason) override;

private:
    // Looked up each time: a notification may rebuild the dialog's controls.
    CVerticalSliderControl* DragSlider() const;

    std::uint32_t m_dragSlider = 0;
    QPoint m_pressPoint;
};

} // namespace gm
