/*
 * A palette dialog that edits one colour field of a profile. PaletteTarget resolves the field to a
 * pointer, the dialog starts from its colour, and presses in the two colour fields change only
 * m_picked until Confirm writes it back. ShowPicked must follow each change of m_picked, since it
 * renews the three channel numbers and repaints the preview. The profile has to outlive the
 * dialog, because the target holds a plain pointer into it.
 */
#include "ColorPaletteDialog.h"

#include "base/NumberText.h"
#include "base/TextIds.h"
#include "pages/NoticeDialogs.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QMouseEvent>
#include <QPainter>

namespace gm {

namespace {

SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

// The two colour fields of the palette picture and the preview square, in
// design pixels of the 500 x 291 window.
constexpr SkinRect kSpectrum{18, 26, 222, 270};
constexpr SkinRect kSwatches{244, 26, 473, 190};
// Lies outside both colour fields, so the square painted with the last pick cannot itself be
// picked from.
constexpr SkinRect kPreview{245, 212, 303, 270};

std::unique_ptr<CImageButton> ImageButton(CDlgBase* dlg, std::uint32_t id, SkinRect rect,
                                          std::u16string caption, const QString& normal,
                                          const QString& over) {
    auto button =
        std::make_unique<CImageButton>(dlg, id, rect, std::move(caption), true, true, false);
    button->LoadImages(normal, over);
    button->SetTextAlign(1);
    return button;
}

} // namespace

PaletteTarget PaletteTarget::LightingSlot(ProfileRecord& profile, int mode, int slot) {
    // The checks come before the casts: a negative mode cast to size_t would become a huge index.
    if (mode < 0 || mode >= static_cast<int>(LightingModeCount) || slot < 0 ||
        slot >= static_cast<int>(LightingColorSlotCount)) {
        return PaletteTarget(nullptr);
    }
    return PaletteTarget(&profile.Lighting.Lighting1FixedColor[static_cast<std::size_t>(mode)]
                                                              [static_cast<std::size_t>(slot)]);
}

PaletteTarget PaletteTarget::DpiLevel(ProfileRecord& profile, int level) {
    // Negative levels fall back to level 0 as well, so this target always has a field.
    if (level < 0 || level >= static_cast<int>(DpiLevelCount)) {
        level = 0;
    }
    return PaletteTarget(&profile.DPILevelIndication[static_cast<std::size_t>(level)]);
}

CColorPaletteDlg::CColorPaletteDlg(PaletteTarget target, QWidget* parent)
    : CFramedNoticeDlg(parent, QSize(500, 291), QStringLiteral("resources/287.png")),
      m_target(target), m_picked(target.Field() != nullptr ? *target.Field() : 0) {}

void CColorPaletteDlg::InitUI(const SkinRect&) {
    // The controls are created once; a second pass would add each of them again.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    const std::pair<std::uint32_t, const char16_t*> channels[] = {
        {dlgid::PaletteRed, u"R"}, {dlgid::PaletteGreen, u"G"}, {dlgid::PaletteBlue, u"B"}};
    // Rows are 18 high and 19 apart, so the channels start at 213, 232 and 251. The letter gets id
    // 0, as it is never looked up; the number carries the channel id that ShowPicked searches for.
    int top = 213;
    for (const auto& [id, name] : channels) {
        auto label = std::make_unique<CStaticText>(this, 0, Design(318, top, 332, top + 18),
                                                   kTextGrey, 0, true, true);
        label->SetCaption(name);
        AddControl(1, std::move(label));
        AddControl(1, std::make_unique<CStaticText>(this, id, Design(334, top, 384, top + 18),
                                                    kTextWhite, 0, true, true));
        top += 19;
    }
    AddControl(1, ImageButton(this, dlgid::Confirm, Design(404, 250, 473, 270), Text(textid::Ok),
                              QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png")));
    AddControl(1, ImageButton(this, dlgid::Close, Design(480, 4, 495, 19), u"",
                              QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png")));
    ShowPicked();
}

void CColorPaletteDlg::ShowPicked() {
    // Red sits in the lowest byte: 0x804020 shows as R 32, G 64, B 128.
    const std::pair<std::uint32_t, int> channels[] = {
        {dlgid::PaletteRed, 0}, {dlgid::PaletteGreen, 8}, {dlgid::PaletteBlue, 16}};
    for (const auto& [id, shift] : channels) {
        if (auto* text = dynamic_cast<CStaticText*>(FindControl(id)); text != nullptr) {
            text->SetCaption(FormatDecimal((m_picked >> shift) & 0xFF));
        }
    }
    RepaintAll();
}

void CColorPaletteDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    CFramedNoticeDlg::DrawWindow(p, client);
    p.fillRect(geometry::ScaledRect(kPreview, UiScale).ToQRect(), FromColorRef(m_picked));
}

bool CColorPaletteDlg::InColourField(QPoint p) {
    return geometry::ScaledRect(kSpectrum, UiScale).Contains(p) ||
           geometry::ScaledRect(kSwatches, UiScale).Contains(p);
}

bool CColorPaletteDlg::PickAt(QPoint p) {
    if (!InColourField(p)) {
        return false;
    }
    // The client point is used directly as a pixel position in this image, and the bounds check
    // below keeps pixel() inside it.
    const QImage shown = RenderToImage();
    if (!shown.rect().contains(p)) {
        return false;
    }
    const QRgb pixel = shown.pixel(p);
    const RgbColor colour =
        MakeRgb(static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                static_cast<std::uint8_t>(qBlue(pixel)));
    if (colour == kPaletteBackground) {
        return false;
    }
    m_picked = colour;
    ShowPicked();
    return true;
}

void CColorPaletteDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A press in a field picks and never starts moving the window.
    if (event->button() == Qt::LeftButton && InColourField(p)) {
        // The answer of PickAt is ignored: a press on the background inside a field changes
        // nothing and still does not reach the base class.
        PickAt(p);
        return;
    }
    CFramedNoticeDlg::mousePressEvent(event);
}

// Qt sends the second of two quick presses as a double click and not as a press, so without this
// handler it would not pick.
void CColorPaletteDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && InColourField(p)) {
        PickAt(p);
        return;
    }
    CFramedNoticeDlg::mouseDoubleClickEvent(event);
}

void CColorPaletteDlg::Confirm() {
    // The field is written before the dialog ends, so the caller finds the new colour in place.
    // Without a field the dialog ends the same way, and the pick can still be read through
    // PickedColour.
    if (RgbColor* field = m_target.Field(); field != nullptr) {
        *field = m_picked;
    }
    EndWithImagesReleased(true);
}

std::intptr_t CColorPaletteDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                          std::intptr_t second) {
    // Only clicks on the two buttons end here; other events with the same ids go on to the base
    // class.
    if (second == ev::Click) {
        if (message == dlgid::Confirm) {
            Confirm();
            return 0;
        }
        if (message == dlgid::Close) {
            EndWithImagesReleased(false);
            return 0;
        }
    }
    return CFramedNoticeDlg::OnMessage(message, first, second);
}

void CColorPaletteDlg::OnKeyEscape() {
    // Only the close button leaves without a colour.
}

void CColorPaletteDlg::OnKeyEnter() {
    Confirm();
}

std::optional<RgbColor> ChoosePaletteColour(QWidget* parent, PaletteTarget target,
                                            const std::function<int(CDlgBase&)>& run) {
    CColorPaletteDlg dlg(target, parent);
    const int result = RunModalDialog(dlg, run);
    if (result != kResultOk) {
        return std::nullopt;
    }
    // The dialog object is still alive after it has ended, so its pick can be read here.
    return dlg.PickedColour();
}

} // namespace gm
