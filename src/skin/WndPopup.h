#pragma once

#include "SkinImages.h"
#include "SkinTypes.h"

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace gm {

class CDlgBase;

// Message a popup of the given kind sends its owner when it loses activation
// (the kind goes along as second parameter); kinds without one answer none.
std::optional<std::uint32_t> DeactivationMessage(int popupKind);

// The window kind of a list on the given Qt platform. On native Wayland a
// popup window: the compositor places it relative to its owner, which is the
// only way a list lands under its combo there, and closes it on a click
// elsewhere. Elsewhere a tool window kept above its owner, that closes when
// it loses the activation.
Qt::WindowFlags PopupWindowFlags(QStringView platformName);

// Whether a window of the given type may hold the pointer on that platform:
// Wayland gives that only to popup windows (and says so for every other
// try). A window holds the pointer from a press to its release anyway.
bool PointerGrabAllowed(QStringView platformName, Qt::WindowType type);

// A borderless top-most list window owned by a skinned dialog. It draws
// itself off-screen, reports the choice to its owner and deletes itself once
// its window is closed; owners only drop their pointer.
class CWndPopup : public QWidget {
public:
    explicit CWndPopup(int popupKind);
    ~CWndPopup() override;

    // Builds the items, renders, and shows the popup at the rectangle's
    // top-left corner (screen coordinates), as a window of the given kind
    // (none: the kind this platform's lists take).
    void Create(CDlgBase* owner, const QRect& screenRect, std::uint32_t resultMessage,
                std::int32_t context, Qt::WindowFlags windowKind = {});

    virtual void DrawItems(QPainter& p, const SkinRect& client);
    virtual void DrawIcons(QPainter& p, const SkinRect& client);
    virtual void BuildItems();
    virtual bool HoverAt(int x, int y);
    virtual bool PressAt(int x, int y);
    virtual bool ReleaseAt(int x, int y);
    virtual bool RightReleaseAt(int x, int y);

    // Paints the whole popup into its off-screen image and shows it.
    void Render();
    const QImage& RenderedImage() const { return m_rendered; }
    int RenderCount() const { return m_renderCount; }

    // A close request queued on the event loop.
    void PostClose();
    // Tells the owner that the popup is no longer the active window.
    void OnActivationLost();
    // Escape: the owner hears what a click elsewhere would tell it, and the
    // popup closes even when the owner keeps it.
    void DismissByEscape();

    // Mouse handling in client coordinates; the Qt events land here.
    void HandleMouseMove(QPoint p);
    void HandleMouseLeave(QPoint cursor);
    void HandleMouseHover(QPoint p);
    void HandleLButtonDown(QPoint p);
    void HandleLButtonUp(QPoint p);
    void HandleRButtonUp(QPoint p);

    int PopupKind() const { return m_popupKind; }
    std::uint32_t ResultMessage() const { return m_resultMessage; }
    std::int32_t Context() const { return m_context; }
    CDlgBase* Owner() const;

protected:
    std::intptr_t SendToOwner(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    void SetPopupSize(int width, int height);
    const QFont& PopupFont() const { return m_font; }
    // Optional three-state strip picture.
    void LoadStrip() { m_strip = LoadSkinImage(QStringLiteral("resources/151.png")); }
    const SkinImage& Strip() const { return m_strip; }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Another visible list of the same owner under the point, if any.
    CWndPopup* OtherPopupAt(QPoint globalPos) const;
    // The list a pointer event is for; none for a press outside every list.
    CWndPopup* ReceiverOf(const QMouseEvent& event);

    bool m_tracking = false;
    bool m_pressed = false;
    bool m_captured = false;
    SkinImage m_strip;
    std::uint32_t m_resultMessage = 0;
    std::int32_t m_context = 0;
    int m_popupKind;
    QPoint m_position;
    QFont m_font;
    QPointer<CDlgBase> m_owner;
    QImage m_rendered;
    int m_renderCount = 0;
    QBasicTimer m_hoverTimer;
    QPoint m_hoverPoint;
    bool m_wasActive = false;
    bool m_closeRequested = false;
};

} // namespace gm
