/*
 * Paints the pictorial images: the large mouse, its numbered markers, the folder and macro list
 * symbols, and the application icon. One outline function supplies the mouse for both the large
 * picture and the icon, and a hexagon helper supplies the mark on its back. Details are placed by
 * fixed offsets from the rectangle or from the nose of the mouse, not derived from the outline, so
 * a change to the shape means checking the parts on top of it. Everything is layered from back to
 * front, which makes the order of the drawing calls matter.
 */
#include "SkinPainters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

namespace gm::skinimages {

using namespace colours;

namespace {

// Outline of the mouse seen from above, nose at (0, 0), 374 units long.
QPainterPath MouseShell() {
    QPainterPath path;
    path.moveTo(0, 0);
    // The first three curves run down the right side, the last three come back up the left with
    // the x values negated. Change a point on one side and its mirror point too, or the mouse
    // becomes lopsided.
    path.cubicTo(38, -2, 60, 18, 63, 80);
    path.cubicTo(66, 134, 56, 174, 60, 234);
    path.cubicTo(66, 314, 48, 372, 0, 374);
    path.cubicTo(-48, 372, -66, 314, -60, 234);
    path.cubicTo(-56, 174, -66, 134, -63, 80);
    path.cubicTo(-60, 18, -38, -2, 0, 0);
    path.closeSubpath();
    return path;
}

// The 30 degree offset puts corners at the top and bottom and leaves the left and right sides
// vertical. A radius of 13 thus gives a shape 26 high and about 22.5 wide.
QPainterPath Hexagon(const QPointF& centre, double radius) {
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const QPointF corner = QTransform().rotate(60.0 * i + 30).map(QPointF(radius, 0)) + centre;
        i == 0 ? path.moveTo(corner) : path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void PaintMousePicture(QPainter& p, const QRect& r) {
    const double c = r.left() + r.width() / 2.0;
    const double top = r.top() + 14;
    const QPainterPath shell = MouseShell().translated(c, top);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Ground shadow and the lighting halo under the shell.
    PaintGlow(p, QPointF(c, top + 200), 104, WithAlpha(kAccent, 38));
    QLinearGradient body(c - 66, 0, c + 66, 0);
    body.setColorAt(0, QColor(0x1b, 0x1f, 0x24));
    body.setColorAt(0.5, QColor(0x34, 0x3a, 0x43));
    body.setColorAt(1, QColor(0x1b, 0x1f, 0x24));
    p.setPen(QPen(QColor(0x06, 0x07, 0x09), 2));
    p.setBrush(body);
    p.drawPath(shell);
    // Rim light along the outline.
    p.setPen(QPen(WithAlpha(kAccent, 120), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(MouseShell().translated(c, top));
    // Soft specular highlight on the front.
    QRadialGradient shine(c - 20, top + 70, 70);
    shine.setColorAt(0, WithAlpha(Qt::white, 34));
    shine.setColorAt(1, WithAlpha(Qt::white, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // Filling the shell path instead of a circle keeps the highlight from spilling over the edge
    // of the mouse.
    p.drawPath(shell);

    // Split between the two main buttons and the seam behind them.
    p.setPen(QPen(QColor(0x08, 0x09, 0x0b), 2));
    // This line runs the full length of the buttons; the wheel well and the DPI button are painted
    // later and cover parts of it.
    p.drawLine(QPointF(c, top + 2), QPointF(c, top + 146));
    QPainterPath seam;
    seam.moveTo(c - 63, top + 136);
    seam.cubicTo(c - 30, top + 156, c + 30, top + 156, c + 63, top + 136);
    p.setBrush(Qt::NoBrush);
    p.drawPath(seam);
    p.setPen(QPen(WithAlpha(Qt::white, 28), 1));
    // The same curve, 2 px lower and faintly white, gives the dark seam a lit lower lip.
    p.drawPath(seam.translated(0, 2));

    // Wheel in its well, with a lit rim.
    const QRectF well(c - 9, top + 42, 18, 50);
    p.setPen(QPen(WithAlpha(kAccent, 200), 1.2));
    p.setBrush(QColor(0x07, 0x08, 0x0a));
    p.drawRoundedRect(well, 6, 6);
    const QRectF wheel = well.adjusted(3.5, 3.5, -3.5, -3.5);
    QLinearGradient wheelFace(wheel.left(), 0, wheel.right(), 0);
    wheelFace.setColorAt(0, QColor(0x24, 0x28, 0x2e));
    wheelFace.setColorAt(0.5, QColor(0x5a, 0x62, 0x6d));
    wheelFace.setColorAt(1, QColor(0x24, 0x28, 0x2e));
    p.setPen(Qt::NoPen);
    p.setBrush(wheelFace);
    p.drawRoundedRect(wheel, 4, 4);
    p.setPen(QPen(WithAlpha(Qt::black, 120), 1));
    // The ribs start 4 px below the wheel's top and stop short of its rounded end. With the 43 px
    // high wheel this gives ten lines, 4 px apart.
    for (double y = wheel.top() + 4; y < wheel.bottom() - 2; y += 4) {
        p.drawLine(QPointF(wheel.left() + 1, y), QPointF(wheel.right() - 1, y));
    }

    // DPI button behind the wheel.
    p.setPen(QPen(QColor(0x08, 0x09, 0x0b), 1));
    p.setBrush(QColor(0x22, 0x26, 0x2c));
    p.drawRoundedRect(QRectF(c - 6, top + 102, 12, 20), 3, 3);
    p.setPen(QPen(kAccent, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c - 2.5, top + 112), QPointF(c + 2.5, top + 112));

    // Two side buttons on the left flank.
    for (double y : {top + 166.0, top + 212.0}) {
        QLinearGradient side(0, y, 0, y + 40);
        side.setColorAt(0, QColor(0x3a, 0x41, 0x4b));
        side.setColorAt(1, QColor(0x24, 0x28, 0x2e));
        p.setPen(QPen(QColor(0x07, 0x08, 0x0a), 1.2));
        p.setBrush(side);
        p.drawRoundedRect(QRectF(c - 67, y, 13, 40), 5, 5);
    }

    // Palm: lit hexagon mark and a lighting strip along the back.
    const QPointF mark(c, top + 290);
    PaintGlow(p, mark, 26, WithAlpha(kAccent, 90));
    p.setPen(QPen(kAccentBright, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Hexagon(mark, 13));
    p.setPen(QPen(kAccentBright, 1.2));
    p.drawPath(Hexagon(mark, 6));
    QPainterPath strip;
    strip.moveTo(c - 44, top + 346);
    strip.cubicTo(c - 24, top + 362, c + 24, top + 362, c + 44, top + 346);
    // The same path is stroked twice: a wide, translucent line for the glow, then a thin, bright
    // one on top.
    p.setPen(QPen(WithAlpha(kAccent, 90), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(strip);
    p.setPen(QPen(kAccentBright, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(strip);
    p.restore();

    // Numbered markers of the five programmable buttons.
    PaintNumberBadge(p, QPointF(c - 32, top + 58), 8.5, 1);
    PaintNumberBadge(p, QPointF(c + 32, top + 58), 8.5, 2);
    PaintNumberBadge(p, QPointF(c, top + 67), 8.5, 3);
    PaintNumberBadge(p, QPointF(c - 60.5, top + 186), 8.5, 4);
    PaintNumberBadge(p, QPointF(c - 60.5, top + 232), 8.5, 5);
}

// Uses the same badge and radius as the markers on the mouse, so a number in the list looks like
// the one it refers to.
void PaintSerialNumber(QPainter& p, const QRect& r, int number) {
    PaintNumberBadge(p, QPointF(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0), 8.5,
                     number);
}

// Draws the back of the folder in both states. When open it is darkened and a bright slanted flap
// is laid over it; when closed it gets a light line under the top edge.
void PaintFolder(QPainter& p, const QRect& r, bool open) {
    const QPointF o(r.left(), r.top());
    const QColor outline(0x1e, 0x22, 0x28);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    // Coordinates end in .5 where a 1 px outline should fill whole pixels: a line at 3.5 covers
    // row 3 exactly, while one at 3 would blur over two rows.
    back.moveTo(o + QPointF(1.5, 3.5));
    back.lineTo(o + QPointF(6, 3.5));
    back.lineTo(o + QPointF(7.5, 5));
    back.lineTo(o + QPointF(14.5, 5));
    back.lineTo(o + QPointF(14.5, 13.5));
    back.lineTo(o + QPointF(1.5, 13.5));
    back.closeSubpath();
    QLinearGradient backFace(0, r.top() + 3, 0, r.top() + 14);
    backFace.setColorAt(0, open ? QColor(0x9a, 0xa3, 0xae) : QColor(0xe4, 0xe8, 0xed));
    backFace.setColorAt(1, open ? QColor(0x7a, 0x83, 0x8e) : QColor(0xae, 0xb6, 0xc0));
    p.setPen(QPen(outline, 1));
    p.setBrush(backFace);
    p.drawPath(back);
    if (open) {
        QPainterPath flap;
        flap.moveTo(o + QPointF(3.5, 7.5));
        flap.lineTo(o + QPointF(15.5, 7.5));
        flap.lineTo(o + QPointF(13.5, 13.5));
        flap.lineTo(o + QPointF(1.5, 13.5));
        flap.closeSubpath();
        QLinearGradient flapFace(0, r.top() + 7, 0, r.top() + 14);
        flapFace.setColorAt(0, QColor(0xf0, 0xf8, 0xff));
        flapFace.setColorAt(1, QColor(0xb8, 0xdc, 0xf2));
        // The outline pen set for the back is still active and draws the flap's border as well.
        p.setBrush(flapFace);
        p.drawPath(flap);
    } else {
        p.setPen(QPen(WithAlpha(Qt::white, 150), 1));
        p.drawLine(o + QPointF(2.5, 6.5), o + QPointF(13.5, 6.5));
    }
    p.restore();
}

// Draws a small clock face with one hand pointing up and a shorter one to the right. With its
// outline the disc is 13 px across.
void PaintMacroPause(QPainter& p, const QRect& r) {
    const QPointF centre = QRectF(r).center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1e, 0x22, 0x28), 1));
    p.setBrush(QColor(0xe4, 0xe8, 0xed));
    p.drawEllipse(centre, 6, 6);
    p.setPen(QPen(QColor(0x1e, 0x22, 0x28), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -3.8));
    p.drawLine(centre, centre + QPointF(2.8, 0));
    p.restore();
}

void PaintMacroKey(QPainter& p, const QRect& r, bool release) {
    // Press points down onto a key line, release points up away from it.
    const double cx = r.left() + r.width() / 2.0;
    const QColor fill = release ? QColor(0xff, 0xb8, 0x6a) : QColor(0x7c, 0xe6, 0xaa);
    QPolygonF arrow;
    if (release) {
        // The two arrows mirror each other within the same ten rows: a point at height y in one is
        // at 10 - y in the other, so the tip moves from 0.5 to 9.5. The area beneath stays free
        // for the key line.
        arrow << QPointF(cx, r.top() + 0.5) << QPointF(cx + 5, r.top() + 5.5)
              << QPointF(cx + 2, r.top() + 5.5) << QPointF(cx + 2, r.top() + 9.5)
              << QPointF(cx - 2, r.top() + 9.5) << QPointF(cx - 2, r.top() + 5.5)
              << QPointF(cx - 5, r.top() + 5.5);
    } else {
        arrow << QPointF(cx, r.top() + 9.5) << QPointF(cx + 5, r.top() + 4.5)
              << QPointF(cx + 2, r.top() + 4.5) << QPointF(cx + 2, r.top() + 0.5)
              << QPointF(cx - 2, r.top() + 0.5) << QPointF(cx - 2, r.top() + 4.5)
              << QPointF(cx - 5, r.top() + 4.5);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Mitred joins keep the arrow's tip and corners pointed at this small size.
    p.setPen(QPen(QColor(0x14, 0x17, 0x1b), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPolygon(arrow);
    p.restore();
    // QRect::bottom() is the last row inside, so this dark bar covers the final two rows. The
    // coloured line then fills its upper row, one pixel shorter at both ends, leaving a dark edge
    // at the sides and below.
    p.fillRect(QRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 2), QColor(0x14, 0x17, 0x1b));
    p.fillRect(QRect(r.left() + 2, r.bottom() - 1, r.width() - 4, 1), fill);
}

// Paints a rounded tile with the mouse on it. The tile follows the rectangle, but the mouse uses
// fixed offsets and a fixed scale: its outline runs from 38 to about 38 + 374 * 0.48 = 217.5 px
// below the top. Another icon size needs new numbers here.
void PaintAppIcon(QPainter& p, const QRect& r) {
    const QRectF box = QRectF(r).adjusted(8, 8, -8, -8);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, box.top(), 0, box.bottom());
    face.setColorAt(0, QColor(0x22, 0x28, 0x31));
    face.setColorAt(1, QColor(0x0a, 0x0c, 0x0f));
    p.setPen(QPen(QColor(0x3a, 0x42, 0x4d), 3));
    p.setBrush(face);
    p.drawRoundedRect(box, 52, 52);
    // The glow reaches 130 px around a point near the lower edge, so it is clipped to the tile's
    // own rounded shape. Clipping is switched off again before the mouse is drawn.
    p.setClipPath(RoundedPath(box, 52));
    PaintGlow(p, QPointF(box.center().x(), box.bottom() - 10), 130, WithAlpha(kAccent, 110));
    p.setClipping(false);

    QTransform place;
    // Qt applies the later call to the points first, so the outline is scaled and then moved. The
    // nose at (0, 0) therefore lands exactly on the translated point.
    place.translate(r.center().x() + 0.5, r.top() + 38);
    place.scale(0.48, 0.48);
    // Mapping the path instead of scaling the painter keeps pen widths in real pixels; a 5 px pen
    // would otherwise shrink to 2.4.
    const QPainterPath shell = place.map(MouseShell());
    // This wide stroke is the halo. The body painted next covers its inner half, so the glow shows
    // outside the outline.
    p.setPen(QPen(WithAlpha(kAccent, 90), 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shell);
    QLinearGradient body(r.center().x() - 32, 0, r.center().x() + 32, 0);
    body.setColorAt(0, QColor(0x1b, 0x1f, 0x24));
    body.setColorAt(0.5, QColor(0x3c, 0x44, 0x4e));
    body.setColorAt(1, QColor(0x1b, 0x1f, 0x24));
    p.setPen(QPen(kAccentBright, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(body);
    p.drawPath(shell);
    const double cx = r.center().x() + 0.5;
    p.setPen(QPen(kAccentBright, 4, Qt::SolidLine, Qt::RoundCap));
    // From here the details follow the large picture in simplified form, with heavier strokes. The
    // hexagon at 176 is at (176 - 38) / 0.48 = 287.5 outline units, close to the 290 used there,
    // but it is drawn much larger in proportion.
    p.drawLine(QPointF(cx, r.top() + 40), QPointF(cx, r.top() + 104));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd8, 0xf0, 0xff));
    p.drawRoundedRect(QRectF(cx - 5, r.top() + 58, 10, 24), 5, 5);
    p.setPen(QPen(kAccentBright, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Hexagon(QPointF(cx, r.top() + 176), 18));
    p.restore();
}

} // namespace gm::skinimages
