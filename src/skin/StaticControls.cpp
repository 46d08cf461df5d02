/*
 * Draws the parts of a window that mostly just show something: the battery gauge, plain pictures,
 * text and the profile tabs. Battery, picture and text are created locked, while the tabs take the
 * pointer. A tab click writes its index to SharedSkinState, and each tab compares itself with that
 * index when it draws, so the tabs need not know of one another. Pictures must be loaded before
 * they can show, and again after ReleaseImages.
 */
#include "StaticControls.h"

#include "SkinFont.h"
#include "SkinGeometry.h"
#include "settings/Language.h"

#include <QPainter>

namespace gm {

CBattery::CBattery(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown)
    : CControlBase(parent, kId, rect, {}, visible, shown, true) {}

bool CBattery::LoadImages(const QString& full, const QString& empty, const QString& charging,
                          const QString& lightning) {
    // Each load runs before the results are joined, so one missing file does not stop the others.
    const bool a = LoadImageInto(m_full, full);
    const bool b = LoadImageInto(m_empty, empty);
    const bool c = LoadImageInto(m_charging, charging);
    const bool d = LoadImageInto(m_lightning, lightning);
    return a && b && c && d;
}

// Lays the empty battery over the whole control, then draws the filled part on top. Without a fill
// picture the battery looks empty.
void CBattery::DrawGauge(QPainter& p, const SkinImage& fill, int level) const {
    DrawImageStretched(p, m_empty, m_rect.ToQRect());
    if (!fill) {
        return;
    }
    const double s = UiScale;
    const geometry::BatteryFill f =
        geometry::BatteryGauge(level, m_rect.top, m_rect.bottom, s, fill->height());
    DrawImageStretched(p, fill, QRect(0, f.sourceTop, fill->width(), f.sourceHeight),
                       QRect(m_rect.left, f.fillTop, geometry::Scaled(fill->width(), s),
                             geometry::Scaled(f.sourceHeight, s)));
}

void CBattery::Draw(QPainter& p, const SkinRect&) {
    switch (m_mode) {
    case Discharging:
        // The level is a byte and could reach 255; anything above 100 is drawn as 100.
        DrawGauge(p, m_full, std::min<int>(m_level, 100));
        break;
    case Charging:
        DrawGauge(p, m_charging, m_chargeLevel);
        DrawImageStretched(p, m_lightning, m_rect.ToQRect());
        break;
    // Full lands here, and so does any other number, since SetMode takes a plain int.
    default:
        DrawImageStretched(p, m_full, m_rect.ToQRect());
        DrawImageStretched(p, m_lightning, m_rect.ToQRect());
        break;
    }
}

void CBattery::ReleaseImages() {
    m_full = m_empty = m_charging = m_lightning = nullptr;
}

CStaticImage::CStaticImage(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, bool visible,
                           bool shown)
    : CControlBase(parent, id, rect, {}, visible, shown, true) {}

bool CStaticImage::LoadImage(const QString& name) {
    return LoadImageInto(m_image, name);
}

void CStaticImage::Draw(QPainter& p, const SkinRect&) {
    DrawImageStretched(p, m_image, m_rect.ToQRect());
}

void CStaticImage::ReleaseImages() {
    m_image = nullptr;
}

CStaticText::CStaticText(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, ColorRef colour,
                         int alignFlags, bool visible, bool shown)
    : CControlBase(parent, id, rect, {}, visible, shown, true), m_colour(colour),
      m_alignFlags(alignFlags) {}

void CStaticText::Draw(QPainter& p, const SkinRect&) {
    // The low two bits choose the side and a separate bit the wrapping: 0x12 means right-aligned
    // (2) and wrapped (0x10).
    const auto align = static_cast<TextAlign>(m_alignFlags & 0x3);
    const QString text = QString::fromStdU16String(m_caption);
    if (m_alignFlags & kWordBreak) {
        DrawWrappedText(p, m_font, text, m_rect.ToQRect(), m_colour, align);
    } else {
        DrawSingleLineText(p, m_font, text, m_rect.ToQRect(), m_colour, align);
    }
}

CTabControl::CTabControl(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                         std::u16string text, int alignFlags, bool visible, bool shown, bool locked)
    : CControlBase(parent, id, rect, std::move(text), visible, shown, locked) {
    // A member of the base class, so it is set here and not in the initialiser list.
    m_textAlign = alignFlags;
}

bool CTabControl::LoadImages(const QString& normal, const QString& over, const QString& selected,
                             const QString& selectedOver) {
    // The slot order is the one DisplayIndex counts on; change both together.
    const bool a = LoadImageInto(m_images[0], normal);
    const bool b = LoadImageInto(m_images[1], over);
    const bool c = LoadImageInto(m_images[2], selected);
    const bool d = LoadImageInto(m_images[3], selectedOver);
    return a && b && c && d;
}

// An unselected tab uses its state as the index, so state 2 shows the selected picture. A selected
// tab shows picture 3 in any state but 0, and picture 2 otherwise.
int CTabControl::DisplayIndex() const {
    if (IsSelected()) {
        return m_state != 0 ? 3 : 2;
    }
    return m_state;
}

void CTabControl::Draw(QPainter& p, const SkinRect&) {
    const int index = DisplayIndex();
    // The clamp keeps an unexpected state from reading past the four pictures.
    DrawImageStretched(p, m_images[static_cast<std::size_t>(std::clamp(index, 0, 3))],
                       m_rect.ToQRect());
    DrawText(p, QString::fromStdU16String(m_text), kTextGrey);
}

bool CTabControl::OnMouseMove(unsigned, QPoint p) {
    return CommonMouseMove(p);
}

bool CTabControl::OnLButtonUp(unsigned, QPoint p) {
    return ClickOnRelease(p, [this] {
        // Only the five profile tabs change the shared choice: id 2051 stores 2. Other ids leave
        // it alone.
        if (m_id >= 2049 && m_id <= 2053) {
            SharedSkinState().ProfileTabIndex = static_cast<int>(m_id) - 2049;
        }
        return true;
    });
}

// Reports a right click to the parent without selecting the tab, and returns false even when it
// has reported.
bool CTabControl::OnRButtonUp(unsigned, QPoint p) {
    if (m_locked || !m_rect.Contains(p)) {
        return false;
    }
    SendToParent(m_id, static_cast<std::intptr_t>(m_id), ev::RightClick);
    return false;
}

void CTabControl::ReleaseImages() {
    m_images = {};
}

} // namespace gm
