/*
 * Draws the pictures of the skin's buttons, boxes, sliders, tabs and menu rows with QPainter,
 * without any source artwork. A caller passes a rectangle and, where a control has states, a Look;
 * the function lays down the body first and the glyph or highlights over it. Nothing is kept
 * between calls, and changes to pen, brush and render hints are wrapped in save and restore, so
 * the pictures can be painted in any order. Many insets are fixed pixel counts, so they suit only
 * rectangles near the intended control size.
 */
#include "SkinPainters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace gm::skinimages {

using namespace colours;

namespace {

QColor GlyphFor(Look look) {
    switch (look) {
    case Look::Normal:
        return kGlyph;
    case Look::Over:
        return kGlyphBright;
    case Look::Down:
        return kAccentBright;
    }
    // Reached only for a value outside the three looks, which is then treated as Normal.
    return kGlyph;
}

// Title buttons show only their glyph until hovered, then a rounded plate.
void PaintTitlePlate(QPainter& p, const QRect& r, Look look) {
    // Nothing is painted at all, so whatever lies under the button stays visible around the glyph.
    if (look == Look::Normal) {
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed moves both colours one step up: the accent that outlines the hovered plate becomes
    // the fill of the pressed one.
    p.setPen(QPen(look == Look::Over ? kAccent : kAccentBright, 1));
    p.setBrush(look == Look::Over ? kAccentDeep : kAccent);
    p.drawPath(RoundedPath(StrokeRect(r), 3));
    p.restore();
}

} // namespace

void PaintTitleClose(QPainter& p, const QRect& r, Look look) {
    PaintTitlePlate(p, r, look);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look == Look::Normal ? kGlyph : kGlyphBright, 1.6, Qt::SolidLine, Qt::RoundCap));
    const double a = r.left() + 4.5;
    // QRect::right() is the last pixel column, not the edge, so 3.5 here matches 4.5 on the left.
    // For a width of 20 the cross runs from 4.5 to 15.5, leaving 4.5 on both sides.
    const double b = r.right() - 3.5;
    p.drawLine(QPointF(a, r.top() + 4.5), QPointF(b, r.bottom() - 3.5));
    p.drawLine(QPointF(a, r.bottom() - 3.5), QPointF(b, r.top() + 4.5));
    p.restore();
}

void PaintTitleMinimise(QPainter& p, const QRect& r, Look look) {
    PaintTitlePlate(p, r, look);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(look == Look::Normal ? kGlyph : kGlyphBright);
    // Whole pixels and no antialiasing keep the bar sharp. In a 20 x 20 button it is 12 wide and
    // covers rows 14 and 15.
    p.drawRect(QRect(r.left() + 4, r.bottom() - 5, r.width() - 8, 2));
    p.restore();
}

void PaintPushButton(QPainter& p, const QRect& r, Look look) {
    // Buttons at least 40 px high get the rounder corners.
    PaintButtonBody(p, r, look, r.height() >= 40 ? 4.0 : 3.0);
}

void PaintAddButton(QPainter& p, const QRect& r, Look look) {
    PaintButtonBody(p, r, look);
    // The same choice of colours as in GlyphFor.
    const QColor glyph = look == Look::Normal ? kGlyph
                         : look == Look::Over ? kGlyphBright
                                              : kAccentBright;
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    // Both bars have even sizes and meet around the line between pixels cx - 1 and cx. With a
    // width of 20, cx is 10 and the bar covers columns 5 to 14, leaving five free on each side.
    p.fillRect(QRect(cx - 5, cy - 1, 10, 2), glyph);
    p.fillRect(QRect(cx - 1, cy - 5, 2, 10), glyph);
}

void PaintSectionHeader(QPainter& p, const QRect& r, Look look, bool collapsible) {
    // Look works as a plain open or closed switch here: Over and Down give the same open header.
    const bool open = look != Look::Normal;
    // The + 1 puts the gradient's end on the true lower edge, because QRect::bottom() is the last
    // row inside the rectangle.
    QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
    face.setColorAt(0, open ? QColor(0x1d, 0x2a, 0x35) : QColor(0x20, 0x24, 0x2a));
    face.setColorAt(1, open ? QColor(0x14, 0x1c, 0x24) : QColor(0x17, 0x1a, 0x1f));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(open ? Mix(kLine, kAccent, 0.45) : kLine, 1));
    p.setBrush(face);
    p.drawPath(RoundedPath(StrokeRect(r), 2));
    p.setRenderHint(QPainter::Antialiasing, false);
    // Accent tab on the left edge: dim when closed, lit when open.
    p.fillRect(QRect(r.left() + 1, r.top() + 5, 3, r.height() - 10), open ? kAccent : kAccentDeep);
    // Hairline highlight and a fading accent underline.
    p.fillRect(QRect(r.left() + 4, r.top() + 1, r.width() - 8, 1), WithAlpha(Qt::white, 16));
    QLinearGradient underline(r.left(), 0, r.right(), 0);
    underline.setColorAt(0, WithAlpha(kAccent, open ? 200 : 70));
    // Fully transparent from 70% of the width onwards, since a gradient keeps its last colour
    // beyond the last stop. On a header 201 px wide the line fades out at x = 140.
    underline.setColorAt(0.7, WithAlpha(kAccent, 0));
    p.fillRect(QRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1), underline);
    p.restore();
    if (collapsible) {
        // Painted after restore, so the chevron does not inherit the header's pen and brush.
        const QPointF centre(r.right() - 13.5, r.top() + r.height() / 2.0);
        PaintChevron(p, centre, 8, open ? Direction::Down : Direction::Right,
                     open ? kAccentBright : kGlyph, 1.6);
    }
}

void PaintCheckBox(QPainter& p, const QRect& r, Look look) {
    // Boxes from 14 px up get a larger corner radius here and a thicker tick below.
    const double radius = r.width() >= 14 ? 3 : 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (look == Look::Down) {
        QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
        face.setColorAt(0, kAccentBright);
        face.setColorAt(1, kAccent);
        p.setPen(QPen(kAccentBright, 1));
        p.setBrush(face);
    } else {
        p.setPen(QPen(look == Look::Over ? kAccent : QColor(0x55, 0x5d, 0x69), 1));
        p.setBrush(look == Look::Over ? QColor(0x1a, 0x22, 0x2b) : QColor(0x12, 0x14, 0x18));
    }
    p.drawPath(RoundedPath(StrokeRect(r), radius));
    p.restore();
    if (look == Look::Down) {
        // The extra half pixel above and below makes the tick's box one pixel wider than it is
        // high: a 16 px square gives an inset of 4.16 and a box of 7.68 by 6.68.
        const double inset = r.width() * 0.26;
        const QRectF box = QRectF(r).adjusted(inset, inset + 0.5, -inset, -inset - 0.5);
        PaintCheckMark(p, box, QColor(0x06, 0x1a, 0x28), r.width() >= 14 ? 2.2 : 1.7);
    }
}

void PaintRadio(QPainter& p, const QRect& r, Look look) {
    // Converted to QRectF first because QRect::center() rounds to a whole pixel: for a width of 14
    // this gives 7.0 instead of 6.
    const QPointF centre = QRectF(r).center();
    // Half a pixel is held back for the outline, so a 14 px circle has radius 6.5 and its 1 px pen
    // just reaches the edge. Only the width is used, so the rectangle should be square.
    const double radius = r.width() / 2.0 - 0.5;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look == Look::Normal ? QColor(0x55, 0x5d, 0x69)
                  : look == Look::Over ? kAccent
                                       : kAccentBright,
                  1));
    // Down keeps the dark Normal fill, against which the bright dot stands out.
    p.setBrush(look == Look::Over ? QColor(0x1a, 0x22, 0x2b) : QColor(0x12, 0x14, 0x18));
    p.drawEllipse(centre, radius, radius);
    if (look == Look::Down) {
        // The light is shifted up and left of the centre, which makes the dot look raised.
        QRadialGradient dot(centre.x() - 1, centre.y() - 1, radius * 0.6);
        dot.setColorAt(0, QColor(0xc8, 0xec, 0xff));
        dot.setColorAt(1, kAccent);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(centre, radius * 0.5, radius * 0.5);
    }
    p.restore();
}

void PaintCombo(QPainter& p, const QRect& r, Look look) {
    // A combo has no pressed picture of its own: Down is drawn as Over, here and in the colours
    // below.
    PaintWell(p, r, look == Look::Normal ? Look::Normal : Look::Over, 3);
    // A separate drop segment on the right keeps the centred value clear.
    const int segment = r.height();
    // The segment is a square at the right end. A 120 x 24 combo has its divider at x = 96 and the
    // chevron's centre at 96 + 12 = 108.
    const int divider = r.right() - segment + 1;
    p.fillRect(QRect(divider, r.top() + 4, 1, r.height() - 8),
               look == Look::Normal ? kLine : Mix(kLine, kAccent, 0.6));
    PaintChevron(p, QPointF(divider + segment / 2.0, r.top() + r.height() / 2.0 + 0.5), 7,
                 Direction::Down, look == Look::Normal ? kGlyph : kAccentBright, 1.6);
}

void PaintMenuRow(QPainter& p, const QRect& r, Look look, bool submenu) {
    // Over and Down share the highlighted picture. PaintPopupStrip, which needs a separate pressed
    // cell, draws that one itself.
    if (look == Look::Normal) {
        p.fillRect(r, QColor(0x17, 0x1a, 0x1f));
        // The separator takes the last row inside the rectangle, so stacked rows need no gap and
        // do not paint over each other.
        p.fillRect(QRect(r.left() + 6, r.bottom(), r.width() - 12, 1), QColor(0x21, 0x25, 0x2b));
    } else {
        QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
        face.setColorAt(0, QColor(0x1f, 0x6d, 0x9c));
        face.setColorAt(1, QColor(0x17, 0x53, 0x78));
        p.fillRect(r, face);
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), kAccentBright);
        // Starts 3 px in to leave the accent bar on the left untouched.
        p.fillRect(QRect(r.left() + 3, r.top(), r.width() - 3, 1), WithAlpha(Qt::white, 30));
    }
    if (submenu) {
        PaintChevron(p, QPointF(r.right() - 9.5, r.top() + r.height() / 2.0), 8, Direction::Right,
                     look == Look::Normal ? kGlyph : kGlyphBright, 1.5);
    }
}

void PaintSliderTrack(QPainter& p, const QRect& r) {
    // A three-row groove: shadow, floor, lip. The ends fade so the stretched
    // track stays crisp at any scale.
    const QColor rows[] = {QColor(0x05, 0x06, 0x08), QColor(0x24, 0x29, 0x30),
                           QColor(0x3b, 0x42, 0x4c)};
    // Both limits matter: the first keeps within the rectangle, the second within the three
    // colours. A rectangle two rows high loses the lip, and a taller one stays empty below the
    // third row.
    for (int y = 0; y < r.height() && y < 3; ++y) {
        p.fillRect(QRect(r.left() + 1, r.top() + y, r.width() - 2, 1), rows[y]);
        p.fillRect(QRect(r.left(), r.top() + y, 1, 1), WithAlpha(rows[y], 120));
        p.fillRect(QRect(r.right(), r.top() + y, 1, 1), WithAlpha(rows[y], 120));
    }
}

void PaintSliderThumb(QPainter& p, const QRect& r) {
    // The centre pixel sits on the stop (6 px right of the thumb's left edge).
    const QPointF centre(r.left() + 6.5, r.top() + 6.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(kAccent, 60));
    // The halo spans 13 px from the rectangle's top-left corner. The thumb's size is fixed and the
    // width and height of r are not used, so a smaller rectangle would not shrink it.
    p.drawEllipse(centre, 6.5, 6.5);
    QRadialGradient face(centre.x() - 1.5, centre.y() - 2, 6);
    face.setColorAt(0, QColor(0xb8, 0xe6, 0xff));
    face.setColorAt(0.6, kAccentBright);
    face.setColorAt(1, kAccent);
    p.setPen(QPen(QColor(0x0a, 0x2c, 0x42), 1));
    p.setBrush(face);
    // Radius 5.5 plus half of the 1 px pen reaches 6, which leaves a thin ring of the halo
    // visible.
    p.drawEllipse(centre, 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x1e, 0x2b));
    p.drawEllipse(centre, 2.0, 2.0);
    p.restore();
}

void PaintProfileTab(QPainter& p, const QRect& r, Look look, bool selected) {
    // Hover and selection are independent, which gives four faces. Down is drawn like Over.
    const bool over = look != Look::Normal;
    QLinearGradient face(0, r.top(), 0, r.bottom() + 1);
    if (selected) {
        face.setColorAt(0, over ? QColor(0x1e, 0x4c, 0x6a) : QColor(0x18, 0x3c, 0x54));
        face.setColorAt(1, over ? QColor(0x14, 0x33, 0x48) : QColor(0x10, 0x29, 0x3a));
    } else {
        face.setColorAt(0, over ? QColor(0x2b, 0x31, 0x39) : QColor(0x1d, 0x21, 0x26));
        face.setColorAt(1, over ? QColor(0x20, 0x25, 0x2b) : QColor(0x15, 0x18, 0x1c));
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = selected ? (over ? kAccentBright : kAccent)
                          : over   ? Mix(kLineBright, kAccent, 0.6)
                                   : kLine;
    p.setPen(QPen(border, 1));
    p.setBrush(face);
    p.drawPath(RoundedPath(StrokeRect(r), 2));
    p.restore();
    p.fillRect(QRect(r.left() + 1, r.top() + 3, 3, r.height() - 6), selected ? kAccentBright
                                                                    : over
                                                                        ? kAccentDeep
                                                                        : QColor(0x2a, 0x2f, 0x36));
    // Begins beyond the marker bar on the left and stops short of the right border: on a tab 100
    // px wide it covers columns 5 to 96.
    p.fillRect(QRect(r.left() + 5, r.top() + 1, r.width() - 8, 1),
               WithAlpha(Qt::white, selected ? 28 : 14));
}

void PaintColourSlot(QPainter& p, const QRect& r, bool checked) {
    // The toolkit fills everything 3 px inside the edge with the slot's
    // colour, so the state lives in the 3 px ring.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (checked) {
        p.setPen(QPen(kAccentBright, 1));
        p.setBrush(kAccent);
        p.drawPath(RoundedPath(StrokeRect(r), 3));
        p.setPen(QPen(QColor(0x06, 0x14, 0x1e), 1));
        p.setBrush(Qt::NoBrush);
        // Outlined 2 px in, within the ring, so a dark line parts the bright border from the
        // slot's colour. The empty brush keeps this call from filling the middle again.
        p.drawRect(StrokeRect(r.adjusted(2, 2, -2, -2)));
    } else {
        p.setPen(QPen(QColor(0x3a, 0x41, 0x4b), 1));
        p.setBrush(QColor(0x10, 0x12, 0x15));
        p.drawPath(RoundedPath(StrokeRect(r), 3));
        p.setPen(QPen(QColor(0x06, 0x07, 0x09), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(StrokeRect(r.adjusted(2, 2, -2, -2)));
    }
    p.restore();
}

void PaintDirectionButton(QPainter& p, const QRect& r, Look look, Direction direction) {
    PaintButtonBody(p, r, look);
    // Half of the 10 x 7 box is taken off the middle point to centre it. The same box serves
    // whichever direction is asked for.
    const QRectF box(r.left() + r.width() / 2.0 - 5, r.top() + r.height() / 2.0 - 3.5, 10, 7);
    PaintArrow(p, box, direction, GlyphFor(look));
}

void PaintDpiValuePlate(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x26, 0x2b, 0x32), 1));
    p.setBrush(QColor(0x11, 0x13, 0x17));
    p.drawPath(RoundedPath(StrokeRect(r), 2));
    p.restore();
}

void PaintRecordButton(QPainter& p, const QRect& r, Look look) {
    PaintButtonBody(p, r, look);
    const QPointF dot(r.left() + 10.5, r.top() + r.height() / 2.0);
    if (look == Look::Down) {
        // The glow goes under the dot and has twice its radius, so it shows as a halo while the
        // button is down.
        PaintGlow(p, dot, 7, WithAlpha(kBad, 150));
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look == Look::Down ? QColor(0xff, 0x5a, 0x5f) : QColor(0x9a, 0x3a, 0x3e));
    p.drawEllipse(dot, 3.5, 3.5);
    p.restore();
}

void PaintScrollArrowStrip(QPainter& p, const QRect& r, Direction direction) {
    // Integer division: a strip 50 px wide gets cells of 16 and leaves its last two columns
    // unpainted, so the width should be a multiple of three.
    const int cell = r.width() / 3;
    // This order fixes which cell holds which state, so code that cuts the strip has to count the
    // cells the same way. PaintPopupStrip uses the same order.
    const Look looks[] = {Look::Normal, Look::Over, Look::Down};
    for (int i = 0; i < 3; ++i) {
        const QRect box(r.left() + i * cell, r.top(), cell, r.height());
        // The bar's own background is 0x101010; the arrow cells sit on it.
        p.fillRect(box, QColor(0x10, 0x10, 0x10));
        // One pixel of background stays free around the plate, so plates in neighbouring cells
        // never touch.
        const QRect face = box.adjusted(1, 1, -1, -1);
        if (looks[i] != Look::Normal) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(looks[i] == Look::Over ? Mix(kLine, kAccent, 0.6) : kAccent, 1));
            p.setBrush(looks[i] == Look::Over ? QColor(0x1f, 0x1f, 0x1f) : kAccentShadow);
            p.drawPath(RoundedPath(StrokeRect(face), 2));
            p.restore();
        }
        const QRectF arrow(box.left() + cell / 2.0 - 4, box.top() + box.height() / 2.0 - 2.5, 8, 5);
        PaintArrow(p, arrow, direction, GlyphFor(looks[i]));
    }
}

void PaintPopupStrip(QPainter& p, const QRect& r) {
    const int cell = r.width() / 3;
    PaintMenuRow(p, QRect(r.left(), r.top(), cell, r.height()), Look::Normal, false);
    PaintMenuRow(p, QRect(r.left() + cell, r.top(), cell, r.height()), Look::Over, false);
    QRect down(r.left() + 2 * cell, r.top(), cell, r.height());
    // Painted by hand because PaintMenuRow gives Down the same picture as Over. The flat, darker
    // fill with the same accent bar sets the pressed cell apart.
    p.fillRect(down, QColor(0x12, 0x3f, 0x5c));
    p.fillRect(QRect(down.left(), down.top(), 3, down.height()), kAccentBright);
}

} // namespace gm::skinimages
