#include "OSDDialog.h"

#include "DlgBase.h"
#include "SkinFont.h"
#include "SkinGeometry.h"
#include "SkinTypes.h"
#include "settings/Language.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace gm {

namespace {

constexpr ColorRef kOsdBackground = 0x00A449A4;
constexpr int kDesignWidth = 180;
constexpr int kDesignHeight = 140;

} // namespace

COSDDialog::COSDDialog()
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowOpacity(128.0 / 255.0);
    setWindowTitle(QStringLiteral("Gaming Mouse"));
}

QRect COSDDialog::PlacementFor(const QRect& workArea, double s) {
    const int w = geometry::Scaled(kDesignWidth, s);
    const int h = geometry::Scaled(kDesignHeight, s);
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    return QRect(right - w, bottom - h, w, h);
}

void COSDDialog::PlaceOnScreen() {
    const QRect place = PlacementFor(DesktopWorkArea(), UiScale);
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
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(FromColorRef(kOsdBackground));
    QPainter p(&image);
    const std::u16string& face = ApplicationFont.UiFontName;
    const QFont small = MakeSkinFont(face, geometry::Scaled(24, s), 700);
    const QFont large = MakeSkinFont(face, geometry::Scaled(48, s));
    const auto drawAt = [&](const QFont& font, const std::u16string& text, int x, int y) {
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(geometry::Scaled(x, s), geometry::Scaled(y, s), width(), height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromStdU16String(text));
    };
    drawAt(small, m_line1, 58, 20);
    drawAt(large, m_line2, geometry::OsdValueLineX(m_line2.size(), face), 44);
    drawAt(small, m_line3, geometry::OsdLowerLineX(m_line3.size()), 92);
    return image;
}

void COSDDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderToImage());
}

COsdPresenter::COsdPresenter() = default;
COsdPresenter::~COsdPresenter() = default;

bool COsdPresenter::Show(std::u16string line1, std::u16string line2, std::u16string line3) {
    const bool created = !m_window;
    if (created) {
        m_window = std::make_unique<COSDDialog>();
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
    if (m_countdown != 0) {
        --m_countdown;
        return true;
    }
    m_window->close();
    m_window.reset();
    return false;
}

} // namespace gm
