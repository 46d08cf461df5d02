// Painting a skinned dialog: the frame picture and its cache, the controls
// over it, and the repaints the controls ask for.

#include "DlgBase.h"
#include "SkinImages.h"
#include "settings/Language.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace gm {
namespace {

// Premultiplied colour is the colour over black, which is what the
// transparent parts of a frame picture sit on.
ColorRef AverageColourOf(const QImage& pixels) {
    const int bw = pixels.width();
    const int bh = pixels.height();
    unsigned long long red = 0;
    unsigned long long green = 0;
    unsigned long long blue = 0;
    // A large opaque skin picture comes in three bytes a pixel, red first.
    const bool threeBytes = pixels.format() == QImage::Format_RGB888;
    for (int y = 0; y < bh; ++y) {
        if (threeBytes) {
            const uchar* line = pixels.constScanLine(y);
            for (int x = 0; x < bw; ++x) {
                red += line[3 * x];
                green += line[3 * x + 1];
                blue += line[3 * x + 2];
            }
            continue;
        }
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < bw; ++x) {
            red += static_cast<unsigned>(qRed(line[x]));
            green += static_cast<unsigned>(qGreen(line[x]));
            blue += static_cast<unsigned>(qBlue(line[x]));
        }
    }
    const unsigned long long count =
        static_cast<unsigned long long>(bw) * static_cast<unsigned long long>(bh);
    return static_cast<ColorRef>((red / count) | ((green / count) << 8) | ((blue / count) << 16));
}

} // namespace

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

void CDlgBase::ApplyFrameBitmap(const QImage& bitmap) {
    m_frameName.clear();
    SetFrame(bitmap.convertToFormat(QImage::Format_RGB32));
}

void CDlgBase::SetFrameInset(QSize pictureSize) {
    const int bw = pictureSize.width();
    const int bh = pictureSize.height();
    m_frameInset =
        (m_windowSize.width() <= bw && m_windowSize.height() <= bh) ? 0 : std::min({bw, 100, bh});
}

void CDlgBase::SetFrame(const QImage& pixels) {
    SetFrameInset(pixels.size());
    if (pixels.isNull()) {
        return;
    }
    m_frameAverageColour = AverageColourOf(pixels);
    m_frameAverageKnown = true;
    m_frameSource = pixels;
    m_frameScale = UiScale;
    m_frameCache = QImage();
}

ColorRef CDlgBase::FrameAverageColour() const {
    if (!m_frameAverageKnown) {
        // A frame read from a file is looked at when first drawn, not when
        // the window is built: the decode runs meanwhile on another thread.
        // Its colour is kept when the picture is let go of.
        if (const QImage& source = FrameSource(); !source.isNull()) {
            m_frameAverageColour = AverageColourOf(source);
        }
        m_frameAverageKnown = true;
    }
    return m_frameAverageColour;
}

const QImage& CDlgBase::FrameSource() const {
    if (m_frameSource.isNull() && !m_frameName.isEmpty()) {
        if (SkinImage image = LoadSkinImage(m_frameName)) {
            m_frameSource = *image;
        }
    }
    return m_frameSource;
}

const QImage& CDlgBase::FrameCache() const {
    if (m_frameCache.isNull()) {
        FrameSource();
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
    // Only the size for now; the pixels when the frame is first drawn.
    m_frameSize = image.Size();
    SetFrameInset(m_frameSize);
    m_frameName = relativeName;
    m_frameSource = QImage();
    m_frameScale = UiScale;
    m_frameCache = QImage();
    m_frameAverageKnown = false;
    return true;
}

void CDlgBase::ReleaseFrameImages() {
    m_frameCache = QImage();
    if (!m_frameName.isEmpty()) {
        m_frameSource = QImage();
    }
}

void CDlgBase::DrawFrameBackground(QPainter& p, const SkinRect& client) const {
    p.fillRect(client.ToQRect(), FromColorRef(FrameAverageColour()));
    if (const QImage& cache = FrameCache(); !cache.isNull()) {
        const int w = std::min(m_frameSize.width(), client.Width());
        const int h = std::min(m_frameSize.height(), client.Height());
        p.drawImage(QPoint(0, 0), cache, QRect(0, 0, w, h));
    }
}

void CDlgBase::ReleaseControlImages() {
    ForEachControl([](CControlBase& c) { c.ReleaseImages(); });
}

void CDlgBase::RepaintRect(const SkinRect& rect) {
    update(rect.ToQRect());
}

void CDlgBase::RepaintAll() {
    update();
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

} // namespace gm
