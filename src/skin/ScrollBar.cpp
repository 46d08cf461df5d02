/*
 * Turns mouse input on a vertical bar into notifications and keeps the thumb in step with
 * position, page and range. The arrow pictures fix the track's ends, the track and the scroll
 * values fix the thumb, and Relayout redoes that chain whenever the pictures or bounds change. A
 * drag runs it backwards: the pointer moves the thumb, and the thumb's top gives the position. All
 * rectangles are in scaled pixels.
 */
#include "ScrollBar.h"

#include "settings/Language.h"

#include <QPainter>
#include <algorithm>

namespace gm {

CVScrollBar::CVScrollBar(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, bool visible,
                         bool shown, bool locked)
    : CControlBase(parent, id, rect, {}, visible, shown, locked) {
    Relayout();
}

bool CVScrollBar::LoadImages() {
    // Both loads run before the results are combined, so a failure of the first still leaves the
    // second picture usable.
    const bool a = LoadImageInto(m_up, QStringLiteral("resources/188.png"));
    const bool b = LoadImageInto(m_down, QStringLiteral("resources/187.png"));
    Relayout();
    return a && b;
}

// The strip holds three pictures side by side, hence a third of its width. Without a picture the
// arrow has no height and the track starts at the bar's top.
SkinRect CVScrollBar::UpArrowRect() const {
    if (!m_up) {
        return {m_rect.left, m_rect.top, m_rect.right, m_rect.top};
    }
    const double s = UiScale;
    return {m_rect.left, m_rect.top, m_rect.left + geometry::Scaled(m_up.Size().width() / 3, s),
            m_rect.top + geometry::Scaled(m_up.Size().height(), s)};
}

SkinRect CVScrollBar::DownArrowRect() const {
    if (!m_down) {
        return {m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom};
    }
    const double s = UiScale;
    // The arrow sits one design pixel lower than flush: with bottom 200, picture height 20 and
    // scale 1 it spans 181 to 201, and the track's last row becomes 180.
    const int top =
        m_rect.bottom - geometry::Scaled(m_down.Size().height(), s) + geometry::Scaled(1, s);
    return {m_rect.left, top, m_rect.left + geometry::Scaled(m_down.Size().width() / 3, s),
            top + geometry::Scaled(m_down.Size().height(), s)};
}

void CVScrollBar::Relayout() {
    m_trackTop = UpArrowRect().bottom;
    m_trackBottom = DownArrowRect().top - 1;
    SetScrollInfo(m_scrollPos, m_scrollPage, m_scrollRange);
}

void CVScrollBar::SetScrollInfo(int pos, int page, int range) {
    m_scrollPos = pos;
    m_scrollPage = page;
    m_scrollRange = range;
    const geometry::ThumbSpan t =
        geometry::ScrollThumb(m_trackTop, m_trackBottom, pos, page, range);
    // ScrollThumb answers an inclusive last row, while the rectangle's bottom lies one past it.
    m_thumb = {m_rect.left, t.top, m_rect.right, t.bottom + 1};
}

void CVScrollBar::SetBounds(const SkinRect& rect) {
    CControlBase::SetBounds(rect);
    Relayout();
}

void CVScrollBar::Draw(QPainter& p, const SkinRect&) {
    p.fillRect(m_rect.ToQRect(), FromColorRef(0x101010));
    const auto arrowIndex = [this](bool hover, Part part) {
        // A held part shows the third picture even while hovered.
        return m_pressedPart == part ? 2 : hover ? 1 : 0;
    };
    DrawStripThird(p, m_up, arrowIndex(m_upHover, UpArrow), UpArrowRect().ToQRect());
    DrawStripThird(p, m_down, arrowIndex(m_downHover, DownArrow), DownArrowRect().ToQRect());
    const bool lit = m_thumbHover || m_dragging;
    const QRect outer = m_thumb.ToQRect();
    if (outer.isEmpty()) {
        return;
    }
    p.fillRect(outer, FromColorRef(lit ? 0xDEA035 : 0x1F1F1F));
    const int inset = geometry::Scaled(1, UiScale);
    const QRect inner = outer.adjusted(inset, inset, -inset, -inset);
    if (!inner.isEmpty()) {
        p.fillRect(inner, FromColorRef(lit ? 0x1F1F1F : 0x323232));
    }
}

bool CVScrollBar::OnMouseMove(unsigned, QPoint p) {
    if (m_locked) {
        return false;
    }
    if (m_dragging) {
        const int height = m_thumb.Height();
        // The upper limit keeps the thumb's last row on the track: for rows 20 to 119 and a height
        // of 40, top stays within 20 to 80. The inner max keeps clamp's bounds in order when the
        // thumb is taller than the track.
        const int top = std::clamp(p.y() - m_dragOffset, m_trackTop,
                                   std::max(m_trackTop, m_trackBottom + 1 - height));
        m_thumb = {m_rect.left, top, m_rect.right, top + height};
        const int pos = geometry::ScrollPosFromThumb(top, m_trackTop, m_trackBottom, m_scrollRange);
        RepaintSelf();
        // The thumb follows each pixel, but listeners hear only of a new position.
        if (pos != m_scrollPos) {
            m_scrollPos = pos;
            Notify(ev::Changing, pos);
        }
        return true;
    }
    const bool bar = m_rect.Contains(p);
    const bool up = bar && UpArrowRect().Contains(p);
    const bool down = bar && DownArrowRect().Contains(p);
    const bool thumb = bar && m_thumb.Contains(p);
    const bool changed =
        bar != m_barHover || up != m_upHover || down != m_downHover || thumb != m_thumbHover;
    m_barHover = bar;
    m_upHover = up;
    m_downHover = down;
    m_thumbHover = thumb;
    m_state = bar ? 1 : 0;
    return changed;
}

bool CVScrollBar::OnLButtonDown(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    int part;
    if (UpArrowRect().Contains(p)) {
        part = UpArrow;
    } else if (DownArrowRect().Contains(p)) {
        part = DownArrow;
    } else if (m_thumb.Contains(p)) {
        part = Thumb;
        // The grab offset keeps the thumb from jumping to the pointer on the first move.
        m_dragging = true;
        m_dragOffset = p.y() - m_thumb.top;
    } else if (p.y() < m_thumb.top) {
        part = PageUp;
    } else {
        part = PageDown;
    }
    m_pressedPart = part;
    m_state = 2;
    Notify(ev::Press, part);
    return true;
}

bool CVScrollBar::OnLButtonUp(unsigned, QPoint p) {
    if (m_locked) {
        return false;
    }
    // A drag may end outside the bar, so its flag is saved before the reset and still leads to a
    // Click.
    const bool wasDragging = m_dragging;
    m_dragging = false;
    m_pressedPart = -1;
    m_state = m_rect.Contains(p) ? 1 : 0;
    if (m_rect.Contains(p) || wasDragging) {
        Notify(ev::Click);
        // Snaps the freely dragged thumb to the place of its whole position. It reads the fields
        // after Click, so values set by a handler are kept.
        SetScrollInfo(m_scrollPos, m_scrollPage, m_scrollRange);
    }
    return true;
}

void CVScrollBar::ReleaseImages() {
    m_up = m_down = nullptr;
}

} // namespace gm
