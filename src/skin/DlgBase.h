#pragma once

#include "ControlBase.h"
#include "SkinTypes.h"

#include <QBasicTimer>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace gm {

class CWndPopup;

// The desktop without the task bar, on the primary screen.
QRect DesktopWorkArea();

inline constexpr int kControlListCount = 7;
inline constexpr int kPopupSlotCount = 11;

// A frameless window drawn completely from skin images: owns its windowless
// controls, routes the mouse to them, paints off-screen, keeps the open popup
// of each kind, and answers numbered window messages and timers.
class CDlgBase : public QDialog {
public:
    explicit CDlgBase(QWidget* parent = nullptr);
    ~CDlgBase() override;

    // Runs the dialog modally; answers kResultOk or kResultCancel.
    int RunModal();
    // Shows the dialog without blocking.
    void ShowModeless();

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Ending the dialog stops its window timers, as closing a window does.
    void done(int result) override;
    virtual void DrawWindow(QPainter& p, const SkinRect& client) = 0;
    void DrawControls(QPainter& p, const SkinRect& update);
    virtual void InitUI(const SkinRect& client) = 0;

    // The whole client area painted into one off-screen image.
    QImage RenderToImage();

    CControlBase* FindControl(std::uint32_t id) const;
    // Appends a control to list 1..7; the dialog owns it from then on.
    template <class T> T* AddControl(int list, std::unique_ptr<T> control) {
        T* raw = control.get();
        m_controlLists.at(static_cast<std::size_t>(list - 1)).push_back(std::move(control));
        return raw;
    }
    const std::vector<std::unique_ptr<CControlBase>>& ControlList(int list) const {
        return m_controlLists.at(static_cast<std::size_t>(list - 1));
    }
    // Deletes every control of one list (pages that rebuild a group use it).
    void ClearControlList(int list);

    // Frame image handling: the average colour fills what the frame leaves.
    void ApplyFrameBitmap(const QImage& bitmap);
    bool LoadFrameFromResource(const QString& relativeName);
    bool LoadFrameFromFile(const QString& relativeName);
    ColorRef FrameAverageColour() const;
    QSize FrameSize() const { return m_frameSize; }
    int FrameInset() const { return m_frameInset; }
    // Drawn on first use: a window that paints its frame itself never pays
    // for the copy.
    const QImage& FrameCache() const;
    // Fills with the frame colour and copies the frame cache.
    void DrawFrameBackground(QPainter& p, const SkinRect& client) const;

    void ReleaseControlImages();
    // Lets go of the frame picture and the frame cache, for a window that is
    // hidden; a frame read from a file comes back from it when next drawn.
    void ReleaseFrameImages();
    bool HoldsFrameImages() const { return !m_frameSource.isNull() || !m_frameCache.isNull(); }

    CWndPopup* Popup(int slot) const;
    void SetPopup(int slot, CWndPopup* popup);
    void ClosePopup(int slot);
    // Escape reaching the window while popups of it are open (the window
    // system did not hand them the keyboard) closes them, the last opened
    // first; answers whether there was one.
    bool DismissPopupsByEscape();

    // Numbered window messages: sent runs the handler now, posted later.
    std::intptr_t SendMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    void PostMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    virtual std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                                    std::intptr_t second);

    // Window timers by id: starting a running timer restarts it.
    void SetTimer(int id, int intervalMs);
    void KillTimer(int id);
    bool IsTimerActive(int id) const;
    virtual void OnTimer(int id);

    virtual void RepaintRect(const SkinRect& rect);
    virtual void RepaintAll();
    // Whether a click on the control changes more than its own rectangle, so
    // the release repaints the whole window; no control does unless the
    // dialog says so.
    virtual bool RepaintsWholeWindow(std::uint32_t controlId) const;

    // Mouse routing, in client coordinates; the Qt events land here.
    void HandleMouseMove(unsigned flags, QPoint p);
    void HandleMouseLeave();
    void HandleMouseHover(QPoint p);
    void HandleLButtonDown(unsigned flags, QPoint p, QPoint globalPos);
    void HandleLButtonUp(unsigned flags, QPoint p);
    void HandleLButtonDblClk(unsigned flags, QPoint p);
    void HandleRButtonUp(unsigned flags, QPoint p);

    // Window kinds the owners ask for: above every other window, left out of
    // the task bar, or see-through by a constant opacity (0..1).
    void SetTopMost(bool topMost);
    void SetToolWindow(bool tool);
    void SetOpacity(double opacity);
    // Tells the window system the dialog belongs to `owner`'s window (kept
    // over it, placed by it where coordinates are not honoured) without
    // making it a child of that widget.
    void SetTransientOwner(QWidget* owner);

    CControlBase* HotControl() const { return m_hotControl; }
    CControlBase* PressedControl() const { return m_pressedControl; }
    QPoint LastMousePoint() const { return m_lastMousePoint; }
    SkinRect PressRect() const { return m_pressRect; }
    bool IsButtonHeld() const { return m_buttonHeld; }
    bool IsTracking() const { return m_tracking; }
    bool IsDraggingWindow() const { return m_windowDrag; }
    QSize WindowSize() const { return m_windowSize; }
    bool UiCreated() const { return m_uiCreated; }

    // Finds the control under the pointer again, as a move there would:
    // after a modal dialog on top closed, the window was activated or shown
    // again, nothing else tells it where the pointer is.
    void RecomputeControlUnderPointer();

protected:
    // Design size times UiScale; derived constructors set it.
    void SetWindowSize(int width, int height) { m_windowSize = QSize(width, height); }
    void SetUiCreated(bool created) { m_uiCreated = created; }
    // Puts the dialog into the open-dialog list; it leaves when destroyed.
    void RegisterAsOpenDialog();
    // Asks for leave and hover reports; answers whether that succeeded.
    virtual bool RequestMouseTracking();
    virtual void OnKeyEscape();
    virtual void OnKeyEnter();
    // Moves the window with the pointer from a press on no control.
    void BeginWindowDrag(QPoint globalPos);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EnsureInitialised();
    void CentreWindow();
    // Takes an opaque picture, or a premultiplied one read as laid on black.
    void SetFrame(const QImage& pixels);
    void SetFrameInset(QSize pictureSize);
    // The frame picture, read again from its file if it was let go of.
    const QImage& FrameSource() const;
    template <class F> void ForEachControl(F&& f) const;

    QSize m_windowSize{2254, 1480};
    mutable ColorRef m_frameAverageColour = 0x00EFE2BA;
    mutable bool m_frameAverageKnown = true;
    QSize m_frameSize{100, 100};
    // The opaque frame picture (shared with the skin image cache, not a
    // copy) and the scale the frame cache is drawn at.
    mutable QImage m_frameSource;
    QString m_frameName; // empty for a frame handed in as a picture
    double m_frameScale = 1.0;
    mutable QImage m_frameCache;
    int m_frameInset = 0;
    bool m_uiCreated = false;
    bool m_tracking = false;
    bool m_buttonHeld = false;
    SkinRect m_pressRect = kNoPressRect;
    bool m_doubleClickSeen = false;
    bool m_captureSet = false;
    bool m_grabbedMouse = false;
    QPoint m_lastMousePoint{-1, -1};
    std::array<std::vector<std::unique_ptr<CControlBase>>, kControlListCount> m_controlLists;
    CControlBase* m_hotControl = nullptr;
    CControlBase* m_pressedControl = nullptr;

    struct PopupSlotEntry {
        CWndPopup* held = nullptr; // what the slot was given
        QPointer<CWndPopup> alive; // null once that window is gone
    };
    std::array<PopupSlotEntry, kPopupSlotCount> m_popupSlots;

    std::map<int, QBasicTimer> m_timers;
    QBasicTimer m_hoverTimer;
    QPoint m_hoverPoint;
    bool m_initialised = false;
    bool m_runningModal = false;
    bool m_registered = false;
    bool m_windowDrag = false;
    QPoint m_dragOffset;
};

template <class F> void CDlgBase::ForEachControl(F&& f) const {
    for (const auto& list : m_controlLists) {
        for (const auto& control : list) {
            f(*control);
        }
    }
}

} // namespace gm
