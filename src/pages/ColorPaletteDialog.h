#pragma once

#include "pages/NoticeDialogs.h"
#include "settings/SettingsModel.h"

#include <functional>
#include <optional>

namespace gm {

namespace dlgid {
inline constexpr std::uint32_t PaletteRed = 2011;
inline constexpr std::uint32_t PaletteGreen = 2012;
inline constexpr std::uint32_t PaletteBlue = 2013;
} // namespace dlgid

// The palette picture's background, never a colour the palette hands out.
inline constexpr RgbColor kPaletteBackground = 0x0F0F0F;

// The profile field a palette edits: a colour slot of one lighting mode, or
// the indicator colour of one DPI level.
class PaletteTarget {
public:
    // No field for a mode or slot without an entry: the palette then starts
    // from black and writes nothing.
    static PaletteTarget LightingSlot(ProfileRecord& profile, int mode, int slot);
    // A level of 8 or more is taken as level 0.
    static PaletteTarget DpiLevel(ProfileRecord& profile, int level);

    // Null when the target has no field.
    RgbColor* Field() const { return m_field; }

private:
    explicit PaletteTarget(RgbColor* field) : m_field(field) {}
    RgbColor* m_field;
};

// Offers colours in two fields of its picture; a left press there picks the
// colour drawn under the pointer (read from the dialog's own painted image,
// since a program may not read the screen), except the background's. OK or
// Enter writes the picked colour into the target; Escape is ignored and the
// close button leaves the target as it was.
class CColorPaletteDlg : public CFramedNoticeDlg {
public:
    explicit CColorPaletteDlg(PaletteTarget target, QWidget* parent = nullptr);

    void InitUI(const SkinRect& client) override;
    void DrawWindow(QPainter& p, const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

    // The target's colour until a pick; after OK, the colour written.
    RgbColor PickedColour() const { return m_picked; }
    // As the OK button.
    void Confirm();

protected:
    void OnKeyEscape() override;
    void OnKeyEnter() override;
    void mousePressEvent(QMouseEvent* event) override;
    // A quick second press in a field picks again, as the first one did.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Whether the client point lies in one of the two colour fields.
    static bool InColourField(QPoint p);
    // Answers whether the point picked a colour.
    bool PickAt(QPoint p);
    void ShowPicked();

    PaletteTarget m_target;
    RgbColor m_picked = 0;
};

// Runs the palette on a target: the colour written after OK, nothing after
// the close button. `run` ends the dialog (tests answer through it); by
// default it runs modally.
std::optional<RgbColor> ChoosePaletteColour(QWidget* parent, PaletteTarget target,
                                            const std::function<int(CDlgBase&)>& run = {});

} // namespace gm
