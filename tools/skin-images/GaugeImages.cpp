/*
 * Paints the meters and dials of the skin: level bars, battery pictures, legend dots, the
 * sleep-time fan and the four quarters of the report-rate dial. The painters share no state; each
 * takes the target rectangle and draws with fixed pixel sizes from its corner, bracketing its
 * painter settings with save() and restore(). Curved shapes go through two helpers, one turning an
 * angle into a point and one building a ring segment from such points. Several pictures are made
 * to be laid over or beside another, so their shared rows, edges and centres have to stay in step.
 */
#include "SkinPainters.h"
#include "skin/PowerFanArc.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

namespace gm::skinimages {

using namespace colours;

namespace {

// Shades a vertical strip like a lit cylinder, so any cut of it looks whole.
QLinearGradient CylinderShade(const QRect& r, const QColor& edge, const QColor& middle) {
    // The gradient runs along x alone, so all rows get the same colours and a slice of any height
    // matches its neighbours. QRect::right() is the last pixel inside, hence the + 1 to reach the
    // true right edge.
    QLinearGradient shade(r.left(), 0, r.right() + 1, 0);
    shade.setColorAt(0, edge);
    shade.setColorAt(0.45, middle);
    shade.setColorAt(1, edge);
    return shade;
}

// Converts an angle to a point with 0 degrees to the right and 90 straight up. The sine is
// subtracted because y grows downwards on the painter.
QPointF Polar(const QPointF& centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

// An annular sector between two angles (degrees, counter-clockwise, y up).
QPainterPath RingSector(const QPointF& centre, double inner, double outer, double from, double to) {
    QPainterPath path;
    // About one segment per 2 degrees, but at least four: a 90 degree quarter gets 45 segments, a
    // 6 degree sliver gets 4 instead of 3.
    const int steps = std::max(4, static_cast<int>(std::abs(to - from) / 2.0));
    path.moveTo(Polar(centre, outer, from));
    for (int i = 1; i <= steps; ++i) {
        path.lineTo(Polar(centre, outer, from + (to - from) * i / steps));
    }
    // The inner edge is walked backwards, starting at the angle where the outer edge ended. Going
    // forwards would make the outline cross itself. The formula also works when to is smaller than
    // from, as in the power fan.
    for (int i = steps; i >= 0; --i) {
        path.lineTo(Polar(centre, inner, from + (to - from) * i / steps));
    }
    path.closeSubpath();
    return path;
}

} // namespace

void PaintDpiBarTrack(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2a, 0x2f, 0x37), 1));
    p.setBrush(QColor(0x09, 0x0a, 0x0c));
    p.drawPath(RoundedPath(StrokeRect(r), 3));
    p.restore();
    // Quarter marks help read a level at a glance.
    for (int i = 1; i < 4; ++i) {
        // Multiplying before dividing keeps the rounding below one pixel: a height of 132 gives
        // marks 33, 66 and 99 rows down. The 2 px inset on both sides keeps them off the outline.
        const int y = r.top() + r.height() * i / 4;
        p.fillRect(QRect(r.left() + 2, y, r.width() - 4, 1), QColor(0x1a, 0x1d, 0x22));
    }
}

// Uses the same rectangle inset and corner radius as the track, so a fill laid over it covers the
// same outline. The face varies only across the width, which keeps the colours right when the
// picture is drawn at another height.
void PaintDpiBarFill(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccentBright, 1));
    p.setBrush(CylinderShade(r, QColor(0x1d, 0x78, 0xb0), QColor(0x7c, 0xd2, 0xff)));
    p.drawPath(RoundedPath(StrokeRect(r), 3));
    p.restore();
}

// Bolt leaves early with no shell, Empty leaves after the shell and faint marks, and the other
// pictures go on to a coloured gauge. Both gauges use the same mark rows, so a full picture laid
// partly over an empty one stays aligned.
void PaintBattery(QPainter& p, const QRect& r, BatteryPicture picture) {
    const QRect body(r.left() + 3, r.top() + 3, 24, 58);
    const QRect gauge(r.left() + 6, r.top() + kBatteryGaugeTop, 18, kBatteryGaugeHeight);
    if (picture == BatteryPicture::Bolt) {
        // Drawn over a battery picture: only the bolt, centred on the gauge.
        const double cx = gauge.center().x() + 0.5;
        const double cy = gauge.center().y() + 0.5;
        QPolygonF bolt;
        bolt << QPointF(cx + 2, cy - 15) << QPointF(cx - 7, cy + 2) << QPointF(cx - 0.5, cy + 2)
             << QPointF(cx - 2.5, cy + 15) << QPointF(cx + 7, cy - 3) << QPointF(cx + 0.5, cy - 3);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // Round joins keep the sharp corners of the bolt from growing long mitred spikes.
        p.setPen(QPen(QColor(0x1a, 0x14, 0x02), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QLinearGradient face(0, cy - 15, 0, cy + 15);
        face.setColorAt(0, QColor(0xff, 0xf4, 0xb0));
        face.setColorAt(1, QColor(0xff, 0xc8, 0x2e));
        p.setBrush(face);
        p.drawPolygon(bolt);
        p.restore();
        return;
    }
    // The shell is identical in every picture: rows below the gauge must match,
    // because the toolkit always draws them from the "full" picture.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x63, 0x6f));
    // The terminal spans rows 0 to 4 and the body starts at row 3, so the body has to be painted
    // afterwards to hide the overlap. Both are centred 15 px from the left.
    p.drawPath(RoundedPath(QRectF(r.left() + 10, r.top(), 10, 4), 1.5));
    p.setPen(QPen(QColor(0x5a, 0x63, 0x6f), 1));
    p.setBrush(QColor(0x0c, 0x0e, 0x11));
    p.drawPath(RoundedPath(StrokeRect(body), 3.5));
    p.setPen(QPen(QColor(0x22, 0x26, 0x2c), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundedPath(StrokeRect(body.adjusted(1, 1, -1, -1)), 2.5));
    p.restore();
    if (picture == BatteryPicture::Empty) {
        // Marks sit on rows 9, 19, 29 and 39 of the gauge, the last row of each 10 px step. The
        // coloured gauge below repeats this formula; change both together.
        for (int i = 1; i < 5; ++i) {
            p.fillRect(QRect(gauge.left(), gauge.top() + i * 10 - 1, gauge.width(), 1),
                       QColor(0x17, 0x1a, 0x1f));
        }
        return;
    }
    const bool charging = picture == BatteryPicture::Charging;
    p.fillRect(gauge,
               CylinderShade(gauge, charging ? QColor(0x17, 0x62, 0x92) : QColor(0x1d, 0x7a, 0x4a),
                             charging ? QColor(0x6c, 0xc8, 0xff) : QColor(0x6e, 0xe6, 0xa6)));
    for (int i = 1; i < 5; ++i) {
        p.fillRect(QRect(gauge.left(), gauge.top() + i * 10 - 1, gauge.width(), 1),
                   WithAlpha(Qt::black, 90));
    }
}

void PaintLegendDot(QPainter& p, const QRect& r, const QColor& colour) {
    // Converting to QRectF first keeps half pixels that QRect::center() would round away.
    const QPointF centre = QRectF(r).center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight is centred one pixel up and to the left of the dot, which makes it look lit
    // from that side.
    QRadialGradient face(centre.x() - 1, centre.y() - 1, 4);
    face.setColorAt(0, Mix(colour, Qt::white, 0.45));
    face.setColorAt(1, colour);
    p.setPen(QPen(Mix(colour, Qt::black, 0.45), 1));
    p.setBrush(face);
    p.drawEllipse(centre, 3.5, 3.5);
    p.restore();
}

void PaintPowerFan(QPainter& p, const QRect& r, int minutes) {
    const auto& arc = geometry::kPowerFanArc;
    const QPointF centre(r.left() + geometry::kPowerFanCentre.x(),
                         r.top() + geometry::kPowerFanCentre.y());
    // Gives the angle of an arc point around the hub in the convention of Polar(). atan2 jumps
    // from 180 to -180 just below the centre on the left, so the arc points must not lie below the
    // centre there.
    auto angleOf = [&](const QPoint& point) {
        return std::atan2(centre.y() - (r.top() + point.y()), (r.left() + point.x()) - centre.x()) *
               180.0 / std::numbers::pi;
    };
    // For 6 minutes lit is 4: sectors 1 to 3 turn dim blue, sector 4 bright, and 5 to 8 stay grey.
    // At 2 minutes no sector is lit, and above 10 all eight are lit with none marked as current.
    const int lit = minutes - 2; // sector k selects k + 2 minutes
    constexpr double kInner = 41;
    constexpr double kOuter = 62;
    constexpr double kGap = 1.4;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Base line under the fan.
    QLinearGradient base(r.left(), 0, r.right(), 0);
    base.setColorAt(0, WithAlpha(kLine, 0));
    base.setColorAt(0.5, kLineBright);
    base.setColorAt(1, WithAlpha(kLine, 0));
    p.fillRect(QRect(r.left() + 2, r.top() + 73, r.width() - 4, 1), base);

    // Hub: a half disc carrying the power glyph.
    QPainterPath hub;
    // The path starts where the arc starts, at 180 degrees, so arcTo() adds no joining line. The
    // negative sweep runs clockwise over the top, and closing the path draws the flat base.
    hub.moveTo(centre + QPointF(-34, 0));
    hub.arcTo(QRectF(centre.x() - 34, centre.y() - 34, 68, 68), 180, -180);
    hub.closeSubpath();
    QRadialGradient hubFace(centre.x(), centre.y() - 20, 40);
    hubFace.setColorAt(0, QColor(0x20, 0x25, 0x2c));
    hubFace.setColorAt(1, QColor(0x11, 0x13, 0x17));
    p.setPen(QPen(QColor(0x2e, 0x34, 0x3c), 1));
    p.setBrush(hubFace);
    p.drawPath(hub);
    const QPointF glyph(centre.x(), centre.y() - 15);
    p.setPen(QPen(kAccentBright, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc() counts in sixteenths of a degree. Starting at 120 and sweeping 300 ends at 60,
    // leaving a 60 degree gap at the top for the stroke drawn next.
    p.drawArc(QRectF(glyph.x() - 7, glyph.y() - 7, 14, 14), 120 * 16, 300 * 16);
    p.drawLine(QPointF(glyph.x(), glyph.y() - 9), QPointF(glyph.x(), glyph.y() - 1));

    for (int k = 1; k <= 8; ++k) {
        // Trimming 1.4 degrees from both ends leaves 2.8 degrees between neighbours. The signs
        // expect the angles to fall from one arc point to the next; with rising angles the sectors
        // would grow into each other.
        const double from = angleOf(arc[k - 1]) - kGap;
        const double to = angleOf(arc[k]) + kGap;
        const QPainterPath sector = RingSector(centre, kInner, kOuter, from, to);
        if (k <= lit) {
            QRadialGradient face(centre, kOuter);
            const bool current = k == lit;
            // A radial gradient starts at the centre, so the first stop is placed at 41/62, about
            // 0.66, to fall on the inner edge of the ring.
            face.setColorAt(kInner / kOuter,
                            current ? QColor(0x2a, 0x90, 0xcc) : QColor(0x15, 0x55, 0x7e));
            face.setColorAt(1, current ? QColor(0x9a, 0xdc, 0xff) : QColor(0x2e, 0x94, 0xd0));
            p.setPen(QPen(current ? QColor(0xc8, 0xee, 0xff) : kAccent, 1));
            p.setBrush(face);
        } else {
            QRadialGradient face(centre, kOuter);
            face.setColorAt(kInner / kOuter, QColor(0x15, 0x18, 0x1c));
            face.setColorAt(1, QColor(0x22, 0x26, 0x2c));
            p.setPen(QPen(QColor(0x2f, 0x35, 0x3e), 1));
            p.setBrush(face);
        }
        p.drawPath(sector);
    }
    // Tick dots on the sector borders.
    for (int i = 0; i < 9; ++i) {
        p.setPen(Qt::NoPen);
        // Eight sectors have nine borders, so the dots run from 0 to 8. With i <= lit the dot at
        // the start of the fan is lit even when no sector is.
        p.setBrush(i <= lit ? kAccentBright : QColor(0x3a, 0x41, 0x4b));
        p.drawEllipse(Polar(centre, kOuter + 4.5, angleOf(arc[i])), 1.3, 1.3);
    }
    p.restore();
}

void PaintReportRate(QPainter& p, const QRect& r, Quarter quarter, int hertz, Look look) {
    QPointF centre;
    double from = 0;
    QRectF clip;
    const double w = r.width();
    const double h = r.height();
    // The dial's centre is the corner the four buttons share; a 1.5 px gutter
    // along the shared edges separates the quarters.
    switch (quarter) {
    case Quarter::TopLeft:
        // The angle is the start of the quarter as seen from the shared corner. Here that corner
        // is at the bottom right, so the ring runs from 90 (up) to 180 (left), and the clip trims
        // the right and bottom edges.
        centre = QPointF(r.left() + w, r.top() + h), from = 90,
        clip = QRectF(r.left(), r.top(), w - 1.5, h - 1.5);
        break;
    case Quarter::TopRight:
        centre = QPointF(r.left(), r.top() + h), from = 0,
        clip = QRectF(r.left() + 1.5, r.top(), w - 1.5, h - 1.5);
        break;
    case Quarter::BottomLeft:
        centre = QPointF(r.left() + w, r.top()), from = 180,
        clip = QRectF(r.left(), r.top() + 1.5, w - 1.5, h - 1.5);
        break;
    case Quarter::BottomRight:
        centre = QPointF(r.left(), r.top()), from = 270,
        clip = QRectF(r.left() + 1.5, r.top() + 1.5, w - 1.5, h - 1.5);
        break;
    }
    constexpr double kInner = 32;
    constexpr double kOuter = 70;
    const bool lit = look != Look::Normal;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(clip);
    QRadialGradient face(centre, kOuter);
    face.setColorAt(kInner / kOuter, lit ? QColor(0x12, 0x40, 0x5e) : QColor(0x14, 0x17, 0x1b));
    face.setColorAt(1, lit ? QColor(0x23, 0x82, 0xbc) : QColor(0x24, 0x28, 0x2f));
    p.setPen(QPen(lit ? kAccentBright : QColor(0x36, 0x3c, 0x45), 1));
    p.setBrush(face);
    // The radius is reduced by 0.5 so that the outer half of the 1 px pen ends exactly at 70.
    p.drawPath(RingSector(centre, kInner, kOuter - 0.5, from, from + 90));
    // A thin inner arc echoes the dial's rim.
    p.setPen(QPen(lit ? WithAlpha(kAccentBright, 160) : QColor(0x2a, 0x2f, 0x37), 1));
    p.setBrush(Qt::NoBrush);
    // A whole circle is drawn, but the clip leaves just the part inside this button.
    p.drawEllipse(centre, kInner - 4, kInner - 4);
    // Clipping ends before the label, so the gutter cannot cut into the digits.
    p.setClipping(false);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(hertz >= 1000 ? 11 : 12);
    p.setFont(font);
    p.setPen(lit ? kGlyphBright : QColor(0x8a, 0x92, 0x9e));
    // The label sits on the bisector of the quarter at radius 52, one pixel beyond the middle of
    // the ring. For the top left quarter that is 135 degrees, about 37 px left of and above the
    // corner.
    const QPointF label = Polar(centre, (kInner + kOuter) / 2.0 + 1, from + 45);
    p.drawText(QRectF(label.x() - 20, label.y() - 8, 40, 16), Qt::AlignCenter,
               QString::number(hertz));
    p.restore();
}

} // namespace gm::skinimages
