#include "SkinImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <map>

namespace gm {

namespace {

QString& OverriddenFolder() {
    static QString folder;
    return folder;
}

std::map<QString, SkinImage>& Cache() {
    // Decoded images are shared by every control that shows them.
    static std::map<QString, SkinImage> cache;
    return cache;
}

} // namespace

QString SkinFolder() {
    if (!OverriddenFolder().isEmpty()) {
        return OverriddenFolder();
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString beside = exeDir + QStringLiteral("/skins");
    if (QFileInfo(beside).isDir()) {
        return beside;
    }
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/gaming-mouse/skins"));
}

void SetSkinFolder(const QString& folder) {
    OverriddenFolder() = folder;
}

SkinImage LoadSkinImage(const QString& relativeName) {
    const QString path = SkinFolder() + QLatin1Char('/') + relativeName;
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    QImage decoded(path);
    if (decoded.isNull()) {
        return nullptr; // a file that appears later is still picked up
    }
    // In place: a second picture of a large frame costs its page faults.
    decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    auto image = std::make_shared<const QImage>(std::move(decoded));
    cache.emplace(path, image);
    return image;
}

void ClearSkinImageCache() {
    Cache().clear();
}

void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& source,
                        const QRect& target) {
    if (!image || image->isNull() || source.isEmpty() || target.isEmpty()) {
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, *image, source);
}

void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& target) {
    if (image) {
        DrawImageStretched(p, image, image->rect(), target);
    }
}

void DrawStripThird(QPainter& p, const SkinImage& strip, int index, const QRect& target) {
    if (!strip) {
        return;
    }
    const int third = strip->width() / 3;
    DrawImageStretched(p, strip, QRect(third * index, 0, third, strip->height()), target);
}

} // namespace gm
