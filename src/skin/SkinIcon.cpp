/*
 * Supplies icons whose engine keeps a file path and a picture size and decodes the file on each
 * pixmap request. SkinFileIcon reads the size from the header, wraps it in an engine and shares
 * the resulting icon by full path. Mode and state are ignored, so a disabled icon looks like a
 * normal one.
 */
#include "SkinIcon.h"

#include "SkinImages.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <map>
#include <utility>

namespace gm {
namespace {

class SkinFileIconEngine final : public QIconEngine {
public:
    SkinFileIconEngine(QString path, QSize size) : m_path(std::move(path)), m_size(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // Never larger than the picture, as for an icon made of pixmaps.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        if (m_size.width() <= size.width() && m_size.height() <= size.height()) {
            return m_size;
        }
        // A 48 by 48 picture asked for at 32 by 16 gives 16 by 16.
        return m_size.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(m_path);
        if (image.isNull()) {
            // The file may have gone since the icon was made; the result is then a null pixmap.
            return {};
        }
        const QSize actual = actualSize(size, mode, state);
        if (image.size() != actual) {
            image = image.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        return QPixmap::fromImage(std::move(image));
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return {m_size};
    }

    QString key() const override { return QStringLiteral("gm-skin-file"); }
    QIconEngine* clone() const override { return new SkinFileIconEngine(m_path, m_size); }

private:
    QString m_path;
    QSize m_size;
};

} // namespace

QIcon SkinFileIcon(const QString& relativeName) {
    // One per file: every dialog of the program shows the same icon, and its
    // header is read once.
    static std::map<QString, QIcon> icons;
    // Keyed by full path, so another skin folder gets icons of its own.
    const QString path = SkinFolder() + QLatin1Char('/') + relativeName;
    if (auto it = icons.find(path); it != icons.end()) {
        return it->second;
    }
    const QSize size = QImageReader(path).size();
    if (!size.isValid()) {
        // Failures are not stored, so a later call looks at the file again.
        return {};
    }
    // QIcon takes ownership of the engine, and its copies share it.
    QIcon icon(new SkinFileIconEngine(path, size));
    icons.emplace(path, icon);
    return icon;
}

} // namespace gm
