/*
 * Turns pointer presses, moves and releases into stop indexes and levels, and draws the pictures
 * that show them. The horizontal slider snaps to precomputed stops, the vertical bar works out its
 * level from the pointer's height, and the DPI bar passes a drag on to a vertical slider it finds
 * through its parent. A drag runs from button down through the moves to button up, with m_dragging
 * set in between; its moves report ev::Changing. Stops use the same coordinates as m_rect, so new
 * bounds mean new stops.
 */
#include "SliderControls.h"

#include "DlgBase.h"
#include "SkinGeometry.h"
#include "settings/Language.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace gm {

CSliderControl::CSliderControl(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                               int stopCount, int leftMargin, int rightMargin, bool visible,
                               bool shown, bool locked)
    : CControlBase(parent, id, rect, {}, visible, shown, locked), m_stopCount(stopCount),
      m_leftMargin(geometry::Scaled(leftMargin, UiScale)),
      m_rightMargin(geometry::Scaled(rightMargin, UiScale)) {
    // Needs m_rect and the scaled margins, so it runs after the initialisers.
    RebuildStops();
}

void CSliderControl::RebuildStops() {
    m_stops =
        geometry::SliderStops(m_rect.left, m_rect.right, m_leftMargin, m_rightMargin, m_stopCount);
}

bool CSliderControl::LoadThumb(const QString& name) {
    return LoadImageInto(m_thumb, name);
}

// Clamps to the stops there are: with 5 stops, index 9 becomes 4. It neither repaints nor
// notifies.
void CSliderControl::SetStopIndex(int index) {
    if (m_stops.empty()) {
        m_stopIndex = 0;
        return;
    }
    m_stopIndex = std::clamp(index, 0, static_cast<int>(m_stops.size()) - 1);
}

void CSliderControl::SetBounds(const SkinRect& rect) {
    CControlBase::SetBounds(rect);
    RebuildStops(); // sections move their sliders after creating them
}

// The area that takes hold of the thumb, reaching from one margin left of the stop to the other
// margin right of it: stop 100 with margins 8 and 10 gives 92 to 110. Without stops it sits at the
// left edge with the same width.
SkinRect CSliderControl::ThumbRect() const {
    if (m_stops.empty()) {
        return {m_rect.left, m_rect.top, m_rect.left + m_leftMargin + m_rightMargin, m_rect.bottom};
    }
    const int stop = m_stops[static_cast<std::size_t>(m_stopIndex)];
    return {stop - m_leftMargin, m_rect.top, stop + m_rightMargin, m_rect.bottom};
}

int CSliderControl::ThumbDrawX() const {
    if (m_dragging) {
        const int thumbWidth = m_thumb ? geometry::Scaled(m_thumb->width(), UiScale) : 0;
        // Keeps the picture inside the control: with bounds 10 to 110 and a thumb 20 wide, a drag
        // position of 102 is drawn at 90. The inner max covers a thumb wider than the control,
        // since std::clamp needs an upper bound no lower than the lower one.
        return std::clamp(m_dragX, m_rect.left, std::max(m_rect.left, m_rect.right - thumbWidth));
    }
    return ThumbRect().left;
}

void CSliderControl::Draw(QPainter& p, const SkinRect&) {
    if (!m_thumb) {
        return;
    }
    const double s = UiScale;
    DrawImageStretched(p, m_thumb,
                       QRect(ThumbDrawX(), m_rect.top, geometry::Scaled(m_thumb->width(), s),
                             geometry::Scaled(m_thumb->height(), s)));
}

bool CSliderControl::OnMouseMove(unsigned, QPoint p) {
    if (m_locked) {
        return false;
    }
    if (!m_dragging) {
        return CommonMouseMove(p);
    }
    const int x = std::clamp(p.x(), m_rect.left, m_rect.right);
    // The thumb follows the pointer smoothly while the index already names the nearest stop.
    m_dragX = x - m_leftMargin;
    m_stopIndex = geometry::NearestStop(m_stops, x);
    RepaintSelf();
    // Sent last, because a notification may rebuild the dialog's controls.
    Notify(ev::Changing, m_stopIndex);
    return true;
}

bool CSliderControl::OnLButtonDown(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    if (ThumbRect().Contains(p)) {
        m_dragging = true;
        // Starts from where the thumb stands, so it does not jump before the first move.
        m_dragX = ThumbRect().left;
    }
    // A press beside the thumb starts no drag; the jump to the nearest stop waits for the release.
    return CommonLButtonDown(p) || m_dragging;
}

bool CSliderControl::OnLButtonUp(unsigned, QPoint p) {
    if (m_locked) {
        return false;
    }
    const bool wasDragging = m_dragging;
    m_dragging = false;
    const bool inside = m_rect.Contains(p);
    m_state = inside ? 1 : 0;
    if (inside || wasDragging) {
        // A drag may end anywhere; it settles where its moves left the thumb.
        m_stopIndex = geometry::NearestStop(m_stops, std::clamp(p.x(), m_rect.left, m_rect.right));
        Notify(ev::Click);
    }
    return true; // the thumb settles on its stop
}

// Without the thumb picture Draw shows nothing until LoadThumb is called again.
void CSliderControl::ReleaseImages() {
    m_thumb = nullptr;
}

// --- vertical level bar ------------------------------------------------------

CVerticalSliderControl::CVerticalSliderControl(CDlgBase* parent, std::uint32_t id,
                                               const SkinRect& rect, int stopCount, int topMargin,
                                               int bottomMargin, bool visible, bool shown,
                                               bool locked)
    : CControlBase(parent, id, rect, {}, visible, shown, locked),
      m_topMargin(geometry::Scaled(topMargin, UiScale)),
      m_bottomMargin(geometry::Scaled(bottomMargin, UiScale)), m_stepCount(0) {
    SetStepCount(stopCount);
}

// Also serves the constructor and SetBounds, which pass the count through here to rebuild the
// stops. The level itself is left as it was.
void CVerticalSliderControl::SetStepCount(int stepCount) {
    m_stepCount = stepCount;
    m_stops =
        geometry::SliderStops(m_rect.top, m_rect.bottom, m_topMargin, m_bottomMargin, stepCount);
}

void CVerticalSliderControl::SetBounds(const SkinRect& rect) {
    CControlBase::SetBounds(rect);
    SetStepCount(m_stepCount);
}

bool CVerticalSliderControl::LoadImages(const QString& bar, const QString& fill) {
    // Both loads run before the results are joined, so a failed bar picture does not keep the fill
    // from loading.
    const bool a = LoadImageInto(m_bar, bar);
    const bool b = LoadImageInto(m_fill, fill);
    return a && b;
}

void CVerticalSliderControl::Draw(QPainter& p, const SkinRect&) {
    const double s = UiScale;
    if (m_bar) {
        DrawImageStretched(p, m_bar,
                           QRect(m_rect.left, m_rect.top, geometry::Scaled(m_bar->width(), s),
                                 geometry::Scaled(m_bar->height(), s)));
    }
    if (!m_fill || m_stepCount <= 0) {
        return;
    }
    // The source rows are counted in picture pixels and only the target is scaled: 40 rows at
    // scale 1.5 cover 60 pixels on the screen.
    const geometry::LevelFill f = geometry::LevelBarFill(m_rect.top, m_rect.bottom, m_levelValue,
                                                         m_stepCount, s, m_fill->height());
    DrawImageStretched(p, m_fill, QRect(0, f.sourceTop, m_fill->width(), f.sourceHeight),
                       QRect(m_rect.left, f.fillTop, geometry::Scaled(m_fill->width(), s),
                             geometry::Scaled(f.sourceHeight, s)));
}

bool CVerticalSliderControl::OnMouseMove(unsigned, QPoint p) {
    if (m_locked || !m_dragging) {
        return false;
    }
    // Only the height counts, so the pointer may stray sideways during a drag.
    m_levelValue = geometry::LevelFromPoint(p.y(), m_rect.top, m_rect.bottom, m_stepCount);
    RepaintSelf();
    Notify(ev::Changing, m_levelValue);
    return true;
}

bool CVerticalSliderControl::OnLButtonDown(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    m_dragging = true;
    m_state = 2;
    // The level jumps to the pressed point at once, before the owner hears of the press.
    m_levelValue = geometry::LevelFromPoint(p.y(), m_rect.top, m_rect.bottom, m_stepCount);
    Notify(ev::Press);
    return true;
}

bool CVerticalSliderControl::OnLButtonUp(unsigned, QPoint p) {
    const bool wasDragging = m_dragging;
    // Cleared before the release is handled, so code run by a notification no longer sees a drag;
    // the local copy remembers it for the test below.
    m_dragging = false;
    bool inside = false;
    const bool changed = CommonLButtonUp(p, inside);
    if (wasDragging && !inside && !m_locked) {
        // The level was taken while dragging; its owner acts on the release
        // even when the pointer came up beside the bar.
        Notify(ev::Click);
    }
    return changed;
}

void CVerticalSliderControl::ReleaseImages() {
    m_bar = m_fill = nullptr;
}

// Null when no slider was named (id 0), there is no parent, or the id belongs to another kind of
// control. Callers must test the result.
CVerticalSliderControl* CDPIValueShowControl::DragSlider() const {
    if (m_dragSlider == 0 || m_parent == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CVerticalSliderControl*>(m_parent->FindControl(m_dragSlider));
}

bool CDPIValueShowControl::OnMouseMove(unsigned flags, QPoint p) {
    // State 2 means the button is held on the bar; otherwise this is plain hovering.
    if (m_locked || m_state != 2) {
        return CommonMouseMove(p);
    }
    if (!m_dragging) {
        // A hand that trembles during a click still clicks.
        if ((p - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
            return false;
        }
        CVerticalSliderControl* slider = DragSlider();
        if (slider == nullptr) {
            return false;
        }
        m_dragging = true;
        // The slider gets the original press point, not the current one, so it must lie within the
        // slider's own bounds for the drag to take hold there.
        slider->OnLButtonDown(flags, m_pressPoint);
    }
    // Looked up afresh, because the slider's press has just notified its owner.
    CVerticalSliderControl* slider = DragSlider();
    if (slider == nullptr) {
        m_dragging = false;
        return false;
    }
    // The bar shows the level the slider takes from the same point; the
    // slider then reports it, and nothing of this control is touched after.
    m_levelValue = geometry::LevelFromPoint(p.y(), m_rect.top, m_rect.bottom, m_stepCount);
    slider->OnMouseMove(flags, p);
    return true;
}

// Only remembers the point; whether this becomes a click or a drag is decided by the moves that
// follow.
bool CDPIValueShowControl::OnLButtonDown(unsigned, QPoint p) {
    m_dragging = false;
    m_pressPoint = p;
    return CommonLButtonDown(p);
}

// Without a drag this ends as a button click. After a drag CommonLButtonUp is skipped, so the bar
// reports no click of its own.
bool CDPIValueShowControl::OnLButtonUp(unsigned flags, QPoint p) {
    if (!m_dragging) {
        bool inside = false;
        return CommonLButtonUp(p, inside);
    }
    m_dragging = false;
    m_state = m_rect.Contains(p) ? 1 : 0;
    if (CVerticalSliderControl* slider = DragSlider(); slider != nullptr) {
        // Read before the release is passed on, as that call notifies the owner.
        m_levelValue = slider->LevelValue();
        // The slider reports the end of the drag; nothing of this control is
        // touched after it.
        slider->OnLButtonUp(flags, p);
    }
    return true;
}

// Ends a running drag through the slider's normal release, so its owner still gets the closing
// report. Without a drag the base class handles the cancel.
int CDPIValueShowControl::CancelPress(int reason) {
    if (m_dragging) {
        // The release went elsewhere: the drag ends where the level is now.
        m_dragging = false;
        m_state = 0;
        if (CVerticalSliderControl* slider = DragSlider(); slider != nullptr) {
            // The point (-1, -1) lies outside any slider placed at zero or beyond, so this counts
            // as a release beside it. The level is kept, because the slider's release does not
            // compute it from the point.
            slider->OnLButtonUp(0, QPoint(-1, -1));
        }
        return 1;
    }
    return CVerticalSliderControl::CancelPress(reason);
}

} // namespace gm
