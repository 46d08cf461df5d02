/*
 * Shows three lines of text in a small translucent box that takes no focus, and removes it after a
 * countdown. COsdPresenter creates the box on the first Show, reuses it for later texts and
 * destroys it from Tick. The box chooses its window type and place from the platform and the owner
 * window, then paints itself from an image it renders anew for each paint.
 */
#include "OSDDialog.h"

#include "DlgBase.h"
#include "SkinFont.h"
#include "SkinGeometry.h"
#include "SkinTypes.h"
#include "settings/Language.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace gm {

namespace {

constexpr ColorRef kOsdBackground = 0x00A449A4;
constexpr int kOsdBackgroundAlpha = 128;
constexpr int kDesignWidth = 180;
constexpr int kDesignHeight = 140;

} // namespace

// The tooltip type is used only on Wayland with a shown owner, because such a popup needs a parent
// window to be placed against. In the other cases the box is a tool window that stays on top.
Qt::WindowFlags COSDDialog::WindowFlagsFor(QStringView platformName, bool ownerShown) {
    if (platformName.startsWith(u"wayland") && ownerShown) {
        return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    }
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::WindowDoesNotAcceptFocus;
}

// The Qt parent is null even when an owner is given, so the owner does not delete the box; the
// presenter's unique_ptr does.
COSDDialog::COSDDialog(QWidget* owner)
    : QDialog(nullptr,
              WindowFlagsFor(QGuiApplication::platformName(),
                             owner != nullptr && owner->isVisible() && !owner->isMinimized())) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Window opacity is not applied by Wayland compositors (nor by every X11
    // one): the box is see-through by its own pixels instead.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Gaming Mouse"));
    if (owner != nullptr && windowType() == Qt::ToolTip) {
        m_owner = owner->window();
        // Forces the native window into being, as windowHandle() is null until then. The transient
        // parent has to be set before the box is shown.
        winId();
        if (QWindow* handle = windowHandle(); handle != nullptr) {
            handle->setTransientParent(owner->window()->windowHandle());
        }
    }
}

QRect COSDDialog::PlacementFor(const QRect& workArea, double s) {
    const int w = geometry::Scaled(kDesignWidth, s);
    const int h = geometry::Scaled(kDesignHeight, s);
    // Left plus width is used because QRect::right() is one less. At a scale of 1, a work area of
    // 1920 by 1040 from (0, 0) puts the 180 by 140 box at (1740, 900).
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    return QRect(right - w, bottom - h, w, h);
}

void COSDDialog::PlaceOnScreen() {
    QRect place = PlacementFor(DesktopWorkArea(), UiScale);
    if (m_owner != nullptr) {
        // Where the owner is the compositor knows, not the program: only the
        // offset from it counts.
        place.moveBottomRight(m_owner->geometry().bottomRight());
    }
    setFixedSize(place.size());
    move(place.topLeft());
}

void COSDDialog::SetOsdTexts(std::u16string line1, std::u16string line2, std::u16string line3) {
    m_line1 = std::move(line1);
    m_line2 = std::move(line2);
    m_line3 = std::move(line3);
    update();
}

QImage COSDDialog::RenderToImage() const {
    const double s = UiScale;
    // The image takes the widget's size, which PlaceOnScreen has fixed from the same scale.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QColor background = FromColorRef(kOsdBackground);
    background.setAlpha(kOsdBackgroundAlpha);
    image.fill(background);
    QPainter p(&image);
    const std::u16string& face = ApplicationFont.UiFontName;
    const QFont small = MakeSkinFont(face, geometry::Scaled(24, s), 700);
    const QFont large = MakeSkinFont(face, geometry::Scaled(48, s));
    const auto drawAt = [&](const QFont& font, const std::u16string& text, int x, int y) {
        p.setFont(font);
        p.setPen(Qt::white);
        // The rectangle starts at the scaled point but is as large as the whole box, so long text
        // is cut off at the image's edge and not wrapped.
        p.drawText(QRect(geometry::Scaled(x, s), geometry::Scaled(y, s), width(), height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromStdU16String(text));
    };
    drawAt(small, m_line1, 58, 20);
    // The left edge depends on the number of characters, so values of different length do not all
    // start at the same place.
    drawAt(large, m_line2, geometry::OsdValueLineX(m_line2.size(), face), 44);
    drawAt(small, m_line3, geometry::OsdLowerLineX(m_line3.size()), 92);
    return image;
}

void COSDDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Replaces what the window held, so the alpha is the box's own.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, RenderToImage());
}

COsdPresenter::COsdPresenter() = default;
COsdPresenter::~COsdPresenter() = default;

// Returns true only when this call created the box. A call while it is up replaces the texts and
// starts the countdown afresh.
bool COsdPresenter::Show(std::u16string line1, std::u16string line2, std::u16string line3) {
    const bool created = !m_window;
    if (created) {
        m_window = std::make_unique<COSDDialog>(m_owner.data());
        // Placed before it is shown, so it does not first appear elsewhere.
        m_window->PlaceOnScreen();
        m_window->show();
    }
    m_window->SetOsdTexts(std::move(line1), std::move(line2), std::move(line3));
    m_countdown = kCountdownTicks;
    return created;
}

bool COsdPresenter::Tick() {
    if (!m_window) {
        return false;
    }
    // A countdown of 2 gives two ticks that return true; the third closes the box and returns
    // false, as does a tick with no box.
    if (m_countdown != 0) {
        --m_countdown;
        return true;
    }
    m_window->close();
    m_window.reset();
    return false;
}

} // namespace gm
