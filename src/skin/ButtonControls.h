/*
 * Declares the skin's clickable controls in layers: CPushControl supplies the common pointer
 * handling, CStateImageButton adds a set of three pictures, and the concrete buttons override
 * drawing and the release. CComboButton stands apart, deriving straight from CControlBase with its
 * own hover and press handling. Owners construct a control, load its pictures if it has any, and
 * pass values in through the setters; user actions come back as messages to the parent.
 * RadioBitFor and SelectRadio hold the arithmetic for the selection word that the radio buttons
 * share.
 */
#pragma once

#include "ControlBase.h"
#include "SkinGeometry.h"
#include "SkinState.h"

#include <array>

namespace gm {

// Zero in both members means the button belongs to no group; otherwise bit is one of the bits in
// groupMask.
struct RadioBit {
    std::uint32_t groupMask = 0;
    std::uint32_t bit = 0;
};
// The radio group and bit of a button id; zeros when the id has none.
RadioBit RadioBitFor(std::uint32_t id);
// The radio selection word after a release on the button.
std::uint32_t SelectRadio(std::uint32_t selection, std::uint32_t id);

// The state image set most buttons draw from.
struct StateImages {
    SkinImage normal;
    SkinImage over;
    SkinImage down;
    // The pressed picture is optional: index 2 falls back to the hover picture when it is not
    // loaded. An index other than 1 or 2 gives the normal picture.
    const SkinImage& ForIndex(int index) const {
        return index == 2 ? (down ? down : over) : index == 1 ? over : normal;
    }
    void Reset() { normal = over = down = nullptr; }
};

// A control that lights under the pointer and reports presses and clicks
// like a button.
class CPushControl : public CControlBase {
public:
    using CControlBase::CControlBase;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
};

// A push control drawn from a normal, a hover and a pressed picture.
class CStateImageButton : public CPushControl {
public:
    using CPushControl::CPushControl;
    bool LoadImages(const QString& normal, const QString& over, const QString& down);
    void ReleaseImages() override;

protected:
    StateImages m_images;
};

class CImageButton : public CPushControl {
public:
    using CPushControl::CPushControl;
    bool LoadStrip(const QString& name);
    bool LoadImages(const QString& normal, const QString& over);
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    // When loaded, it is drawn in place of the two pictures below, so LoadImages has no visible
    // effect until it is released.
    SkinImage m_strip;
    SkinImage m_normal;
    SkinImage m_over;
};

class CCheckButton : public CStateImageButton {
public:
    using CStateImageButton::CStateImageButton;
    void SetChecked(bool checked) { m_checked = checked; }
    bool IsChecked() const { return m_checked; }
    void SetStateTexts(std::u16string unchecked, std::u16string checked);
    void SetTextColours(ColorRef normal, ColorRef over, ColorRef down);
    // Holding the button down counts as checked for drawing, so an unchecked box previews its
    // checked picture, text and colour during the press. IsChecked still gives the real value.
    int DisplayIndex() const { return (m_checked || m_state == 2) ? 2 : m_state; }
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;

private:
    bool m_checked = false;
    std::u16string m_uncheckedText;
    std::u16string m_checkedText;
    std::array<ColorRef, 3> m_colours{kTextGrey, kTextWhite, kTextYellow};
};

class CRadioButton : public CStateImageButton {
public:
    using CStateImageButton::CStateImageButton;
    bool IsSelected() const;
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
};

class CDPIRadioButton : public CStateImageButton {
public:
    using CStateImageButton::CStateImageButton;
    void SetDpiValue(int unitsOf50) { m_dpiValue = unitsOf50; }
    int DpiValue() const { return m_dpiValue; }
    // The active level's button shows its DPI in another colour.
    void SetTextColour(ColorRef colour) { m_textColour = colour; }
    ColorRef TextColour() const { return m_textColour; }
    bool IsHighlighted() const;
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;

private:
    // Counted in steps of 50, so 16 is shown as 800.
    int m_dpiValue = 0;
    ColorRef m_textColour = kTextGrey;
};

class CColorSelectButton : public CPushControl {
public:
    CColorSelectButton(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                       const SkinRect& colourRect, bool visible, bool shown, bool locked);
    void SetColour(ColorRef colour) { m_colour = colour; }
    ColorRef Colour() const { return m_colour; }
    void Draw(QPainter& p, const SkinRect& update) override;

private:
    // Separate from m_rect, so the painted area can differ from the control's box.
    SkinRect m_colourRect;
    ColorRef m_colour = 0x0000FF00;
};

// Nothing in this class flips m_checked on a click: the owner decides which swatch is selected and
// calls SetChecked. A double click reaches the parent as an event of its own, provided it ends
// inside.
class CColorSelectCheckButton : public CPushControl {
public:
    using CPushControl::CPushControl;
    bool LoadImages(const QString& normal, const QString& check);
    void SetChecked(bool checked) { m_checked = checked; }
    bool IsChecked() const { return m_checked; }
    void SetColour(ColorRef colour) { m_colour = colour; }
    ColorRef Colour() const { return m_colour; }
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonDblClk(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    SkinImage m_normal;
    SkinImage m_check;
    bool m_checked = false;
    ColorRef m_colour = 0x0000FF00;
};

// A drop-down field. Clicks, pointer-in and pointer-out go out under the
// combo's own message number with its id; the press goes out under its id.
class CComboButton : public CControlBase {
public:
    CComboButton(CDlgBase* parent, std::uint32_t id, const SkinRect& rect,
                 std::uint32_t messageNumber, bool visible, bool shown, bool locked);
    bool LoadImages(const QString& normal, const QString& over);
    void SetValueText(const std::u16string& text);
    const std::u16string& ValueText() const { return m_valueText; }
    // Stores the flag without a repaint, as do SetDisabled and SetShowDisable; of the setters only
    // SetValueText asks for one, so a caller must see to the redraw.
    void SetOpen(bool open) { m_open = open; }
    bool IsOpen() const { return m_open; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    // Changes only the text shown. It does not hold back messages, which is the work of
    // SetDisabled.
    void SetShowDisable(bool show) { m_showDisable = show; }
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonDown(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    static constexpr int kHoverBurst = 5;
    std::uint32_t m_messageNumber;
    std::u16string m_valueText = u"Disable";
    SkinImage m_normal;
    SkinImage m_over;
    bool m_open = false;
    bool m_disabled = false;
    bool m_showDisable = false;
    // Goes back to zero only when a move outside is seen while the list is closed, which allows
    // the next burst.
    int m_hoverCount = 0;
    bool m_pointerInSent = false;
};

class CLinkButton : public CPushControl {
public:
    static constexpr std::uint32_t kId = 3503;
    CLinkButton(CDlgBase* parent, const SkinRect& rect, std::u16string text, bool visible,
                bool shown, bool locked);
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;

private:
    // Kept apart from m_state, because a crossing has to be recognised whatever the press state
    // is.
    bool m_inside = false;
};

// The power-saving fan: eight sectors choose 3 to 10 minutes.
class CPowerManageButton : public CPushControl {
public:
    static constexpr std::uint32_t kId = 3500;
    // The sectors are computed here from the rect's top-left corner and UiScale, so a new position
    // or scale calls for a new control.
    CPowerManageButton(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown,
                       bool locked);
    bool LoadImages();
    void SetPowerValue(int value) { m_powerValue = value; }
    int PowerValue() const { return m_powerValue; }
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    std::array<SkinImage, 8> m_valueImages; // values 3..10
    int m_powerValue = 6;
    geometry::PowerFan m_fan; // fixed at construction
};

} // namespace gm
