#pragma once

#include "SkinImages.h"
#include "SkinTypes.h"

#include <QFont>
#include <QSize>
#include <cstdint>
#include <string>

class QPainter;

namespace gm {

class CDlgBase;

// Mouse-button flags handed with every mouse event, numbered like the
// platform's key-state word.
namespace mk {
inline constexpr unsigned LButton = 0x1;
inline constexpr unsigned RButton = 0x2;
} // namespace mk

// A windowless control: a rectangle in its dialog's client area that the
// dialog paints and feeds with mouse events. Mouse operations answer whether
// the control's look changed, so the dialog repaints it.
class CControlBase {
public:
    CControlBase(CDlgBase* parent, std::uint32_t id, const SkinRect& rect, std::u16string text,
                 bool visible, bool shown, bool locked);
    virtual ~CControlBase();
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    virtual void Draw(QPainter& p, const SkinRect& update) = 0;
    // The dialog withdrew the press (another window took over).
    virtual int CancelPress(int reason);
    virtual void SetBounds(const SkinRect& rect);
    virtual SkinRect GetBounds() const;
    virtual void SetText(const std::u16string& text);
    virtual std::u16string GetText() const;
    virtual void SetVisible(bool visible);
    virtual void SetShown(bool shown);
    virtual bool OnMouseMove(unsigned flags, QPoint p);
    virtual bool OnLButtonDown(unsigned flags, QPoint p);
    virtual bool OnLButtonUp(unsigned flags, QPoint p);
    virtual bool OnRButtonUp(unsigned flags, QPoint p);
    virtual bool OnLButtonDblClk(unsigned flags, QPoint p);
    // Drops every image the control holds; afterwards it draws text only.
    virtual void ReleaseImages();

    std::uint32_t Id() const { return m_id; }
    bool IsVisible() const { return m_visible; }
    bool IsShown() const { return m_shown; }
    bool IsDrawn() const { return m_visible && m_shown; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool HitTest() const { return m_hitTest; }
    void SetHitTest(bool hitTest) { m_hitTest = hitTest; }
    int State() const { return m_state; }
    CDlgBase* Parent() const { return m_parent; }
    QSize SourceSize() const { return m_sourceSize; }

    void SetFont(int height, const std::u16string& face);
    const QFont& Font() const { return m_font; }
    void SetTextAlign(int align) { m_textAlign = align; }
    void SetTextPadding(int left, int right) {
        m_padLeft = left;
        m_padRight = right;
    }

protected:
    // Sends the notification message numbered by the id.
    std::intptr_t Notify(int eventCode, std::intptr_t first = 0);
    std::intptr_t SendToParent(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    void RepaintSelf();
    // Loads a skin image into a slot; on success the image's size becomes the
    // control's source size, on failure the slot stays empty.
    bool LoadImageInto(SkinImage& slot, const QString& relativeName);

    // The shared button rules: hover, press inside, release inside or not.
    bool CommonMouseMove(QPoint p);
    bool CommonLButtonDown(QPoint p);
    // Answers whether the release was inside; sends event 2 with `first`.
    bool CommonLButtonUp(QPoint p, bool& inside, std::intptr_t first = 0);
    // A release or double click lands: lit when inside, plain when not,
    // nothing while locked. Answers whether the look changed; the caller
    // reports the event only after, as its handler may rebuild the dialog.
    bool SettleAfterRelease(QPoint p, bool& inside);
    // The release of a control that acts on a click: nothing while locked; a
    // release outside drops the highlight; one inside runs `act` and, unless
    // act refuses the point, lights the control and reports the click.
    template <class Act> bool ClickOnRelease(QPoint p, Act&& act) {
        if (m_locked) {
            return false;
        }
        if (!m_rect.Contains(p)) {
            const bool changed = m_state != 0;
            m_state = 0;
            return changed;
        }
        if (!act()) {
            return false;
        }
        m_state = 1;
        Notify(ev::Click);
        return true;
    }
    void SetState(int state) { m_state = state; }

    QRect TextBox() const;
    void DrawText(QPainter& p, const QString& text, ColorRef colour) const;

    std::uint32_t m_id;
    SkinRect m_rect;
    bool m_visible;
    bool m_shown;
    bool m_locked;
    bool m_hitTest = true;
    std::u16string m_text;
    CDlgBase* m_parent;
    QFont m_font;
    int m_state = 0;
    int m_textAlign = 0;
    int m_padLeft = 0;
    int m_padRight = 0;
    QSize m_sourceSize;
};

// Display index for a control whose three states share one picture set.
ColorRef TextColourForState(int state);

} // namespace gm
