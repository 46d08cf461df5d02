#include "WndPopup.h"

#include "DlgBase.h"
#include "SkinFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace gm {

std::optional<std::uint32_t> DeactivationMessage(int popupKind) {
    switch (popupKind) {
    case 0:
        return 1029;
    case 2:
        return 1042;
    case 3:
        return 1045;
    case 6:
        return 1057;
    case 7:
        return 1126;
    case 9:
        return 1146;
    case 10:
        return 1156;
    case 11:
        return 1159;
    case 12:
        return 1162;
    case 13:
        return 1165;
    case 14:
        return 1168;
    case 15:
        return 1170;
    default:
        return std::nullopt;
    }
}

Qt::WindowFlags PopupWindowFlags(QStringView platformName) {
    if (platformName.startsWith(u"wayland")) {
        return Qt::Popup | Qt::FramelessWindowHint;
    }
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

bool PointerGrabAllowed(QStringView platformName, Qt::WindowType type) {
    return type == Qt::Popup || !platformName.startsWith(u"wayland");
}

CWndPopup::CWndPopup(int popupKind) : m_popupKind(popupKind), m_font(ApplicationUiFont()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CWndPopup::~CWndPopup() = default;

void CWndPopup::Create(CDlgBase* owner, const QRect& screenRect, std::uint32_t resultMessage,
                       std::int32_t context, Qt::WindowFlags windowKind) {
    m_owner = owner;
    m_resultMessage = resultMessage;
    m_context = context;
    m_position = screenRect.topLeft();
    // Owned by the dialog: it stays above it and goes away with it.
    setParent(owner, windowKind != Qt::WindowFlags()
                         ? windowKind
                         : PopupWindowFlags(QGuiApplication::platformName()));
    if (windowType() == Qt::Popup) {
        // A sub-list opened from a list belongs to that list for the window
        // system: popups nest, and each is placed relative to the one below.
        if (QWidget* below = QApplication::activePopupWidget(); below != nullptr && below != this) {
            winId();
            windowHandle()->setTransientParent(below->windowHandle());
        }
    }
    BuildItems();
    Render();
    move(m_position);
    show();
    // Losing activation is how a click elsewhere closes the popup, so it has
    // to hold it first; some window systems do not hand it to a tool window.
    raise();
    activateWindow();
}

CDlgBase* CWndPopup::Owner() const {
    return m_owner.data();
}

void CWndPopup::DrawItems(QPainter&, const SkinRect&) {}
void CWndPopup::DrawIcons(QPainter&, const SkinRect&) {}
void CWndPopup::BuildItems() {}

bool CWndPopup::HoverAt(int, int) {
    return false;
}

bool CWndPopup::PressAt(int, int) {
    return false;
}

bool CWndPopup::ReleaseAt(int, int) {
    return false;
}

bool CWndPopup::RightReleaseAt(int, int) {
    return false;
}

void CWndPopup::Render() {
    const QSize size = this->size().isEmpty() ? QSize(1, 1) : this->size();
    m_rendered = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_rendered.fill(Qt::black);
    {
        QPainter p(&m_rendered);
        const SkinRect client{0, 0, size.width(), size.height()};
        DrawItems(p, client);
        DrawIcons(p, client);
    }
    ++m_renderCount;
    update();
}

void CWndPopup::PostClose() {
    m_closeRequested = true;
    QPointer<CWndPopup> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->close();
            }
        },
        Qt::QueuedConnection);
}

void CWndPopup::OnActivationLost() {
    if (auto message = DeactivationMessage(m_popupKind)) {
        SendToOwner(*message, m_context, m_popupKind);
    }
}

void CWndPopup::DismissByEscape() {
    // Going away takes the activation too; that must not be told twice.
    m_wasActive = false;
    QPointer<CWndPopup> self(this);
    OnActivationLost();
    if (self) {
        self->close();
    }
}

void CWndPopup::HandleMouseMove(QPoint p) {
    if (!m_tracking) {
        m_tracking = true;
    }
    m_hoverPoint = p;
    m_hoverTimer.start(50, this);
    if (!m_pressed && HoverAt(p.x(), p.y())) {
        Render();
    }
}

void CWndPopup::HandleMouseLeave(QPoint cursor) {
    m_tracking = false;
    m_hoverTimer.stop();
    if (!m_pressed && HoverAt(cursor.x(), cursor.y())) {
        Render();
    }
}

void CWndPopup::HandleMouseHover(QPoint p) {
    // A held button keeps the row it went down on, or a slide and a short
    // rest would choose the row it ends on.
    if (!m_pressed && HoverAt(p.x(), p.y())) {
        Render();
    }
}

void CWndPopup::HandleLButtonDown(QPoint p) {
    m_pressed = true;
    // A popup window holds the pointer by being one.
    if (!m_captured && isVisible() && windowType() != Qt::Popup &&
        PointerGrabAllowed(QGuiApplication::platformName(), windowType())) {
        grabMouse();
        m_captured = true;
    }
    if (PressAt(p.x(), p.y())) {
        Render();
    }
}

void CWndPopup::HandleLButtonUp(QPoint p) {
    if (m_captured) {
        releaseMouse();
        m_captured = false;
    }
    m_pressed = false;
    if (ReleaseAt(p.x(), p.y())) {
        Render();
    }
}

void CWndPopup::HandleRButtonUp(QPoint p) {
    if (RightReleaseAt(p.x(), p.y())) {
        Render();
    }
}

std::intptr_t CWndPopup::SendToOwner(std::uint32_t message, std::intptr_t first,
                                     std::intptr_t second) {
    return m_owner ? m_owner->SendMessage(message, first, second) : 0;
}

void CWndPopup::SetPopupSize(int width, int height) {
    setFixedSize(std::max(1, width), std::max(1, height));
}

void CWndPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_rendered);
}

CWndPopup* CWndPopup::OtherPopupAt(QPoint globalPos) const {
    if (m_owner == nullptr) {
        return nullptr;
    }
    for (CWndPopup* other : m_owner->findChildren<CWndPopup*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->isVisible() && other->geometry().contains(globalPos)) {
            return other;
        }
    }
    return nullptr;
}

// A popup window gets every pointer event while it is the topmost one,
// wherever the pointer is: what happens over the list below a sub-list is
// handed to that list, and a press over none of them is a click elsewhere.
CWndPopup* CWndPopup::ReceiverOf(const QMouseEvent& event) {
    if (windowType() != Qt::Popup || rect().contains(event.position().toPoint())) {
        return this;
    }
    return OtherPopupAt(event.globalPosition().toPoint());
}

void CWndPopup::mouseMoveEvent(QMouseEvent* event) {
    CWndPopup* receiver = ReceiverOf(*event);
    if (receiver != this) {
        HandleMouseMove(event->position().toPoint()); // its own row lets go
    }
    if (receiver != nullptr) {
        receiver->HandleMouseMove(receiver->mapFromGlobal(event->globalPosition().toPoint()));
    }
}

void CWndPopup::mousePressEvent(QMouseEvent* event) {
    CWndPopup* receiver = ReceiverOf(*event);
    if (receiver == nullptr) {
        close();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        receiver->HandleLButtonDown(receiver->mapFromGlobal(event->globalPosition().toPoint()));
    }
}

void CWndPopup::mouseReleaseEvent(QMouseEvent* event) {
    CWndPopup* receiver = ReceiverOf(*event);
    if (receiver == nullptr) {
        receiver = this;
    }
    const QPoint p = receiver->mapFromGlobal(event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton) {
        receiver->HandleLButtonUp(p);
    } else if (event->button() == Qt::RightButton) {
        receiver->HandleRButtonUp(p);
    }
}

void CWndPopup::leaveEvent(QEvent*) {
    HandleMouseLeave(mapFromGlobal(QCursor::pos()));
}

void CWndPopup::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hoverTimer.timerId()) {
        m_hoverTimer.stop();
        HandleMouseHover(m_hoverPoint);
        return;
    }
    QWidget::timerEvent(event);
}

void CWndPopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            m_wasActive = true;
        } else if (m_wasActive) {
            m_wasActive = false;
            OnActivationLost();
        }
    }
    QWidget::changeEvent(event);
}

void CWndPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        DismissByEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CWndPopup::closeEvent(QCloseEvent* event) {
    // A popup window is closed by the window system on a click elsewhere,
    // without losing any activation first: the owner hears it the same way,
    // so its combo does not stay open over a list that is gone.
    if (windowType() == Qt::Popup && !m_closeRequested) {
        m_closeRequested = true;
        OnActivationLost();
    }
    SendToOwner(msg::PopupClosed, 0, 0);
    event->accept();
}

} // namespace gm
