#include "SkinImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <map>
#include <optional>

namespace gm {

struct SkinImageEntry {
    QString path;
    QSize size;
    std::optional<QImage> decoded;
    // A decode running on a thread of its own, when one was asked for.
    std::future<QImage> pending;
};

namespace {

std::atomic<std::size_t> decodeCount{0};

QString& OverriddenFolder() {
    static QString folder;
    return folder;
}

// Images by relative name; every control showing one holds the same entry.
std::map<QString, std::shared_ptr<SkinImageEntry>>& Cache() {
    static std::map<QString, std::shared_ptr<SkinImageEntry>> cache;
    return cache;
}

// Decodes asked for before the image itself was, by full path.
std::map<QString, std::future<QImage>>& Pending() {
    static std::map<QString, std::future<QImage>> pending;
    return pending;
}

QString PathOf(const QString& relativeName) {
    return SkinFolder() + QLatin1Char('/') + relativeName;
}

// Pictures from this size up (a window's frame) are worth a look at their
// pixels: one with no transparent pixel is kept in three bytes a pixel, a
// quarter less for as long as its window is shown, and drawn the same.
constexpr qsizetype kLargePictureBytes = 256 * 1024;

bool IsOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return true;
    }
    if (image.format() != QImage::Format_ARGB32) {
        return false; // not worth a look pixel by pixel
    }
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) != 255) {
                return false;
            }
        }
    }
    return true;
}

QImage Decode(const QString& path) {
    QImage decoded(path);
    // In place where the depth allows: a second picture of a large frame
    // costs its page faults.
    if (!decoded.isNull()) {
        const bool large = decoded.sizeInBytes() >= kLargePictureBytes;
        decoded.convertTo(large && IsOpaque(decoded) ? QImage::Format_RGB888
                                                     : QImage::Format_ARGB32_Premultiplied);
    }
    ++decodeCount;
    return decoded;
}

std::optional<std::future<QImage>> TakePending(const QString& path) {
    auto it = Pending().find(path);
    if (it == Pending().end()) {
        return std::nullopt;
    }
    std::future<QImage> future = std::move(it->second);
    Pending().erase(it);
    return future;
}

// Lets the decodes nobody has taken end, and forgets them.
void WaitForPendingDecodes() {
    for (auto& [path, future] : Pending()) {
        future.wait();
    }
    Pending().clear();
}

std::optional<std::future<QImage>> StartDecode(const QString& path) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr) {
        return std::nullopt; // decoded when it is looked at
    }
    // On Qt's own pool: converting a large picture there takes no further
    // threads, where on a thread of its own it would start two more.
    auto decode = std::make_shared<std::packaged_task<QImage()>>([path] { return Decode(path); });
    std::future<QImage> decoded = decode->get_future();
    pool->start([decode] { (*decode)(); });
    return decoded;
}

} // namespace

const QImage* SkinImage::Get() const {
    if (!m_entry) {
        return nullptr;
    }
    SkinImageEntry& entry = *m_entry;
    if (!entry.decoded) {
        if (entry.pending.valid()) {
            // At most the rest of a decode that would otherwise start now.
            entry.decoded = entry.pending.get();
        } else {
            entry.decoded = Decode(entry.path);
        }
    }
    return &*entry.decoded;
}

QSize SkinImage::Size() const {
    return m_entry ? m_entry->size : QSize();
}

QString SkinFolder() {
    if (!OverriddenFolder().isEmpty()) {
        return OverriddenFolder();
    }
    // The executable does not move while it runs: looking once spares every
    // picture a look at the file system.
    static const QString found = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QString beside = exeDir + QStringLiteral("/skins");
        if (QFileInfo(beside).isDir()) {
            return beside;
        }
        return QDir::cleanPath(exeDir + QStringLiteral("/../share/gaming-mouse/skins"));
    }();
    return found;
}

void SetSkinFolder(const QString& folder) {
    OverriddenFolder() = folder;
}

void PrefetchSkinImage(const QString& relativeName) {
    const QString path = PathOf(relativeName);
    if (Pending().count(path) != 0) {
        return;
    }
    if (auto it = Cache().find(relativeName); it != Cache().end()) {
        SkinImageEntry& entry = *it->second;
        if (entry.path == path && !entry.decoded && !entry.pending.valid()) {
            if (auto future = StartDecode(path)) {
                entry.pending = std::move(*future);
            }
        }
        return;
    }
    if (auto future = StartDecode(path)) {
        Pending().emplace(path, std::move(*future));
    }
}

SkinImage LoadSkinImage(const QString& relativeName) {
    const QString path = PathOf(relativeName);
    auto& cache = Cache();
    if (auto it = cache.find(relativeName); it != cache.end() && it->second->path == path) {
        return SkinImage(it->second);
    }
    auto entry = std::make_shared<SkinImageEntry>();
    entry->path = path;
    if (auto future = TakePending(path)) {
        entry->pending = std::move(*future);
    }
    QImageReader reader(path);
    entry->size = reader.canRead() ? reader.size() : QSize();
    if (!entry->size.isValid()) {
        // No size in the header (or no picture at all): decoding tells.
        const QImage& decoded = *SkinImage(entry);
        if (decoded.isNull()) {
            return nullptr; // a file that appears later is still picked up
        }
        entry->size = decoded.size();
    }
    cache.insert_or_assign(relativeName, entry);
    return SkinImage(std::move(entry));
}

void ClearSkinImageCache() {
    WaitForPendingDecodes();
    for (auto& [name, entry] : Cache()) {
        if (entry->pending.valid()) {
            entry->pending.wait();
        }
    }
    Cache().clear();
}

void TrimSkinImageCache() {
    std::erase_if(Cache(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

void ReleaseDecodedSkinImages() {
    // A decode asked for by a window that was never painted since: nothing
    // would take it, and it would hold its picture for as long as the program runs.
    WaitForPendingDecodes();
    for (auto& [name, entry] : Cache()) {
        if (entry->pending.valid()) {
            entry->pending.wait();
            entry->pending = {};
        }
        entry->decoded.reset();
    }
}

bool IsSkinImageCached(const QString& relativeName) {
    const auto it = Cache().find(relativeName);
    return it != Cache().end() && it->second->path == PathOf(relativeName);
}

bool IsSkinImageDecoded(const QString& relativeName) {
    return IsSkinImageCached(relativeName) && Cache().at(relativeName)->decoded.has_value();
}

std::size_t SkinImageDecodeCount() {
    return decodeCount.load();
}

void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& source,
                        const QRect& target) {
    if (!image || source.isEmpty() || target.isEmpty() || image->isNull()) {
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, *image, source);
}

void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& target) {
    if (image) {
        DrawImageStretched(p, image, QRect(QPoint(0, 0), image.Size()), target);
    }
}

void DrawStripThird(QPainter& p, const SkinImage& strip, int index, const QRect& target) {
    if (!strip) {
        return;
    }
    const QSize size = strip.Size();
    const int third = size.width() / 3;
    DrawImageStretched(p, strip, QRect(third * index, 0, third, size.height()), target);
}

} // namespace gm
