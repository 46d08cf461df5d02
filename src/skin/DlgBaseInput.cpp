// The pointer and the keyboard of a skinned dialog: Qt's events become the
// dialog's mouse routing, which hands presses, releases, hovers and double
// clicks to the control under the pointer.

#include "DlgBase.h"
#include "WndPopup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace gm {

namespace {

// Just the left and right buttons have a bit here: left and middle held together give mk::LButton
// alone, and no button gives 0.
unsigned FlagsOf(Qt::MouseButtons buttons) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) {
        flags |= mk::LButton;
    }
    if (buttons & Qt::RightButton) {
        flags |= mk::RButton;
    }
    return flags;
}

} // namespace

// HandleLButtonUp asks this with the hot control's id once the control reports a change; an
// override that returns true gets the whole dialog repainted instead of that control's rectangle.
bool CDlgBase::RepaintsWholeWindow(std::uint32_t) const {
    return false;
}

bool CDlgBase::RequestMouseTracking() {
    // Qt reports leaving the window on its own; hover is a short timer.
    return true;
}

void CDlgBase::OnKeyEscape() {
    OnCancel();
}

void CDlgBase::OnKeyEnter() {
    OnOK();
}

// Three cases in order: the pointer is still inside the hot control and only that one is told; a
// button is held and the pressed control keeps the moves; otherwise the controls are searched for
// a new hot one. Presses and releases go by m_hotControl, so this must have run for a control
// before it can be clicked.
void CDlgBase::HandleMouseMove(unsigned flags, QPoint p) {
    if (!m_tracking) {
        m_tracking = RequestMouseTracking();
    }
    if (m_tracking) {
        // Each move restarts the one millisecond timer, so it fires once the pointer pauses.
        // timerEvent then stops it and passes m_hoverPoint to HandleMouseHover.
        m_hoverPoint = p;
        m_hoverTimer.start(1, this);
    }
    if (m_hotControl != nullptr && m_hotControl->GetBounds().Contains(p) && m_tracking) {
        m_lastMousePoint = p;
        // The handler may change m_hotControl, so the pointer is tested again before its bounds
        // are read.
        if (m_hotControl->OnMouseMove(flags, p) && m_hotControl != nullptr) {
            RepaintRect(m_hotControl->GetBounds());
        }
        return;
    }
    if (m_buttonHeld) {
        // The control that took the press holds the mouse until the release,
        // wherever the pointer goes, so a drag keeps following it past the
        // control's edges; it stays hot for the release.
        if (m_pressedControl != nullptr && m_pressedControl == m_hotControl) {
            m_lastMousePoint = p;
            // The local copy shows whether the handler changed the hot control; if it did, the
            // repaint is skipped.
            CControlBase* pressed = m_pressedControl;
            if (pressed->OnMouseMove(flags, p) && m_hotControl == pressed) {
                RepaintRect(pressed->GetBounds());
            }
        }
        return;
    }
    m_lastMousePoint = p;
    CControlBase* previous = m_hotControl;
    CControlBase* found = nullptr;
    if (m_tracking) {
        // Every drawn control that takes hits gets the move, not just the one under the pointer,
        // so the control being left learns that it is no longer hovered. The loop does not stop at
        // a match: where controls overlap, the last one visited becomes hot.
        ForEachControl([&](CControlBase& c) {
            if (c.IsDrawn() && c.HitTest()) {
                c.OnMouseMove(flags, m_lastMousePoint);
                if (c.GetBounds().Contains(p)) {
                    found = &c;
                }
            }
        });
    }
    // Both the old and the new hot control are repainted, since the look of each may depend on
    // being hot.
    if (previous != nullptr) {
        RepaintRect(previous->GetBounds());
    }
    if (found != nullptr) {
        m_hotControl = found;
        RepaintRect(found->GetBounds());
    } else {
        m_hotControl = nullptr;
    }
}

void CDlgBase::HandleMouseLeave() {
    // Clearing the flag makes the next move ask RequestMouseTracking again. Stopping the timer
    // keeps a late hover from arriving after the pointer has gone.
    m_tracking = false;
    m_hoverTimer.stop();
    // While a button is held the hot control stays, because HandleLButtonUp delivers the release
    // to it.
    if (m_buttonHeld || m_hotControl == nullptr) {
        return;
    }
    // The point (-1, -1) lies outside the client area and stands for no position. In a maximized
    // window the real cursor position is used instead if it is still over the control.
    m_lastMousePoint = QPoint(-1, -1);
    if (isMaximized()) {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        if (m_hotControl->GetBounds().Contains(cursor)) {
            m_lastMousePoint = cursor;
        }
    }
    CControlBase* hot = m_hotControl;
    // Cleared before the call, so the control already finds itself not hot while it handles this
    // last move.
    m_hotControl = nullptr;
    hot->OnMouseMove(0, m_lastMousePoint);
    RepaintRect(hot->GetBounds());
}

// Reached from the hover timer. The control gets no call of its own, just a repaint with
// m_lastMousePoint up to date.
void CDlgBase::HandleMouseHover(QPoint p) {
    if (m_hotControl != nullptr && m_hotControl->GetBounds().Contains(p)) {
        m_lastMousePoint = p;
        RepaintRect(m_hotControl->GetBounds());
    }
}

void CDlgBase::HandleLButtonDown(unsigned flags, QPoint p, QPoint globalPos) {
    // m_pressedControl outlives the release, so a press elsewhere first cancels what the earlier
    // control still holds.
    if (m_pressedControl != nullptr && m_pressedControl != m_hotControl) {
        m_pressedControl->CancelPress(0);
        m_pressedControl = nullptr;
    }
    if (m_hotControl != nullptr && m_hotControl->GetBounds().Contains(p)) {
        // The press state is complete before the control's handler runs. m_pressRect keeps the
        // bounds as they were at the press, for HandleLButtonUp to compare with even if the
        // handler moves the control.
        m_buttonHeld = true;
        m_pressedControl = m_hotControl;
        m_pressRect = m_hotControl->GetBounds();
        CControlBase* pressed = m_hotControl;
        if (pressed->OnLButtonDown(flags, p) && m_hotControl == pressed) {
            RepaintRect(pressed->GetBounds());
        }
        // m_captureSet marks the press as dealt with even where no grab is allowed; m_grabbedMouse
        // records a real grab, so the release undoes only what was done.
        if (!m_captureSet) {
            if (isVisible() && PointerGrabAllowed(QGuiApplication::platformName(), windowType())) {
                grabMouse();
                m_grabbedMouse = true;
            }
            m_captureSet = true;
        }
        return;
    }
    // A press that hits no hot control drags the window.
    m_pressRect = kNoPressRect;
    BeginWindowDrag(globalPos);
}

void CDlgBase::HandleLButtonUp(unsigned flags, QPoint p) {
    // The grab and the held flag are both dropped before the control hears of the release, so
    // whatever its handler does runs with the mouse free.
    if (m_captureSet) {
        if (m_grabbedMouse && isVisible()) {
            releaseMouse();
        }
        m_grabbedMouse = false;
        m_captureSet = false;
    }
    m_buttonHeld = false;
    if (m_hotControl != nullptr) {
        CControlBase* hot = m_hotControl;
        if (hot->OnLButtonUp(flags, p)) {
            // The handler may have cleared m_hotControl, hence the fresh test here and again
            // below.
            if (m_hotControl != nullptr) {
                if (RepaintsWholeWindow(m_hotControl->Id())) {
                    RepaintAll();
                } else {
                    RepaintRect(m_hotControl->GetBounds());
                }
            }
        }
        if (m_hotControl != nullptr) {
            // The control stays hot if the release falls in its bounds at the press or in its
            // present ones. A drag that ends outside both leaves no hot control until the next
            // move finds one.
            if (m_pressRect.Contains(p) || m_hotControl->GetBounds().Contains(p)) {
                m_lastMousePoint = p;
            } else {
                m_lastMousePoint = QPoint(-1, -1);
                m_hotControl = nullptr;
            }
        }
    }
    m_doubleClickSeen = false;
    m_pressRect = kNoPressRect;
}

void CDlgBase::HandleLButtonDblClk(unsigned flags, QPoint p) {
    if (m_hotControl == nullptr) {
        return;
    }
    bool handled = false;
    // The loop only establishes that some control lies under the point; the double click itself
    // goes to the hot control.
    ForEachControl([&](CControlBase& c) {
        if (!handled && c.GetBounds().Contains(p)) {
            handled = true;
        }
    });
    if (handled) {
        CControlBase* hot = m_hotControl;
        // Qt sends another release after a double click, and HandleLButtonUp measures it against
        // this rectangle.
        m_pressRect = hot->GetBounds();
        m_doubleClickSeen = true;
        if (hot->OnLButtonDblClk(flags, p) && m_hotControl == hot) {
            RepaintRect(hot->GetBounds());
        }
    }
}

void CDlgBase::HandleRButtonUp(unsigned flags, QPoint p) {
    if (m_hotControl == nullptr) {
        return;
    }
    // Only the first control list is searched, and a match sends the click to the hot control.
    // Returning straight after the handler means the list is not walked further if the handler
    // changed it.
    for (const auto& c : m_controlLists[0]) {
        if (c->GetBounds().Contains(p)) {
            CControlBase* hot = m_hotControl;
            if (hot->OnRButtonUp(flags, p) && m_hotControl == hot) {
                RepaintRect(hot->GetBounds());
            }
            return;
        }
    }
}

void CDlgBase::BeginWindowDrag(QPoint globalPos) {
    // When the system takes the move over, m_windowDrag stays false and mouseMoveEvent does no
    // moving of its own.
    if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) {
        return;
    }
    // Platforms without a window manager move (offscreen, some X servers):
    // follow the pointer ourselves until the button comes up.
    m_windowDrag = true;
    // Pressed at (500, 300) with the window at (400, 250), the offset is (100, 50); a pointer at
    // (520, 310) then puts the window at (420, 260).
    m_dragOffset = globalPos - pos();
}

void CDlgBase::mouseMoveEvent(QMouseEvent* event) {
    if (m_windowDrag) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    HandleMouseMove(FlagsOf(event->buttons()), event->position().toPoint());
}

void CDlgBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        HandleLButtonDown(FlagsOf(event->buttons()), event->position().toPoint(),
                          event->globalPosition().toPoint());
    }
}

void CDlgBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The press that began the drag hit no control, so its release ends the drag and is not
        // routed to one.
        if (m_windowDrag) {
            m_windowDrag = false;
            return;
        }
        HandleLButtonUp(FlagsOf(event->buttons()), event->position().toPoint());
    } else if (event->button() == Qt::RightButton) {
        HandleRButtonUp(FlagsOf(event->buttons()), event->position().toPoint());
    }
}

void CDlgBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        HandleLButtonDblClk(FlagsOf(event->buttons()), event->position().toPoint());
    }
}

void CDlgBase::leaveEvent(QEvent*) {
    HandleMouseLeave();
}

// Finds the control under the pointer at once, without waiting for the first move; during a held
// press the hot control must not change.
void CDlgBase::enterEvent(QEnterEvent* event) {
    QDialog::enterEvent(event);
    if (!m_buttonHeld) {
        HandleMouseMove(0, event->position().toPoint());
    }
}

void CDlgBase::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends this event on losing activation too; only gaining it matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RecomputeControlUnderPointer();
    }
}

void CDlgBase::RecomputeControlUnderPointer() {
    // With a press or a window drag under way, a new search could disturb the control or the move
    // in progress.
    if (!isVisible() || isMinimized() || m_buttonHeld || m_windowDrag) {
        return;
    }
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (rect().contains(p)) {
        HandleMouseMove(0, p);
    }
}

// Goes from the highest slot down to 1 and dismisses each visible popup. A true result tells
// keyPressEvent that Escape is used up, so the dialog itself stays open.
bool CDlgBase::DismissPopupsByEscape() {
    bool dismissed = false;
    for (int slot = kPopupSlotCount; slot >= 1; --slot) {
        const auto& entry = m_popupSlots.at(static_cast<std::size_t>(slot - 1));
        if (CWndPopup* popup = entry.alive.data(); popup != nullptr && popup->isVisible()) {
            popup->DismissByEscape();
            dismissed = true;
        }
    }
    return dismissed;
}

// Escape and Enter are kept from QDialog, which would otherwise reject the dialog or click its
// default button by itself.
void CDlgBase::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!DismissPopupsByEscape()) {
            OnKeyEscape();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnKeyEnter();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace gm
