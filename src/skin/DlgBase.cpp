// The skinned dialog's life: creation, running and ending, the kind of
// window it is, the controls it owns and the popups it keeps open.

#include "DlgBase.h"

#include "OpenDialogRegistry.h"
#include "SkinIcon.h"
#include "SkinImages.h"
#include "WndPopup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace gm {

QRect DesktopWorkArea() {
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        return screen->availableGeometry();
    }
    return QRect(0, 0, 1920, 1080);
}

CDlgBase::CDlgBase(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint covers the whole window
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Gaming Mouse"));
    if (const QIcon icon = SkinFileIcon(QStringLiteral("resources/128.png")); !icon.isNull()) {
        setWindowIcon(icon);
    }
}

CDlgBase::~CDlgBase() {
    if (m_registered) {
        UnregisterOpenDialog(this);
    }
    m_hotControl = nullptr;
    m_pressedControl = nullptr;
    for (auto& list : m_controlLists) {
        list.clear();
    }
}

int CDlgBase::RunModal() {
    m_runningModal = true;
    EnsureInitialised();
    const int result = exec();
    m_runningModal = false;
    // The window below lost the pointer when this one opened; a click where
    // it still is must reach the control there, not start a window drag.
    if (auto* owner = dynamic_cast<CDlgBase*>(parentWidget())) {
        owner->RecomputeControlUnderPointer();
    }
    return result == QDialog::Accepted ? kResultOk : kResultCancel;
}

void CDlgBase::ShowModeless() {
    EnsureInitialised();
    show();
}

void CDlgBase::EnsureInitialised() {
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    OnInitDialog();
}

bool CDlgBase::OnInitDialog() {
    setFixedSize(m_windowSize);
    if (!m_runningModal) {
        show();
    }
    InitUI(SkinRect{0, 0, width(), height()});
    CentreWindow();
    return true;
}

void CDlgBase::SetTopMost(bool topMost) {
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
}

void CDlgBase::SetToolWindow(bool tool) {
    setWindowFlag(Qt::Tool, tool);
}

void CDlgBase::SetTransientOwner(QWidget* owner) {
    if (owner == nullptr) {
        return;
    }
    winId(); // the native window, which carries the link
    if (QWindow* handle = windowHandle(); handle != nullptr) {
        handle->setTransientParent(owner->window()->windowHandle());
    }
}

void CDlgBase::SetOpacity(double opacity) {
    setWindowOpacity(opacity);
}

void CDlgBase::CentreWindow() {
    QRect area;
    if (QWidget* owner = parentWidget(); owner != nullptr) {
        area = owner->window()->geometry();
    } else {
        area = DesktopWorkArea();
    }
    if (area.isValid()) {
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void CDlgBase::OnOK() {
    done(QDialog::Accepted);
}

void CDlgBase::OnCancel() {
    done(QDialog::Rejected);
}

void CDlgBase::done(int result) {
    // A step or close timer that fired after the end would end it again and
    // turn a Cancel into an OK.
    for (auto& entry : m_timers) {
        entry.second.stop();
    }
    m_timers.clear();
    m_hoverTimer.stop();
    QDialog::done(result);
}

CControlBase* CDlgBase::FindControl(std::uint32_t id) const {
    for (const auto& list : m_controlLists) {
        for (const auto& control : list) {
            if (control->Id() == id) {
                return control.get();
            }
        }
    }
    return nullptr;
}

void CDlgBase::ClearControlList(int list) {
    auto& controls = m_controlLists.at(static_cast<std::size_t>(list - 1));
    for (const auto& control : controls) {
        if (control.get() == m_hotControl) {
            m_hotControl = nullptr;
        }
        if (control.get() == m_pressedControl) {
            m_pressedControl = nullptr;
        }
    }
    controls.clear();
}

CWndPopup* CDlgBase::Popup(int slot) const {
    const auto& entry = m_popupSlots.at(static_cast<std::size_t>(slot - 1));
    return entry.held != nullptr ? entry.alive.data() : nullptr;
}

void CDlgBase::SetPopup(int slot, CWndPopup* popup) {
    auto& entry = m_popupSlots.at(static_cast<std::size_t>(slot - 1));
    entry.held = popup;
    entry.alive = popup;
}

void CDlgBase::ClosePopup(int slot) {
    auto& entry = m_popupSlots.at(static_cast<std::size_t>(slot - 1));
    if (entry.held == nullptr) {
        return;
    }
    if (m_pressedControl != nullptr && m_pressedControl != m_hotControl) {
        m_pressedControl->CancelPress(0);
        m_pressedControl = nullptr;
    }
    if (CWndPopup* popup = entry.alive.data(); popup != nullptr) {
        popup->PostClose();
    }
    entry.held = nullptr;
    entry.alive = nullptr;
}

void CDlgBase::RegisterAsOpenDialog() {
    if (!m_registered) {
        m_registered = RegisterOpenDialog(this);
    }
}

void CDlgBase::showEvent(QShowEvent* event) {
    if (m_frameSource.isNull() && !m_frameName.isEmpty()) {
        // Released while hidden: decoding starts before the first paint asks.
        PrefetchSkinImage(m_frameName);
    }
    EnsureInitialised();
    QDialog::showEvent(event);
    RecomputeControlUnderPointer();
}

void CDlgBase::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
}

} // namespace gm
