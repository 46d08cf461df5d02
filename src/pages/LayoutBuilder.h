#pragma once

#include "pages/SectionColumn.h"
#include "skin/DlgBase.h"

#include <QString>
#include <cstdint>
#include <span>
#include <string>

namespace gm {

class CCheckButton;
class CComboButton;
class CImageButton;
class CRadioButton;
class CSliderControl;
class CStaticImage;
class CStaticText;

// The pieces the main window's layout is made of; each section builds its
// own controls with them.
namespace layout {

inline constexpr int kCentred = 1;

// Where a body control sits relative to its header's top-left corner
// (kColumnX, header top), in design units.
struct BodyOffset {
    std::uint32_t id;
    int dx;
    int dy;
    int w;
    int h;
};

// The offset of `id` among a body's offsets, or none.
const BodyOffset* FindOffset(std::span<const BodyOffset> body, std::uint32_t id);

// A design rectangle, scaled by UiScale.
SkinRect Scaled(int l, int t, int r, int b);
// A body control's rectangle under a header whose design top is headerTop.
SkinRect BodyRect(const BodyOffset& o, int headerTop);
// A font height in design units, scaled.
int FontHeight(int design);

// The normal and hover pictures of a button, and the pressed or checked one
// where the button has it. Complete names, so every picture the window loads
// can be found in the source.
struct Pictures {
    const char* normal;
    const char* over;
    const char* down = nullptr;
};

inline constexpr Pictures kExitPictures{"exit_nr.png", "exit_ov.png"};
inline constexpr Pictures kMinPictures{"min_nr.png", "min_ov.png"};
inline constexpr Pictures kButton1Pictures{"button1_nr.png", "button1_ov.png"};
inline constexpr Pictures kButton2Pictures{"button2_nr.png", "button2_ov.png"};
inline constexpr Pictures kAddPictures{"add_nr.png", "add_ov.png"};
inline constexpr Pictures kCombo2Pictures{"combo2_nr.png", "combo2_ov.png"};
inline constexpr Pictures kCombo3Pictures{"combo3_nr.png", "combo3_ov.png"};
inline constexpr Pictures kCheckPictures{"check_nr.png", "check_ov.png", "check_dn.png"};
inline constexpr Pictures kDpiCheckPictures{"check_button_dpi_nr.png", "check_button_dpi_ov.png",
                                            "check_button_dpi_dn.png"};
inline constexpr Pictures kRadioPictures{"radio_nr.png", "radio_ov.png", "radio_dn.png"};
// Section headers show their normal picture under the pointer too.
inline constexpr Pictures kHeaderPictures{"header_nr.png", "header_nr.png", "header_ov.png"};
inline constexpr Pictures kHeader2Pictures{"header2_nr.png", "header2_nr.png", "header2_ov.png"};

QString Name(const char* name);

// Creates the controls at design rectangles, scaled. A window's client area
// starts at its origin, so design units map straight to client pixels.
class CLayoutBuilder {
public:
    explicit CLayoutBuilder(CDlgBase& dialog) : m_dlg(dialog) {}

    SkinRect R(int l, int t, int r, int b) const { return Scaled(l, t, r, b); }
    SkinRect XYWH(int x, int y, int w, int h) const { return R(x, y, x + w, y + h); }
    // A body control where it sits while every section is closed.
    static SkinRect Body(int list, std::span<const BodyOffset> body, std::uint32_t id);

    CImageButton* ImageButton(int list, std::uint32_t id, SkinRect rect, const Pictures& images,
                              bool shown = true);
    CCheckButton* Check(int list, std::uint32_t id, SkinRect rect, const Pictures& images,
                        bool locked = false, bool shown = true);
    CRadioButton* Radio(int list, std::uint32_t id, SkinRect rect, const Pictures& images);
    CStaticText* Text(int list, std::uint32_t id, SkinRect rect, int align = 0,
                      std::u16string caption = {}, int fontHeight = 0);
    CStaticImage* Image(int list, std::uint32_t id, SkinRect rect, const QString& name,
                        bool shown = true);
    CComboButton* Combo(int list, std::uint32_t id, SkinRect rect, std::uint32_t message,
                        const Pictures& images, bool shown = true);
    // Every slider of the window has the same margins and thumb.
    CSliderControl* Slider(int list, std::uint32_t id, SkinRect rect, int stops, int initialStop);

    // Sections 4..7 start hidden; their header opens them.
    void HideList(int list);

    CDlgBase& Dialog() { return m_dlg; }

private:
    CDlgBase& m_dlg;
};

} // namespace layout
} // namespace gm
