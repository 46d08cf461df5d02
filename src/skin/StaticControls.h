/*
 * Declares the battery, picture, text and tab controls, which share the drawing and image release
 * hooks of CControlBase. Their owner creates them, loads the pictures and sets the values; the
 * setters here only store, and the next Draw reads what they stored. Tabs keep no selected flag of
 * their own, as that choice lives in SharedSkinState and so outlasts the dialog.
 */
#pragma once

#include "ControlBase.h"
#include "SkinState.h"

namespace gm {

// A gauge whose mode picks both the pictures and the level that count.
class CBattery : public CControlBase {
public:
    // Fixed, so the constructor takes no id.
    static constexpr std::uint32_t kId = 3406;
    enum Mode { Discharging = 0, Charging = 1, Full = 2 };

    CBattery(CDlgBase* parent, const SkinRect& rect, bool visible, bool shown);
    bool LoadImages(const QString& full, const QString& empty, const QString& charging,
                    const QString& lightning);
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetLevel(std::uint8_t level) { m_level = level; }
    std::uint8_t Level() const { return m_level; }
    void SetChargeLevel(int level) { m_chargeLevel = level; }
    int ChargeLevel() const { return m_chargeLevel; }
    void Draw(QPainter& p, const SkinRect& update) override;
    void ReleaseImages() override;

private:
    void DrawGauge(QPainter& p, const SkinImage& fill, int level) const;

    SkinImage m_full;
    SkinImage m_empty;
    SkinImage m_charging;
    SkinImage m_lightning;
    // Held as an int, so a value outside Mode can be stored; it is drawn like Full.
    int m_mode = Discharging;
    // Used only while discharging; the charging gauge reads m_chargeLevel instead, so setting one
    // does not move the other.
    std::uint8_t m_level = 100;
    int m_chargeLevel = 25;
};

// A picture stretched over the whole control, whatever its own proportions.
class CStaticImage : public CControlBase {
public:
    CStaticImage(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, bool visible,
                 bool shown);
    bool LoadImage(const QString& name);
    void Draw(QPainter& p, const SkinRect& update) override;
    void ReleaseImages() override;

private:
    SkinImage m_image;
};

// Text in one colour that is drawn from its own caption, not from the text held by the base class,
// which is left empty.
class CStaticText : public CControlBase {
public:
    // Alignment flags: bit 0..1 horizontal (0 left, 1 centre, 2 right), and
    // kWordBreak for text that wraps onto several lines.
    static constexpr int kWordBreak = 0x10;

    CStaticText(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, ColorRef colour,
                int alignFlags, bool visible, bool shown);
    // Stores the caption; the dialog repaints.
    void SetCaption(const std::u16string& caption) { m_caption = caption; }
    const std::u16string& Caption() const { return m_caption; }
    void SetColour(ColorRef colour) { m_colour = colour; }
    void Draw(QPainter& p, const SkinRect& update) override;

private:
    std::u16string m_caption;
    ColorRef m_colour;
    int m_alignFlags;
};

// A profile tab; the selected one shows its own pictures.
class CTabControl : public CControlBase {
public:
    CTabControl(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, std::u16string text,
                int alignFlags, bool visible, bool shown, bool locked);
    bool LoadImages(const QString& normal, const QString& over, const QString& selected,
                    const QString& selectedOver);
    // The id gives the tab's index: 2050 is tab 1. The cast to int comes before the subtraction,
    // so an id below 2049 turns negative and does not wrap round to a large number.
    bool IsSelected() const {
        return static_cast<int>(m_id) - 2049 == SharedSkinState().ProfileTabIndex;
    }
    int DisplayIndex() const;
    void Draw(QPainter& p, const SkinRect& update) override;
    bool OnMouseMove(unsigned flags, QPoint p) override;
    bool OnLButtonUp(unsigned flags, QPoint p) override;
    bool OnRButtonUp(unsigned flags, QPoint p) override;
    void ReleaseImages() override;

private:
    // Normal, over, selected, selected and over, indexed by DisplayIndex.
    std::array<SkinImage, 4> m_images;
};

} // namespace gm
