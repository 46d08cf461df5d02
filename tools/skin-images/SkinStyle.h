#pragma once

// The one look of every skin image: a near-black graphite theme with a single
// electric-blue accent. The accent matches the selection colour the toolkit
// paints itself (list rows, scroll thumb), so drawn and generated pixels agree.

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

class QPainter;

namespace gm::skinimages {

namespace colours {
inline const QColor kBackdrop{0x0b, 0x0d, 0x10};
inline const QColor kBackdropLow{0x07, 0x08, 0x0a};
inline const QColor kSurface{0x15, 0x18, 0x1d};
inline const QColor kSurfaceLow{0x10, 0x12, 0x16};
inline const QColor kRaised{0x26, 0x2a, 0x31};
inline const QColor kRaisedLow{0x1a, 0x1d, 0x22};
inline const QColor kWell{0x0d, 0x0f, 0x12};
inline const QColor kLine{0x2c, 0x31, 0x39};
inline const QColor kLineBright{0x44, 0x4b, 0x56};
inline const QColor kGlyph{0x8c, 0x94, 0xa0};
inline const QColor kGlyphBright{0xe8, 0xec, 0xf1};
inline const QColor kAccent{0x35, 0xa0, 0xde};
inline const QColor kAccentBright{0x6c, 0xc8, 0xff};
inline const QColor kAccentDeep{0x12, 0x4a, 0x6d};
inline const QColor kAccentShadow{0x0c, 0x24, 0x34};
inline const QColor kGood{0x3c, 0xcb, 0x7f};
inline const QColor kWarn{0xf0, 0x9a, 0x2e};
inline const QColor kBad{0xe8, 0x45, 0x4b};
} // namespace colours

// The three looks every state image family shares: normal, hover (brighter)
// and pressed/checked (accent).
enum class Look { Normal, Over, Down };

QColor WithAlpha(QColor colour, int alpha);
QColor Mix(const QColor& a, const QColor& b, double towardB);

// Pixel-centred rectangle for crisp 1 px strokes around the pixels of r.
QRectF StrokeRect(const QRect& r);
QPainterPath RoundedPath(const QRectF& r, double radius);

// A raised button body: gradient face, 1 px border and a top highlight.
void PaintButtonBody(QPainter& p, const QRect& r, Look look, double radius = 3.0);
// A recessed field (combo boxes, wells).
void PaintWell(QPainter& p, const QRect& r, Look look, double radius = 3.0);
// A flat panel with a faint top highlight (frames and section bodies).
void PaintPanel(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom,
                const QColor& border, double radius);
// A soft round glow, for accents and backdrops.
void PaintGlow(QPainter& p, const QPointF& centre, double radius, const QColor& colour);

// Glyphs, drawn with round caps on pixel centres.
enum class Direction { Up, Down, Left, Right };
void PaintChevron(QPainter& p, const QPointF& centre, double size, Direction direction,
                  const QColor& colour, double width = 1.5);
void PaintArrow(QPainter& p, const QRectF& box, Direction direction, const QColor& colour);
void PaintCheckMark(QPainter& p, const QRectF& box, const QColor& colour, double width);
// A numbered button marker (the same badge on the mouse picture and beside
// the button selectors).
void PaintNumberBadge(QPainter& p, const QPointF& centre, double radius, int number);

} // namespace gm::skinimages
