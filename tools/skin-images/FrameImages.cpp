/*
 * Paints the window backgrounds and the colour palette. The secondary windows share
 * PaintDialogFrame and differ in title height, footer position and what they add on top, while the
 * main window and the palette are composed on their own. Layers go from back to front: body,
 * panels and glows, bands, and in the frames' case a rim drawn over them. Positions are fixed
 * pixel counts, so a frame fits only a picture of the intended size, and controls laid over it
 * depend on the same numbers.
 */
#include "SkinPainters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

namespace gm::skinimages {

using namespace colours;

namespace {

// The brand motif: short slanted accent bars fading to the right.
void PaintStripes(QPainter& p, const QPointF& start, int count) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = start.x() + i * 7;
        QPolygonF stripe;
        // The upper edge sits 4 px further right than the lower one, which gives the slant; each
        // bar is 3 px wide.
        stripe << QPointF(x + 4, start.y() - 5) << QPointF(x + 7, start.y() - 5)
               << QPointF(x + 3, start.y() + 5) << QPointF(x, start.y() + 5);
        // Each bar loses 60 of its alpha: three bars get 200, 140 and 80. A fifth would fall below
        // zero, so count must not exceed 4.
        p.setBrush(WithAlpha(kAccent, 200 - i * 60));
        p.drawPolygon(stripe);
    }
    p.restore();
}

// Every secondary window: graphite body, a title band with an accent tick and
// underline, an optional darker footer for the buttons, and a 1 px rim.
void PaintDialogFrame(QPainter& p, const QRect& r, int titleHeight, int footerTop) {
    QLinearGradient body(0, r.top(), 0, r.bottom() + 1);
    body.setColorAt(0, QColor(0x16, 0x19, 0x1e));
    body.setColorAt(1, QColor(0x0e, 0x10, 0x13));
    p.fillRect(r, body);

    const QRect title(r.left(), r.top(), r.width(), titleHeight);
    QLinearGradient band(0, title.top(), 0, title.bottom() + 1);
    band.setColorAt(0, QColor(0x20, 0x25, 0x2c));
    band.setColorAt(1, QColor(0x17, 0x1a, 0x1f));
    p.fillRect(title, band);
    p.fillRect(QRect(r.left(), title.bottom() + 1, r.width(), 1), QColor(0x08, 0x09, 0x0b));
    QLinearGradient underline(r.left(), 0, r.right(), 0);
    underline.setColorAt(0, kAccent);
    underline.setColorAt(0.45, WithAlpha(kAccent, 0));
    p.fillRect(QRect(r.left(), title.bottom(), r.width(), 1), underline);
    // Six rows stay free above and below the tick: a 28 px title gives a height of 16.
    p.fillRect(QRect(r.left() + 1, r.top() + 6, 3, titleHeight - 12), kAccent);
    PaintStripes(p, QPointF(r.right() - 58, r.top() + titleHeight / 2.0), 3);
    // A faint accent light in the body's top-left corner.
    p.save();
    // The clip starts below the title and its dark line, so the glow, whose centre lies on that
    // edge, cannot tint the band. It also leaves out the last row, where the rim goes.
    p.setClipRect(QRect(r.left(), title.bottom() + 2, r.width(), r.height() - titleHeight - 2));
    PaintGlow(p, QPointF(r.left(), title.bottom() + 2), r.width() * 0.45, WithAlpha(kAccent, 16));
    p.restore();

    // Zero or a negative value means no footer; PaintProgressFrame passes -1.
    if (footerTop > 0) {
        const QRect footer(r.left(), footerTop, r.width(), r.bottom() + 1 - footerTop);
        p.fillRect(footer, QColor(0x0b, 0x0c, 0x0f));
        p.fillRect(QRect(r.left(), footerTop, r.width(), 1), QColor(0x22, 0x26, 0x2c));
    }
    p.setPen(QColor(0x33, 0x3a, 0x44));
    p.setBrush(Qt::NoBrush);
    // With a 1 px pen, drawRect covers one pixel more than the rectangle's width and height, so it
    // is shrunk by one to keep the rim inside the picture.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(WithAlpha(Qt::white, 10));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
}

QColor FromHsl(double hue, double lightness) {
    // Takes hue in degrees and scales it to the 0 to 1 range that fromHslF expects, always at full
    // saturation.
    return QColor::fromHslF(static_cast<float>(hue / 360.0), 1.0f, static_cast<float>(lightness))
        .toRgb();
}

} // namespace

void PaintSectionPanel(QPainter& p, const QRect& r) {
    PaintPanel(p, r, QColor(0x18, 0x1b, 0x20), QColor(0x12, 0x14, 0x18), QColor(0x26, 0x2b, 0x32),
               2);
}

void PaintCommonFrame(QPainter& p, const QRect& r) {
    PaintDialogFrame(p, r, 28, 104);
}

void PaintWarningFrame(QPainter& p, const QRect& r) {
    PaintDialogFrame(p, r, 34, 66);
}

void PaintMacroManagerFrame(QPainter& p, const QRect& r) {
    // The footer starts at row 328. The side panel below covers rows 44 to 321, so six rows stay
    // free between them.
    PaintDialogFrame(p, r, 26, 328);
    // The record and loop controls sit on their own side panel.
    PaintPanel(p, QRect(r.left() + 358, r.top() + 44, 160, 278), QColor(0x18, 0x1b, 0x20),
               QColor(0x12, 0x14, 0x18), QColor(0x24, 0x29, 0x30), 3);
}

void PaintProgressFrame(QPainter& p, const QRect& r, bool filled) {
    // The empty and the filled picture share everything up to the groove, so a piece copied from
    // one onto the other lines up.
    PaintDialogFrame(p, r, 28, -1);
    // Only rows 66..77 of the filled picture are ever copied over the empty one.
    const QRect groove(r.left() + 24, r.top() + 66, r.width() - 48, 12);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2a, 0x2f, 0x37), 1));
    p.setBrush(QColor(0x07, 0x08, 0x0a));
    p.drawPath(RoundedPath(StrokeRect(groove), 4));
    if (filled) {
        QLinearGradient bar(0, groove.top(), 0, groove.bottom() + 1);
        bar.setColorAt(0, QColor(0x9c, 0xdd, 0xff));
        bar.setColorAt(0.5, kAccent);
        bar.setColorAt(1, QColor(0x1b, 0x6a, 0x9a));
        p.setPen(QPen(kAccentBright, 1));
        p.setBrush(bar);
        p.drawPath(RoundedPath(StrokeRect(groove), 4));
        p.setPen(QPen(WithAlpha(Qt::white, 70), 1));
        p.drawLine(QPointF(groove.left() + 4, groove.top() + 2.5),
                   QPointF(groove.right() - 3, groove.top() + 2.5));
    }
    p.restore();
}

void PaintMainFrame(QPainter& p, const QRect& r) {
    QLinearGradient base(0, r.top(), 0, r.bottom() + 1);
    base.setColorAt(0, QColor(0x0f, 0x11, 0x15));
    base.setColorAt(1, QColor(0x08, 0x09, 0x0b));
    p.fillRect(r, base);

    // Stage behind the mouse: a dot grid, a soft glow and two dial rings.
    const QPointF stage(r.left() + 564, r.top() + 370);
    // Gives 34 columns and 40 rows of dots. The last column is at 292 + 33 * 16 = 820, which keeps
    // the grid between the two side columns painted later.
    for (int y = r.top() + 48; y < r.top() + 684; y += 16) {
        for (int x = r.left() + 292; x < r.left() + 828; x += 16) {
            p.fillRect(QRect(x, y, 1, 1), QColor(0x1a, 0x1d, 0x22));
        }
    }
    PaintGlow(p, stage, 330, WithAlpha(kAccent, 30));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1c, 0x21, 0x28), 1));
    p.drawEllipse(stage, 236, 236);
    p.setPen(QPen(WithAlpha(kAccent, 70), 2, Qt::SolidLine, Qt::FlatCap));
    const QRectF ring(stage.x() - 236, stage.y() - 236, 472, 472);
    for (int start : {20, 110, 200, 290}) {
        // Qt counts arc angles in sixteenths of a degree, hence the factor. Each arc spans 50
        // degrees, for example 20 to 70, which leaves 40 degree gaps centred on 0, 90, 180 and
        // 270.
        p.drawArc(ring, start * 16, 50 * 16);
    }
    p.setPen(QPen(QColor(0x17, 0x1b, 0x21), 1, Qt::DashLine));
    p.drawEllipse(stage, 266, 266);
    // Floor light under the mouse.
    QRadialGradient floor(stage.x(), r.top() + 586, 130);
    floor.setColorAt(0, WithAlpha(kAccent, 60));
    floor.setColorAt(1, WithAlpha(kAccent, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(floor);
    // The gradient is a circle of radius 130 cut by a flat ellipse: it fades to nothing at the
    // left and right tips, while the upper and lower edges stay visible.
    p.drawEllipse(QPointF(stage.x(), r.top() + 586), 130, 16);
    p.restore();

    // Column backdrops for the settings on either side.
    const QColor column(0x11, 0x13, 0x17);
    PaintPanel(p, QRect(r.left() + 26, r.top() + 30, 250, 662), column, QColor(0x0d, 0x0f, 0x12),
               QColor(0x1d, 0x21, 0x27), 4);
    PaintPanel(p, QRect(r.left() + 836, r.top() + 30, 282, 662), column, QColor(0x0d, 0x0f, 0x12),
               QColor(0x1d, 0x21, 0x27), 4);

    // Title bar with the application mark.
    const QRect title(r.left(), r.top(), r.width(), 28);
    QLinearGradient band(0, title.top(), 0, title.bottom() + 1);
    band.setColorAt(0, QColor(0x1a, 0x1e, 0x24));
    band.setColorAt(1, QColor(0x12, 0x14, 0x18));
    p.fillRect(title, band);
    p.fillRect(QRect(r.left(), title.bottom() + 1, r.width(), 1), QColor(0x06, 0x07, 0x09));
    QLinearGradient underline(r.left(), 0, r.right(), 0);
    underline.setColorAt(0, WithAlpha(kAccent, 0));
    underline.setColorAt(0.5, kAccent);
    underline.setColorAt(1, WithAlpha(kAccent, 0));
    p.fillRect(QRect(r.left(), title.bottom(), r.width(), 1), underline);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF mark(r.left() + 20, r.top() + 14);
    PaintGlow(p, mark, 14, WithAlpha(kAccent, 90));
    QPainterPath hex;
    for (int i = 0; i < 6; ++i) {
        // The 30 degree offset stands the hexagon on a point: i = 1 turns the vector by 90 degrees
        // to (0, 7.5), directly below the centre.
        const QPointF corner = QTransform().rotate(60.0 * i + 30).map(QPointF(7.5, 0)) + mark;
        // The first corner must be a moveTo, because a lineTo on an empty path would start from
        // the origin.
        i == 0 ? hex.moveTo(corner) : hex.lineTo(corner);
    }
    hex.closeSubpath();
    p.setPen(QPen(kAccentBright, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hex);
    p.setBrush(kAccentBright);
    p.setPen(Qt::NoPen);
    p.drawEllipse(mark, 2.2, 2.2);
    p.restore();
    // Angled accent stripes lead the eye from the mark.
    PaintStripes(p, QPointF(r.left() + 36, r.top() + 14), 3);

    // Footer band.
    const QRect footer(r.left(), r.top() + 694, r.width(), r.height() - 694);
    // The side columns end at 30 + 662 = 692, two rows above this band.
    p.fillRect(footer, QColor(0x0a, 0x0b, 0x0e));
    p.fillRect(QRect(r.left(), footer.top(), r.width(), 1), QColor(0x1d, 0x21, 0x27));

    // Window rim.
    p.setPen(QColor(0x2c, 0x32, 0x3b));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(WithAlpha(Qt::white, 12));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
}

void PaintColourPalette(QPainter& p, const QRect& r) {
    // Besides filling the picture, this colour means "nothing to pick", so the fields must not
    // contain it.
    const QColor background = QColor::fromRgb(kPaletteBackground);
    p.fillRect(r, background);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(0x26, 0x2b, 0x32));
    p.fillRect(QRect(r.left() + 1, r.top() + 5, 3, 12), kAccent);

    // Spectrum: hue across, light to dark down. The background colour never
    // occurs inside it, so every press there picks something.
    const QRect spectrum = kPaletteSpectrum.translated(r.topLeft());
    QImage field(spectrum.size(), QImage::Format_RGB32);
    for (int y = 0; y < field.height(); ++y) {
        // Runs from 0.96 in the top row to 0.08 in the bottom one, so pure white and black do not
        // occur. The divisor requires a field at least two rows high.
        const double lightness = 0.96 - 0.88 * y / (field.height() - 1);
        for (int x = 0; x < field.width(); ++x) {
            // x stays below the width, so the hue never reaches 360 and the red of the first
            // column is not repeated in the last.
            QRgb rgb = FromHsl(360.0 * x / field.width(), lightness).rgb();
            // The mask drops the alpha byte, which rgb() sets to 0xff and which would otherwise
            // spoil the comparison. A match is replaced by a fixed colour.
            if ((rgb & 0xffffff) == kPaletteBackground) {
                rgb = qRgb(0x10, 0x0f, 0x0f);
            }
            field.setPixel(x, y, rgb);
        }
    }
    p.drawImage(spectrum.topLeft(), field);

    // Swatches: a grey row, then the main hues from light to dark.
    const QRect swatches = kPaletteSwatches.translated(r.topLeft());
    constexpr int kColumns = 8;
    constexpr int kRows = 6;
    const double hues[kColumns] = {0, 28, 55, 120, 180, 205, 265, 305};
    const double lightness[kRows - 1] = {0.85, 0.7, 0.5, 0.36, 0.24};
    for (int row = 0; row < kRows; ++row) {
        const int top = swatches.top() + row * swatches.height() / kRows;
        // Multiplying before dividing spreads leftover pixels over the rows. Both corners belong
        // to the swatch, so subtracting 3 leaves a gap of two: with 20 px steps a swatch covers 0
        // to 17 and the next begins at 20.
        const int bottom = swatches.top() + (row + 1) * swatches.height() / kRows - 3;
        for (int col = 0; col < kColumns; ++col) {
            const int left = swatches.left() + col * swatches.width() / kColumns;
            const int right = swatches.left() + (col + 1) * swatches.width() / kColumns - 3;
            QColor colour;
            if (row == 0) {
                // Goes from 255 down to 45 in steps of 30 over the eight columns.
                const int grey = 255 - col * 30;
                colour = QColor(grey, grey, grey);
            } else {
                // Row 0 is the grey one, so the five hue rows read lightness from index 0.
                colour = FromHsl(hues[col], lightness[row - 1]);
            }
            p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), colour);
        }
    }

    // Hairlines around the fields and the preview square, outside them.
    p.setPen(QColor(0x2e, 0x34, 0x3d));
    p.setBrush(Qt::NoBrush);
    // Moving only the top-left corner out by one is enough, as drawRect already reaches one pixel
    // past the right and bottom. No pixel of the field is overwritten, so its edges keep their
    // colours.
    p.drawRect(spectrum.adjusted(-1, -1, 0, 0));
    p.drawRect(kPalettePreview.translated(r.topLeft()).adjusted(-1, -1, 0, 0));
    p.setPen(QColor(0x33, 0x3a, 0x44));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace gm::skinimages
