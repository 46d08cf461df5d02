#include "DlgBase.h"

#include "OpenDialogRegistry.h"
#include "SkinImages.h"
#include "WndPopup.h"
#include "settings/Language.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace gm {

namespace {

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
    if (SkinImage icon = LoadSkinImage(QStringLiteral("resources/128.png"))) {
        setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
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

template <class F> void CDlgBase::ForEachControl(F&& f) const {
    for (const auto& list : m_controlLists) {
        for (const auto& control : list) {
            f(*control);
        }
    }
}

void CDlgBase::DrawControls(QPainter& p, const SkinRect& update) {
    // Dialogs hand in their whole client area; a paint of a damaged part
    // clips the painter, and what lies outside the clip is not drawn at all.
    SkinRect area = update;
    if (p.hasClipping()) {
        const QRect clip = p.clipBoundingRect().toAlignedRect().intersected(update.ToQRect());
        if (clip.isEmpty()) {
            return;
        }
        area = SkinRect::FromQRect(clip);
    }
    ForEachControl([&](CControlBase& c) {
        if (c.IsDrawn() && c.GetBounds().Intersects(area)) {
            c.Draw(p, area);
        }
    });
}

QImage CDlgBase::RenderToImage() {
    const QSize size = isVisible() || testAttribute(Qt::WA_Resized) ? this->size() : m_windowSize;
    // DrawWindow covers the whole client area, so the buffer is not cleared.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    DrawWindow(p, SkinRect{0, 0, size.width(), size.height()});
    return image;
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

void CDlgBase::ApplyFrameBitmap(const QImage& bitmap) {
    m_frameName.clear();
    SetFrame(bitmap.convertToFormat(QImage::Format_RGB32));
}

void CDlgBase::SetFrame(const QImage& pixels) {
    const int bw = pixels.width();
    const int bh = pixels.height();
    m_frameInset =
        (m_windowSize.width() <= bw && m_windowSize.height() <= bh) ? 0 : std::min({bw, 100, bh});
    if (pixels.isNull()) {
        return;
    }
    // Premultiplied colour is the colour over black, which is what the
    // transparent parts of a frame picture sit on.
    unsigned long long red = 0;
    unsigned long long green = 0;
    unsigned long long blue = 0;
    for (int y = 0; y < bh; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < bw; ++x) {
            red += static_cast<unsigned>(qRed(line[x]));
            green += static_cast<unsigned>(qGreen(line[x]));
            blue += static_cast<unsigned>(qBlue(line[x]));
        }
    }
    const unsigned long long count =
        static_cast<unsigned long long>(bw) * static_cast<unsigned long long>(bh);
    m_frameAverageColour =
        static_cast<ColorRef>((red / count) | ((green / count) << 8) | ((blue / count) << 16));
    m_frameSource = pixels;
    m_frameScale = UiScale;
    m_frameCache = QImage();
}

const QImage& CDlgBase::FrameCache() const {
    if (m_frameCache.isNull() && m_frameSource.isNull() && !m_frameName.isEmpty()) {
        if (SkinImage image = LoadSkinImage(m_frameName)) {
            m_frameSource = *image;
        }
    }
    if (!m_frameCache.isNull() || m_frameSource.isNull()) {
        return m_frameCache;
    }
    const int bw = m_frameSource.width();
    const int bh = m_frameSource.height();
    m_frameCache = QImage(m_frameSize, QImage::Format_RGB32);
    m_frameCache.fill(Qt::black);
    QPainter p(&m_frameCache);
    const double s = m_frameScale;
    // The cache always takes the main frame's design rectangle.
    const QRect designSource(0, 0, 1127, 740);
    const QRect target(0, 0, static_cast<int>((bw - m_frameInset) * s),
                       static_cast<int>((bh - m_frameInset) * s));
    const QRect source = designSource.intersected(m_frameSource.rect());
    if (!source.isEmpty() && !target.isEmpty()) {
        // Keep the scale of the design rectangle when the bitmap is smaller.
        const QRect scaledTarget(0, 0, target.width() * source.width() / designSource.width(),
                                 target.height() * source.height() / designSource.height());
        p.drawImage(scaledTarget, m_frameSource, source);
    }
    return m_frameCache;
}

bool CDlgBase::LoadFrameFromResource(const QString& relativeName) {
    return LoadFrameFromFile(relativeName);
}

bool CDlgBase::LoadFrameFromFile(const QString& relativeName) {
    SkinImage image = LoadSkinImage(relativeName);
    if (!image) {
        return false;
    }
    // Skin images are premultiplied, so the picture needs no flattened copy.
    m_frameSize = image->size();
    SetFrame(*image);
    m_frameName = relativeName;
    return true;
}

void CDlgBase::ReleaseFrameImages() {
    m_frameCache = QImage();
    if (!m_frameName.isEmpty()) {
        m_frameSource = QImage();
    }
}

void CDlgBase::DrawFrameBackground(QPainter& p, const SkinRect& client) const {
    p.fillRect(client.ToQRect(), FromColorRef(m_frameAverageColour));
    if (const QImage& cache = FrameCache(); !cache.isNull()) {
        const int w = std::min(m_frameSize.width(), client.Width());
        const int h = std::min(m_frameSize.height(), client.Height());
        p.drawImage(QPoint(0, 0), cache, QRect(0, 0, w, h));
    }
}

void CDlgBase::ReleaseControlImages() {
    ForEachControl([](CControlBase& c) { c.ReleaseImages(); });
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

std::intptr_t CDlgBase::SendMessage(std::uint32_t message, std::intptr_t first,
                                    std::intptr_t second) {
    return OnMessage(message, first, second);
}

void CDlgBase::PostMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second) {
    QMetaObject::invokeMethod(
        this, [this, message, first, second] { OnMessage(message, first, second); },
        Qt::QueuedConnection);
}

std::intptr_t CDlgBase::OnMessage(std::uint32_t message, std::intptr_t, std::intptr_t) {
    if (message == msg::Close) {
        close();
    }
    return 0;
}

void CDlgBase::SetTimer(int id, int intervalMs) {
    m_timers[id].start(intervalMs, this);
}

void CDlgBase::KillTimer(int id) {
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        it->second.stop();
        m_timers.erase(it);
    }
}

bool CDlgBase::IsTimerActive(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.isActive();
}

void CDlgBase::OnTimer(int) {}

bool CDlgBase::RepaintsWholeWindow(std::uint32_t) const {
    return false;
}

void CDlgBase::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hoverTimer.timerId()) {
        m_hoverTimer.stop();
        HandleMouseHover(m_hoverPoint);
        return;
    }
    for (auto& [id, timer] : m_timers) {
        if (timer.timerId() == event->timerId()) {
            const int timerId = id; // the handler may stop or restart it
            OnTimer(timerId);
            return;
        }
    }
    QDialog::timerEvent(event);
}

void CDlgBase::RepaintRect(const SkinRect& rect) {
    update(rect.ToQRect());
}

void CDlgBase::RepaintAll() {
    update();
}

void CDlgBase::RegisterAsOpenDialog() {
    if (!m_registered) {
        m_registered = RegisterOpenDialog(this);
    }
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

void CDlgBase::HandleMouseMove(unsigned flags, QPoint p) {
    if (!m_tracking) {
        m_tracking = RequestMouseTracking();
    }
    if (m_tracking) {
        m_hoverPoint = p;
        m_hoverTimer.start(1, this);
    }
    if (m_hotControl != nullptr && m_hotControl->GetBounds().Contains(p) && m_tracking) {
        m_lastMousePoint = p;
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
        ForEachControl([&](CControlBase& c) {
            if (c.IsDrawn() && c.HitTest()) {
                c.OnMouseMove(flags, m_lastMousePoint);
                if (c.GetBounds().Contains(p)) {
                    found = &c;
                }
            }
        });
    }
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
    m_tracking = false;
    m_hoverTimer.stop();
    if (m_buttonHeld || m_hotControl == nullptr) {
        return;
    }
    m_lastMousePoint = QPoint(-1, -1);
    if (isMaximized()) {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        if (m_hotControl->GetBounds().Contains(cursor)) {
            m_lastMousePoint = cursor;
        }
    }
    CControlBase* hot = m_hotControl;
    m_hotControl = nullptr;
    hot->OnMouseMove(0, m_lastMousePoint);
    RepaintRect(hot->GetBounds());
}

void CDlgBase::HandleMouseHover(QPoint p) {
    if (m_hotControl != nullptr && m_hotControl->GetBounds().Contains(p)) {
        m_lastMousePoint = p;
        RepaintRect(m_hotControl->GetBounds());
    }
}

void CDlgBase::HandleLButtonDown(unsigned flags, QPoint p, QPoint globalPos) {
    if (m_pressedControl != nullptr && m_pressedControl != m_hotControl) {
        m_pressedControl->CancelPress(0);
        m_pressedControl = nullptr;
    }
    if (m_hotControl != nullptr && m_hotControl->GetBounds().Contains(p)) {
        m_buttonHeld = true;
        m_pressedControl = m_hotControl;
        m_pressRect = m_hotControl->GetBounds();
        CControlBase* pressed = m_hotControl;
        if (pressed->OnLButtonDown(flags, p) && m_hotControl == pressed) {
            RepaintRect(pressed->GetBounds());
        }
        if (!m_captureSet) {
            if (isVisible() && PointerGrabAllowed(QGuiApplication::platformName(), windowType())) {
                grabMouse();
                m_grabbedMouse = true;
            }
            m_captureSet = true;
        }
        return;
    }
    m_pressRect = kNoPressRect;
    BeginWindowDrag(globalPos);
}

void CDlgBase::HandleLButtonUp(unsigned flags, QPoint p) {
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
            if (m_hotControl != nullptr) {
                if (RepaintsWholeWindow(m_hotControl->Id())) {
                    RepaintAll();
                } else {
                    RepaintRect(m_hotControl->GetBounds());
                }
            }
        }
        if (m_hotControl != nullptr) {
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
    ForEachControl([&](CControlBase& c) {
        if (!handled && c.GetBounds().Contains(p)) {
            handled = true;
        }
    });
    if (handled) {
        CControlBase* hot = m_hotControl;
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
    if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) {
        return;
    }
    // Platforms without a window manager move (offscreen, some X servers):
    // follow the pointer ourselves until the button comes up.
    m_windowDrag = true;
    m_dragOffset = globalPos - pos();
}

void CDlgBase::paintEvent(QPaintEvent* event) {
    if (isMinimized()) {
        return;
    }
    // The window's backing store is the off-screen picture, copied to the
    // screen in one block. Only what was damaged is drawn into it: a drag
    // repaints one control, not the whole stretched frame.
    QPainter p(this);
    p.setClipRegion(event->region());
    DrawWindow(p, SkinRect{0, 0, width(), height()});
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

void CDlgBase::enterEvent(QEnterEvent* event) {
    QDialog::enterEvent(event);
    if (!m_buttonHeld) {
        HandleMouseMove(0, event->position().toPoint());
    }
}

void CDlgBase::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RecomputeControlUnderPointer();
    }
}

void CDlgBase::RecomputeControlUnderPointer() {
    if (!isVisible() || isMinimized() || m_buttonHeld || m_windowDrag) {
        return;
    }
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (rect().contains(p)) {
        HandleMouseMove(0, p);
    }
}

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

void CDlgBase::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
}

} // namespace gm
