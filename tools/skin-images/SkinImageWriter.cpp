/*
 * Turns the rows of the image table into pictures, either as files on disk or together on one
 * labelled page. RenderSkinImage is the shared step: it runs a row's paint function on an empty
 * image of the row's size. WriteSkinImages encodes each result in memory before handing it to
 * WriteFileAtomically, while RenderContactSheet lays the results out in rows and stretches them by
 * the given scale.
 */
#include "SkinImageTable.h"
#include "base/AtomicFile.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <system_error>

namespace gm::skinimages {

namespace {

// Decides both the pixel format and the file encoder, so the two cannot disagree. The test is
// case-sensitive.
bool IsFrameBitmap(const QString& name) {
    return name.endsWith(QStringLiteral(".bmp"));
}

} // namespace

QImage RenderSkinImage(const SkinImageSpec& spec) {
    QImage image(spec.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before a painter blends onto it.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read below.
        QPainter painter(&image);
        spec.paint(painter, QRect(QPoint(0, 0), spec.size));
    }
    if (IsFrameBitmap(spec.name)) {
        // Frames are copied, not blended: anything left transparent would
        // turn black, so make the result explicitly opaque.
        QImage opaque(spec.size, QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        // Painting has to finish before opaque is returned, as the painter would otherwise still
        // be active on it while the return value is made.
        painter.end();
        return opaque;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Stops at the first failure and leaves the files already written in place. The error pointer may
// be null.
bool WriteSkinImages(const std::filesystem::path& dir, std::string* error) {
    for (const SkinImageSpec& spec : SkinImageTable()) {
        const std::filesystem::path target = dir / spec.name.toStdString();
        std::error_code ec;
        // A directory that already exists is not an error, so ec is tested rather than the return
        // value.
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            if (error) {
                *error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            }
            return false;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QImage image = RenderSkinImage(spec);
        // The format is named explicitly because a buffer has no file extension to derive it from.
        if (!image.save(&buffer, IsFrameBitmap(spec.name) ? "BMP" : "PNG")) {
            if (error) {
                *error = "cannot encode " + spec.name.toStdString();
            }
            return false;
        }
        if (!WriteFileAtomically(target, std::string_view(bytes.constData(), bytes.size()),
                                 error)) {
            return false;
        }
    }
    return true;
}

QImage RenderContactSheet(double scale, const QStringList& only) {
    constexpr int kPageWidth = 2400;
    constexpr int kMargin = 24;
    constexpr int kGap = 20;
    constexpr int kLabelHeight = 18;

    struct Placed {
        const SkinImageSpec* spec;
        QImage image;
        QRect box;
    };
    std::vector<Placed> placed;
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    // The first pass only places the images, because the page height must be known before the
    // sheet is created. If no name matches, the page is just its two margins, 48 pixels high.
    for (const SkinImageSpec& spec : SkinImageTable()) {
        if (!only.isEmpty() && !only.contains(spec.name)) {
            continue;
        }
        const QImage image = RenderSkinImage(spec);
        const QSize shown(static_cast<int>(spec.size.width() * scale),
                          static_cast<int>(spec.size.height() * scale));
        const int cellWidth = std::max(shown.width(), 180);
        // A cell that would cross the right margin starts a new row. Minimum-width cells advance
        // by 200, so eleven fit: the twelfth would end at 2224 + 180 = 2404, past 2376. The second
        // test keeps an overwide image from leaving an empty row.
        if (x + cellWidth > kPageWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&spec, image, QRect(QPoint(x, y), shown)});
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, shown.height() + kLabelHeight);
    }
    const int pageHeight = y + rowHeight + kMargin;

    QImage sheet(kPageWidth, pageHeight, QImage::Format_RGB32);
    sheet.fill(QColor(0x1c, 0x1e, 0x22));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    for (const Placed& item : placed) {
        // A slightly different backdrop behind each image shows its extent.
        painter.fillRect(item.box, QColor(0x12, 0x13, 0x16));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(item.box, item.image);
        painter.setPen(QColor(0xa0, 0xa6, 0xb0));
        painter.drawText(QRect(item.box.left(), item.box.bottom() + 3, 400, kLabelHeight - 3),
                         Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("%1  %2x%3")
                             .arg(item.spec->name)
                             .arg(item.spec->size.width())
                             .arg(item.spec->size.height()));
    }
    return sheet;
}

} // namespace gm::skinimages
