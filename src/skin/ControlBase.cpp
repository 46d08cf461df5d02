/*
 * Supplies the default behaviour of a control drawn inside its dialog: stored bounds and text,
 * mouse handlers that report no change, and shared button rules for derived handlers to call.
 * Those rules move m_state between 0 (plain), 1 (pointer inside) and 2 (pressed) and answer
 * whether it changed. Notifications and repaint requests both go through the parent dialog, and
 * without a parent they do nothing.
 */
#include "ControlBase.h"

#include "DlgBase.h"
#include "SkinFont.h"

#include <QPainter>

namespace gm {

CControlBase::CControlBase(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                           std::u16string text, bool visible, bool shown, bool locked)
    : m_id(id), m_rect(rect), m_visible(visible), m_shown(shown), m_locked(locked),
      m_text(std::move(text)), m_parent(parent), m_font(ApplicationUiFont()) {}

CControlBase::~CControlBase() = default;

int CControlBase::CancelPress(int) {
    return 0;
}

void CControlBase::SetBounds(const SkinRect& rect) {
    m_rect = rect;
}

SkinRect CControlBase::GetBounds() const {
    return m_rect;
}

void CControlBase::SetText(const std::u16string& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    RepaintSelf();
}

std::u16string CControlBase::GetText() const {
    return m_text;
}

// Only stores the flag; unlike SetText it requests no repaint, so the caller has to.
void CControlBase::SetVisible(bool visible) {
    m_visible = visible;
}

void CControlBase::SetShown(bool shown) {
    m_shown = shown;
}

bool CControlBase::OnMouseMove(unsigned, QPoint) {
    return false;
}

bool CControlBase::OnLButtonDown(unsigned, QPoint) {
    return false;
}

bool CControlBase::OnLButtonUp(unsigned, QPoint) {
    return false;
}

bool CControlBase::OnRButtonUp(unsigned, QPoint) {
    return false;
}

bool CControlBase::OnLButtonDblClk(unsigned, QPoint) {
    return false;
}

void CControlBase::ReleaseImages() {}

void CControlBase::SetFont(int height, const std::u16string& face) {
    m_font = MakeSkinFont(face, height);
}

// The control's id travels as the message number and the event code as the second parameter.
std::intptr_t CControlBase::Notify(int eventCode, std::intptr_t first) {
    return SendToParent(m_id, first, eventCode);
}

std::intptr_t CControlBase::SendToParent(std::uint32_t message, std::intptr_t first,
                                         std::intptr_t second) {
    return m_parent ? m_parent->SendMessage(message, first, second) : 0;
}

void CControlBase::RepaintSelf() {
    if (m_parent) {
        m_parent->RepaintRect(m_rect);
    }
}

bool CControlBase::LoadImageInto(SkinImage& slot, const QString& relativeName) {
    // Loaded into a local first, so a failure leaves the slot and m_sourceSize as they were. With
    // several slots, the last successful load sets the size.
    SkinImage image = LoadSkinImage(relativeName);
    if (!image) {
        return false;
    }
    slot = std::move(image);
    m_sourceSize = slot.Size();
    return true;
}

bool CControlBase::CommonMouseMove(QPoint p) {
    // A pressed control keeps state 2 while the pointer moves, even outside its rectangle, until a
    // release settles it.
    if (m_locked || m_state == 2) {
        return false;
    }
    const int before = m_state;
    m_state = m_rect.Contains(p) ? 1 : 0;
    return before != m_state;
}

bool CControlBase::CommonLButtonDown(QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    const bool changed = m_state != 2;
    m_state = 2;
    // The handler may rebuild the dialog, so nothing of this control is
    // touched after a notification.
    Notify(ev::Press);
    return changed;
}

bool CControlBase::SettleAfterRelease(QPoint p, bool& inside) {
    // Cleared before the lock check, so CommonLButtonUp sends no click for a locked control.
    inside = false;
    if (m_locked) {
        return false;
    }
    // After a press, a release inside goes 2 to 1 and one outside 2 to 0; both answer true.
    const int before = m_state;
    inside = m_rect.Contains(p);
    m_state = inside ? 1 : 0;
    return before != m_state;
}

bool CControlBase::CommonLButtonUp(QPoint p, bool& inside, std::intptr_t first) {
    const bool changed = SettleAfterRelease(p, inside);
    if (inside) {
        Notify(ev::Click, first);
    }
    return changed;
}

// Padding narrows the box horizontally only: width 200 with padding 10 and 20 leaves 170, starting
// 10 from the left edge.
QRect CControlBase::TextBox() const {
    return QRect(m_rect.left + m_padLeft, m_rect.top, m_rect.Width() - m_padLeft - m_padRight,
                 m_rect.Height());
}

void CControlBase::DrawText(QPainter& p, const QString& text, ColorRef colour) const {
    DrawSingleLineText(p, m_font, text, TextBox(), colour, static_cast<TextAlign>(m_textAlign));
}

ColorRef TextColourForState(int state) {
    return state == 2 ? kTextYellow : state == 1 ? kTextWhite : kTextGrey;
}

} // namespace gm
