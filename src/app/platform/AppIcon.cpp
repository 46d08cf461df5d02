#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace gm {

QImage PaintAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit square and scaled, so every size has the same shape.
    p.scale(size / 64.0, size / 64.0);

    const QRectF body(14, 4, 36, 56);
    QPainterPath shell;
    shell.addRoundedRect(body, 18, 20);
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(0x4a, 0x4f, 0x5a));
    shade.setColorAt(1, QColor(0x16, 0x18, 0x1d));
    p.fillPath(shell, shade);
    p.setPen(QPen(QColor(0x0b, 0x0c, 0x0f), 1.5));
    p.drawPath(shell);

    // The split between the two buttons and the line under them.
    p.setPen(QPen(QColor(0x0b, 0x0c, 0x0f), 1.6));
    p.drawLine(QPointF(32, 5), QPointF(32, 24));
    p.drawLine(QPointF(15, 26), QPointF(49, 26));

    // The wheel and the lit stripe the lighting settings colour.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x2d, 0x3a));
    p.drawRoundedRect(QRectF(29, 10, 6, 11), 3, 3);
    p.setBrush(QColor(0xff, 0x6a, 0x3d));
    p.drawRoundedRect(QRectF(21, 48, 22, 3.5), 1.75, 1.75);
    p.end();
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(PaintAppIcon(size)));
    }
    return icon;
}

} // namespace gm
