#include "SkinImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <future>
#include <map>
#include <system_error>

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

// Pictures being decoded on a thread of their own, by full path.
std::map<QString, std::future<QImage>>& Pending() {
    static std::map<QString, std::future<QImage>> pending;
    return pending;
}

QString PathOf(const QString& relativeName) {
    return SkinFolder() + QLatin1Char('/') + relativeName;
}

QImage Decode(const QString& path) {
    QImage decoded(path);
    // In place: a second picture of a large frame costs its page faults.
    if (!decoded.isNull()) {
        decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return decoded;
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

void PrefetchSkinImage(const QString& relativeName) {
    const QString path = PathOf(relativeName);
    if (Cache().count(path) != 0 || Pending().count(path) != 0) {
        return;
    }
    try {
        Pending().emplace(path, std::async(std::launch::async, [path] { return Decode(path); }));
    } catch (const std::system_error&) {
        // No thread to spare: the picture is decoded when it is asked for.
    }
}

SkinImage LoadSkinImage(const QString& relativeName) {
    const QString path = PathOf(relativeName);
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    QImage decoded;
    if (auto it = Pending().find(path); it != Pending().end()) {
        // At most the rest of a decode that would otherwise start now.
        decoded = it->second.get();
        Pending().erase(it);
    } else {
        decoded = Decode(path);
    }
    if (decoded.isNull()) {
        return nullptr; // a file that appears later is still picked up
    }
    auto image = std::make_shared<const QImage>(std::move(decoded));
    cache.emplace(path, image);
    return image;
}

void ClearSkinImageCache() {
    Pending().clear(); // waits for the decodes still running
    Cache().clear();
}

void TrimSkinImageCache() {
    std::erase_if(Cache(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

bool IsSkinImageCached(const QString& relativeName) {
    return Cache().count(PathOf(relativeName)) != 0;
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
