/*
 * Draws the skinned buttons and turns pointer events into state changes and messages to the
 * parent. The mouse handlers update the hover and press state, often through helpers of the base
 * class, then add what is special to the control, such as a toggle, a radio choice or a fan
 * sector. Radio and DPI buttons keep their selection in SharedSkinState, so one release changes
 * what the whole group draws; the check, colour, combo and fan controls hold their values
 * themselves. Pictures are loaded after construction and dropped with ReleaseImages.
 */
#include "ButtonControls.h"

#include "DlgBase.h"
#include "SkinFont.h"
#include "settings/Language.h"

#include <QPainter>

namespace gm {

// Walks each group's ids in order and doubles the bit at each step, so an id's place in its list
// fixes its bit. For 2081, third in the first group, 0x1 is shifted twice and the result is {0x7F,
// 0x4}. Reordering a list changes what an existing selection word means.
RadioBit RadioBitFor(std::uint32_t id) {
    struct Group {
        std::uint32_t mask;
        std::initializer_list<std::uint32_t> ids;
        // Has to be the lowest bit of mask, and mask needs one bit per id; otherwise SelectRadio
        // would leave an old choice set or clear another group's bit.
        std::uint32_t firstBit;
    };
    static const Group kGroups[] = {
        {0x0000007F, {2006, 2080, 2081, 2082, 2083, 2084, 2085}, 0x1},
        {0x00000180, {2009, 2010}, 0x80},
        {0x00000600, {3501, 3502}, 0x200},
        {0x00001800, {3240, 3250}, 0x800},
        {0x0000E000, {2031, 2032, 2033}, 0x2000},
        {0x000F0000, {3030, 3031, 3032, 3033}, 0x10000},
        {0x00300000, {3510, 3511}, 0x100000},
    };
    for (const Group& g : kGroups) {
        std::uint32_t bit = g.firstBit;
        for (std::uint32_t member : g.ids) {
            if (member == id) {
                return {g.mask, bit};
            }
            bit <<= 1;
        }
    }
    return {};
}

// Clears the whole group before setting the new bit, so the old choice goes and the other groups
// stay as they are. With selection 0x201 and id 3502, mask 0x600 removes 0x200 and bit 0x400 goes
// in, giving 0x401. An id in no group leaves the word unchanged.
std::uint32_t SelectRadio(std::uint32_t selection, std::uint32_t id) {
    const RadioBit rb = RadioBitFor(id);
    if (rb.bit == 0) {
        return selection;
    }
    return (selection & ~rb.groupMask) | rb.bit;
}

// --- shared push behaviour ---------------------------------------------------

bool CPushControl::OnMouseMove(unsigned, QPoint p) {
    return CommonMouseMove(p);
}

bool CPushControl::OnLButtonDown(unsigned, QPoint p) {
    return CommonLButtonDown(p);
}

bool CPushControl::OnLButtonUp(unsigned, QPoint p) {
    bool inside = false;
    return CommonLButtonUp(p, inside);
}

bool CStateImageButton::LoadImages(const QString& normal, const QString& over,
                                   const QString& down) {
    // Each load gets its own variable because && between the calls would stop at the first failure
    // and leave the remaining pictures unloaded.
    const bool a = LoadImageInto(m_images.normal, normal);
    const bool b = LoadImageInto(m_images.over, over);
    const bool c = LoadImageInto(m_images.down, down);
    return a && b && c;
}

void CStateImageButton::ReleaseImages() {
    m_images.Reset();
}

// --- image button ------------------------------------------------------------

bool CImageButton::LoadStrip(const QString& name) {
    return LoadImageInto(m_strip, name);
}

bool CImageButton::LoadImages(const QString& normal, const QString& over) {
    const bool a = LoadImageInto(m_normal, normal);
    const bool b = LoadImageInto(m_over, over);
    return a && b;
}

// A strip takes precedence over the separate pictures and is drawn without the text. Without a
// strip, the hover picture also serves the pressed state, as this button has no third picture.
void CImageButton::Draw(QPainter& p, const SkinRect&) {
    if (m_strip) {
        DrawStripThird(p, m_strip, m_state, m_rect.ToQRect());
        return;
    }
    DrawImageStretched(p, m_state == 0 ? m_normal : m_over, m_rect.ToQRect());
    DrawText(p, QString::fromStdU16String(m_text), TextColourForState(m_state));
}

bool CImageButton::OnMouseMove(unsigned, QPoint p) {
    const bool changed = CommonMouseMove(p);
    // While unlocked, button 3502 reports each move inside it and not just the entry, so the
    // parent must cope with repeated messages.
    if (m_id == 3502 && !m_locked && m_rect.Contains(p)) {
        SendToParent(3502, 0, ev::Hover);
    }
    return changed;
}

bool CImageButton::OnLButtonUp(unsigned, QPoint p) {
    bool inside = false;
    return CommonLButtonUp(p, inside, static_cast<std::intptr_t>(m_id));
}

void CImageButton::ReleaseImages() {
    m_strip = m_normal = m_over = nullptr;
}

// --- check button ------------------------------------------------------------

void CCheckButton::SetStateTexts(std::u16string unchecked, std::u16string checked) {
    m_uncheckedText = std::move(unchecked);
    m_checkedText = std::move(checked);
}

void CCheckButton::SetTextColours(ColorRef normal, ColorRef over, ColorRef down) {
    m_colours = {normal, over, down};
}

void CCheckButton::Draw(QPainter& p, const SkinRect&) {
    const int index = DisplayIndex();
    const std::u16string& stateText = index == 2 ? m_checkedText : m_uncheckedText;
    // Drawing writes the chosen text into m_text; an empty state text leaves m_text alone, so a
    // button without state texts keeps its label.
    if (!stateText.empty()) {
        m_text = stateText;
    }
    DrawImageStretched(p,
                       index == 2   ? m_images.down
                       : index == 1 ? m_images.over
                                    : m_images.normal,
                       m_rect.ToQRect());
    DrawText(p, QString::fromStdU16String(m_text), m_colours[static_cast<std::size_t>(index)]);
}

bool CCheckButton::OnLButtonUp(unsigned, QPoint p) {
    return ClickOnRelease(p, [this] {
        m_checked = !m_checked;
        return true;
    });
}

// --- radio button ------------------------------------------------------------

bool CRadioButton::IsSelected() const {
    // The shared word is read at each call, so choosing another button of the group deselects this
    // one without any message between them. An id in no group has bit 0 and is never selected.
    const RadioBit rb = RadioBitFor(m_id);
    return rb.bit != 0 && (SharedSkinState().RadioSelection & rb.bit) != 0;
}

void CRadioButton::Draw(QPainter& p, const SkinRect&) {
    const int index = IsSelected() ? 2 : m_state;
    DrawImageStretched(p, m_images.ForIndex(index), m_rect.ToQRect());
}

bool CRadioButton::OnLButtonUp(unsigned, QPoint p) {
    return ClickOnRelease(p, [this] {
        std::uint32_t& selection = SharedSkinState().RadioSelection;
        selection = SelectRadio(selection, m_id);
        return true;
    });
}

// --- DPI level button --------------------------------------------------------

bool CDPIRadioButton::IsHighlighted() const {
    // Ids 3290 to 3297 map to levels 0 to 7. The range is tested before the shift, because
    // shifting by a negative or too large count is undefined.
    const int k = static_cast<int>(m_id) - 3290;
    return k >= 0 && k < 8 && (SharedSkinState().DpiLevelMask & (1u << k)) != 0;
}

void CDPIRadioButton::Draw(QPainter& p, const SkinRect&) {
    const int index = IsHighlighted() ? 2 : m_state;
    DrawImageStretched(p, m_images.ForIndex(index), m_rect.ToQRect());
    const QRect top(m_rect.left, m_rect.top, m_rect.Width(), geometry::Scaled(11, UiScale));
    DrawSingleLineText(p, m_font, QString::number(m_dpiValue * 50), top, m_textColour,
                       TextAlign::Centre);
}

bool CDPIRadioButton::OnLButtonUp(unsigned, QPoint p) {
    return ClickOnRelease(p, [this] {
        const int k = static_cast<int>(m_id) - 3290;
        if (k >= 0 && k < 8) {
            // Releasing level k lights levels 0 to k and turns off those above. For id 3292, k is
            // 2 and the mask becomes (1 << 3) - 1 = 7, three buttons; k = 7 gives 255, which still
            // fits eight bits.
            SharedSkinState().DpiLevelMask = static_cast<std::uint8_t>((1u << (k + 1)) - 1);
        }
        return true;
    });
}

// --- colour swatch -----------------------------------------------------------

CColorSelectButton::CColorSelectButton(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                                       const SkinRect& colourRect, bool visible, bool shown,
                                       bool locked)
    : CPushControl(parent, id, rect, {}, visible, shown, locked), m_colourRect(colourRect) {}

void CColorSelectButton::Draw(QPainter& p, const SkinRect&) {
    p.fillRect(m_colourRect.ToQRect(), FromColorRef(m_colour));
}

bool CColorSelectCheckButton::LoadImages(const QString& normal, const QString& check) {
    const bool a = LoadImageInto(m_normal, normal);
    const bool b = LoadImageInto(m_check, check);
    return a && b;
}

void CColorSelectCheckButton::Draw(QPainter& p, const SkinRect&) {
    // The picture goes first because the swatch then covers all of it but a border of 3 scaled
    // units.
    DrawImageStretched(p, m_checked ? m_check : m_normal, m_rect.ToQRect());
    const int inset = geometry::Scaled(3, UiScale);
    const QRect swatch(m_rect.left + inset, m_rect.top + inset, m_rect.Width() - 2 * inset,
                       m_rect.Height() - 2 * inset);
    // A control no larger than twice the inset has no room for a swatch, and the fill is skipped.
    if (swatch.isValid()) {
        p.fillRect(swatch, FromColorRef(m_colour));
    }
}

bool CColorSelectCheckButton::OnLButtonDblClk(unsigned, QPoint p) {
    bool inside = false;
    const bool changed = SettleAfterRelease(p, inside);
    if (inside) {
        Notify(ev::DoubleClick);
    }
    return changed;
}

void CColorSelectCheckButton::ReleaseImages() {
    m_normal = m_check = nullptr;
}

// --- combo button ------------------------------------------------------------

CComboButton::CComboButton(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                           std::uint32_t messageNumber, bool visible, bool shown, bool locked)
    : CControlBase(parent, id, rect, {}, visible, shown, locked), m_messageNumber(messageNumber) {}

bool CComboButton::LoadImages(const QString& normal, const QString& over) {
    const bool a = LoadImageInto(m_normal, normal);
    const bool b = LoadImageInto(m_over, over);
    return a && b;
}

void CComboButton::SetValueText(const std::u16string& text) {
    m_valueText = text;
    RepaintSelf();
}

void CComboButton::Draw(QPainter& p, const SkinRect&) {
    const bool lit = m_open || m_state != 0;
    DrawImageStretched(p, lit ? m_over : m_normal, m_rect.ToQRect());
    // The conditional makes a temporary string in either case, and binding it to a const reference
    // keeps it alive to the end of the function. The stored text survives and returns once the
    // flag is cleared.
    const std::u16string& text = m_showDisable ? std::u16string(u"Disable") : m_valueText;
    DrawText(p, QString::fromStdU16String(text), (lit || m_disabled) ? kTextWhite : kTextGrey);
}

bool CComboButton::OnMouseMove(unsigned, QPoint p) {
    // The pressed state holds until the release, so dragging with the button down neither changes
    // the look nor sends pointer reports.
    if (m_locked || m_state == 2) {
        return false;
    }
    const int before = m_state;
    const std::uint32_t message = m_messageNumber;
    const auto id = static_cast<std::intptr_t>(m_id);
    if (m_rect.Contains(p)) {
        m_state = 1;
        const bool changed = before != m_state;
        // A short burst of pointer-in reports, then quiet until it leaves.
        if (m_hoverCount < kHoverBurst) {
            // Moves one to five inside send a report and later ones are silent. Counting comes
            // before sending, and no member is read afterwards, so the returned value does not
            // depend on what the handler does.
            ++m_hoverCount;
            SendToParent(message, id, ev::PointerIn);
        }
        return changed;
    }
    m_state = 0;
    const bool changed = before != m_state;
    // While the list is open, leaving sends nothing and keeps the count, so the first move outside
    // after it closes still sends the PointerOut. A zero count means there is no PointerIn to
    // answer.
    if (m_hoverCount > 0 && !m_open) {
        m_hoverCount = 0;
        SendToParent(message, id, ev::PointerOut);
    }
    return changed;
}

bool CComboButton::OnLButtonDown(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    const bool changed = m_state != 2;
    m_state = 2;
    // A disabled field still takes the pressed state and its lit look; only the messages for press
    // and click are held back.
    if (!m_disabled) {
        Notify(ev::Press);
    }
    return changed;
}

bool CComboButton::OnLButtonUp(unsigned, QPoint p) {
    bool inside = false;
    const bool changed = SettleAfterRelease(p, inside);
    if (inside && !m_disabled) {
        SendToParent(m_messageNumber, static_cast<std::intptr_t>(m_id), ev::Click);
    }
    return changed;
}

void CComboButton::ReleaseImages() {
    m_normal = m_over = nullptr;
}

// --- link --------------------------------------------------------------------

CLinkButton::CLinkButton(CDlgBase* parent, const SkinRect& rect, std::u16string text, bool visible,
                         bool shown, bool locked)
    : CPushControl(parent, kId, rect, std::move(text), visible, shown, locked) {}

void CLinkButton::Draw(QPainter& p, const SkinRect&) {
    DrawText(p, QString::fromStdU16String(m_text), TextColourForState(m_state));
}

bool CLinkButton::OnMouseMove(unsigned, QPoint p) {
    // Returning here leaves m_inside as it was, so a crossing made while locked is reported by the
    // first move after unlocking, if it still holds.
    if (m_locked) {
        return false;
    }
    const bool changed = CommonMouseMove(p);
    const bool inside = m_rect.Contains(p);
    if (inside != m_inside) {
        m_inside = inside;
        Notify(inside ? ev::PointerIn : ev::PointerOut);
    }
    return changed;
}

// --- power fan ---------------------------------------------------------------

CPowerManageButton::CPowerManageButton(CDlgBase* parent, const SkinRect& rect, bool visible,
                                       bool shown, bool locked)
    : CPushControl(parent, kId, rect, {}, visible, shown, locked),
      m_fan(geometry::BuildPowerFan(rect.left, rect.top, UiScale)) {}

bool CPowerManageButton::LoadImages() {
    const std::array<QString, 8> names{
        QStringLiteral("power_manage_3min.png"), QStringLiteral("power_manage_4min.png"),
        QStringLiteral("power_manage_5min.png"), QStringLiteral("power_manage_6min.png"),
        QStringLiteral("power_manage_7min.png"), QStringLiteral("power_manage_8min.png"),
        QStringLiteral("power_manage_9min.png"), QStringLiteral("power_manage_10min.png")};
    bool all = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The load stands left of &&, so it runs even after an earlier picture has failed.
        all = LoadImageInto(m_valueImages[i], names[i]) && all;
    }
    return all;
}

void CPowerManageButton::Draw(QPainter& p, const SkinRect&) {
    // SetPowerValue does not limit its argument, so this test keeps the index within 0 to 7. The
    // value 6 draws entry 3; one outside the range draws nothing.
    if (m_powerValue >= 3 && m_powerValue <= 10) {
        DrawImageStretched(p, m_valueImages[static_cast<std::size_t>(m_powerValue - 3)],
                           m_rect.ToQRect());
    }
}

bool CPowerManageButton::OnLButtonUp(unsigned, QPoint p) {
    return ClickOnRelease(p, [this, p] {
        // The point of release picks the sector, not the point of the press. Zero means that no
        // sector was hit, and the earlier value stays.
        const int value = geometry::PowerValueAt(m_fan, p);
        if (value == 0) {
            return false; // inside the box but between the sectors
        }
        m_powerValue = value;
        return true;
    });
}

void CPowerManageButton::ReleaseImages() {
    for (auto& image : m_valueImages) {
        image = nullptr;
    }
}

} // namespace gm
