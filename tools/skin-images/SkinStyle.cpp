/*
 * Supplies the colour arithmetic, outline geometry and basic shapes from which skin pictures are
 * composed. The colour and geometry helpers return new values, while the Paint functions draw on a
 * painter the caller has already opened. Each Paint function saves the painter state and restores
 * it at the end, so calls can be nested or chained without pens, brushes or hints leaking. Within
 * a shape the order of drawing matters, as later strokes cover earlier ones.
 */
#include "SkinStyle.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace gm::skinimages {

using namespace colours;

// Works on a copy and replaces the alpha instead of scaling it; values outside 0 to 255 are
// clamped, so 300 becomes 255.
QColor WithAlpha(QColor colour, int alpha) {
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

// Blends all four channels, alpha included, with towardB limited to 0 to 1. Adding 0.5 before the
// cast rounds to the nearest integer: half way from 10 to 21 is 10 + 5.5 + 0.5 = 16.
QColor Mix(const QColor& a, const QColor& b, double towardB) {
    const double t = std::clamp(towardB, 0.0, 1.0);
    auto channel = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()), channel(a.alpha(), b.alpha()));
}

// Moves the outline to pixel centres so that a one pixel pen fills whole pixels inside r. A 15 x
// 15 rectangle at the origin becomes 0.5, 0.5, 14, 14, and the stroke covers columns 0 and 14
// without blurring or spilling over.
QRectF StrokeRect(const QRect& r) {
    return QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1.0, r.height() - 1.0);
}

QPainterPath RoundedPath(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

namespace {

struct BodyColours {
    QColor top, bottom, border, highlight;
};

// Gives the fill, border and highlight for each look. The values are listed in the field order of
// BodyColours, so reordering the fields would swap colours without an error.
BodyColours ButtonColours(Look look) {
    switch (look) {
    case Look::Normal:
        return {kRaised, kRaisedLow, kLineBright, WithAlpha(Qt::white, 20)};
    case Look::Over:
        return {QColor(0x34, 0x3b, 0x45), QColor(0x23, 0x28, 0x2f), Mix(kLineBright, kAccent, 0.7),
                WithAlpha(Qt::white, 36)};
    case Look::Down:
        return {QColor(0x17, 0x3f, 0x59), QColor(0x0f, 0x26, 0x36), kAccent,
                WithAlpha(kAccentBright, 90)};
    }
    // Reached only by a Look that has no case above; the colours returned are then default,
    // invalid QColors.
    return {};
}

} // namespace

void PaintButtonBody(QPainter& p, const QRect& r, Look look, double radius) {
    const BodyColours c = ButtonColours(look);
    const QRectF outline = StrokeRect(r);
    // QRect::bottom() is the last row, not the edge below it, so 1 is added to run the gradient
    // over the full height: 25 rows from 0 end at 24 + 1 = 25.
    QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
    face.setColorAt(0, c.top);
    face.setColorAt(1, c.bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.border, 1));
    p.setBrush(face);
    p.drawPath(RoundedPath(outline, radius));
    // The highlight lies on the second row, just inside the border, and spans only the straight
    // part between the corners. With radius 3 a width of 15 gives a line from x = 3.5 to 11.5; at
    // a width of 8 or less it is skipped.
    if (r.width() > 2 * radius + 2) {
        p.setPen(QPen(c.highlight, 1));
        p.drawLine(QPointF(r.left() + radius + 0.5, r.top() + 1.5),
                   QPointF(r.right() - radius + 0.5, r.top() + 1.5));
    }
    if (look == Look::Down) {
        // A faint inner glow along the bottom edge reads as "lit" at any scale.
        QLinearGradient glow(0, r.bottom() - r.height() * 0.5, 0, r.bottom());
        // The glow covers the lower half: in a 20 pixel high button at y = 0 it begins at 19 - 10
        // = 9 and reaches full strength at 19. Above its start the gradient stays at alpha 0.
        glow.setColorAt(0, WithAlpha(kAccent, 0));
        glow.setColorAt(1, WithAlpha(kAccent, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // Inset by one pixel to leave the border uncovered, with the radius reduced to match and
        // kept from going negative.
        p.drawPath(RoundedPath(outline.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1)));
    }
    p.restore();
}

// Draws a sunken field. Over and Down share the same fill and differ only in the border, which is
// a blend toward the accent for Over and the full accent for Down.
void PaintWell(QPainter& p, const QRect& r, Look look, double radius) {
    const QColor border = look == Look::Normal ? QColor(0x38, 0x3e, 0x47)
                          : look == Look::Over ? Mix(kLineBright, kAccent, 0.75)
                                               : kAccent;
    const QColor top = look == Look::Normal ? QColor(0x0f, 0x11, 0x14) : QColor(0x13, 0x17, 0x1c);
    const QColor bottom =
        look == Look::Normal ? QColor(0x16, 0x19, 0x1e) : QColor(0x1b, 0x20, 0x27);
    QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(face);
    p.drawPath(RoundedPath(StrokeRect(r), radius));
    // Inner shadow under the top edge makes the field read as recessed.
    p.setPen(QPen(WithAlpha(Qt::black, 110), 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
               QPointF(r.right() - radius + 1, r.top() + 1.5));
    p.restore();
}

// Has no look of its own: the caller supplies the colours, and only the faint white line under the
// top border is fixed.
void PaintPanel(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom,
                const QColor& border, double radius) {
    QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(face);
    p.drawPath(RoundedPath(StrokeRect(r), radius));
    p.setPen(QPen(WithAlpha(Qt::white, 14), 1));
    p.drawLine(QPointF(r.left() + radius + 0.5, r.top() + 1.5),
               QPointF(r.right() - radius + 0.5, r.top() + 1.5));
    p.restore();
}

// The colour's own alpha is the strength at the centre, and it falls to 0 exactly at the ellipse's
// edge, so no rim shows.
void PaintGlow(QPainter& p, const QPointF& centre, double radius, const QColor& colour) {
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, colour);
    glow.setColorAt(1, WithAlpha(colour, 0));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The open side is size wide and the depth is half of that, not counting the pen. Size 8 pointing
// down at (10, 10) gives the points (6, 8), (10, 12) and (14, 8).
void PaintChevron(QPainter& p, const QPointF& c, double size, Direction direction,
                  const QColor& colour, double width) {
    const double h = size / 2.0;
    const double q = size / 4.0;
    QPointF a, b, tip;
    switch (direction) {
    case Direction::Down:
        a = {c.x() - h, c.y() - q}, tip = {c.x(), c.y() + q}, b = {c.x() + h, c.y() - q};
        break;
    case Direction::Up:
        a = {c.x() - h, c.y() + q}, tip = {c.x(), c.y() - q}, b = {c.x() + h, c.y() + q};
        break;
    case Direction::Right:
        a = {c.x() - q, c.y() - h}, tip = {c.x() + q, c.y()}, b = {c.x() - q, c.y() + h};
        break;
    case Direction::Left:
        a = {c.x() + q, c.y() - h}, tip = {c.x() - q, c.y()}, b = {c.x() + q, c.y() + h};
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The tip must stay in the middle, since the polyline joins the points in order.
    const QPointF points[] = {a, tip, b};
    p.drawPolyline(points, 3);
    p.restore();
}

// The triangle fills the box, with its tip at the middle of one side and the opposite side as
// base. For a 10 x 6 box at the origin, Down gives (0, 0), (10, 0) and (5, 6).
void PaintArrow(QPainter& p, const QRectF& box, Direction direction, const QColor& colour) {
    // A solid triangle; up and down are the only ones the skin needs to fill.
    QPolygonF triangle;
    const double cx = box.center().x();
    const double cy = box.center().y();
    const double hw = box.width() / 2.0;
    const double hh = box.height() / 2.0;
    switch (direction) {
    case Direction::Up:
        triangle << QPointF(cx, cy - hh) << QPointF(cx + hw, cy + hh) << QPointF(cx - hw, cy + hh);
        break;
    case Direction::Down:
        triangle << QPointF(cx - hw, cy - hh) << QPointF(cx + hw, cy - hh) << QPointF(cx, cy + hh);
        break;
    case Direction::Left:
        triangle << QPointF(cx - hw, cy) << QPointF(cx + hw, cy - hh) << QPointF(cx + hw, cy + hh);
        break;
    case Direction::Right:
        triangle << QPointF(cx + hw, cy) << QPointF(cx - hw, cy - hh) << QPointF(cx - hw, cy + hh);
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(triangle);
    p.restore();
}

// The points are fractions of the box, so the mark scales with it: a 10 x 10 box gives (0, 5.5),
// (3.8, 10) and (10, 0). The round caps reach half the pen width beyond these points.
void PaintCheckMark(QPainter& p, const QRectF& box, const QColor& colour, double width) {
    const QPointF points[] = {
        {box.left(), box.top() + box.height() * 0.55},
        {box.left() + box.width() * 0.38, box.bottom()},
        {box.right(), box.top()},
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points, 3);
    p.restore();
}

void PaintNumberBadge(QPainter& p, const QPointF& centre, double radius, int number) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The halo goes first so that the face covers its middle. PaintGlow restores the painter, so
    // the hints set above still apply afterwards.
    PaintGlow(p, centre, radius + 3, WithAlpha(kAccent, 70));
    // The centre is raised by 0.4 of the radius and the gradient runs for 1.4, so it is darkest
    // exactly at the bottom of the badge.
    QRadialGradient face(centre.x(), centre.y() - radius * 0.4, radius * 1.4);
    face.setColorAt(0, QColor(0x1d, 0x23, 0x2b));
    face.setColorAt(1, QColor(0x0c, 0x0e, 0x11));
    p.setPen(QPen(kAccent, 1.4));
    p.setBrush(face);
    // Shrunk by half the pen width, so the ring's outer edge lands on radius: for 10, 9.3 + 0.7.
    p.drawEllipse(centre, radius - 0.7, radius - 0.7);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The fraction is dropped, so radius 10 gives 12 pixels. The radius must be at least 0.8,
    // because a font needs a pixel size above zero.
    font.setPixelSize(static_cast<int>(radius * 1.25));
    p.setFont(font);
    p.setPen(kGlyphBright);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawText(box, Qt::AlignCenter, QString::number(number));
    p.restore();
}

} // namespace gm::skinimages
