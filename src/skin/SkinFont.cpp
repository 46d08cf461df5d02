/*
 * Builds fonts from the face names and cell heights of the settings and draws text with them.
 * Single lines go through FittingFont and are then elided if still too wide; wrapped text keeps
 * its font size. Both drawing functions leave their font and pen set on the painter.
 */
#include "SkinFont.h"

#include "settings/Language.h"

#include <QFontMetrics>
#include <QPainter>

namespace gm {

QString InstalledFamilyFor(const std::u16string& face) {
    // The language files name Windows faces; map them onto what Linux ships.
    if (face == u"宋体" || face.empty()) {
        return QStringLiteral("WenQuanYi Zen Hei");
    }
    if (face == u"Tahoma") {
        return QStringLiteral("DejaVu Sans");
    }
    return QString::fromStdU16String(face);
}

QFont MakeSkinFont(const std::u16string& face, int height, int weight) {
    // The size is rounded and kept at 1 or more, since Qt refuses a pixel size of zero: height 12
    // gives 10.1, so 10.
    QFont font(InstalledFamilyFor(face));
    // A font request names the cell height; the em is a little smaller.
    font.setPixelSize(std::max(1, static_cast<int>(height * 0.8 + 0.5)));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Lighter weights are not passed on; the font keeps its default weight.
    if (weight >= 700) {
        font.setBold(true);
    }
    return font;
}

QFont ApplicationUiFont() {
    return MakeSkinFont(ApplicationFont.UiFontName, ApplicationFont.UiFontSize);
}

namespace {

// Gives the horizontal part only; callers add the vertical flag.
Qt::Alignment ToQt(TextAlign align) {
    switch (align) {
    case TextAlign::Centre:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

QFont FittingFont(const QFont& font, const QString& text, int width) {
    // Qt answers -1 for a font sized in points; such a font is returned unchanged.
    const int size = font.pixelSize();
    if (size <= 0 || QFontMetrics(font).horizontalAdvance(text) <= width) {
        return font;
    }
    const bool value = !text.isEmpty() && text.front().isDigit();
    // At size 15 a label stops at 9, while text starting with a digit may go down to 1.
    const int smallest = value ? 1 : std::max(1, size * 6 / 10);
    QFont smaller = font;
    // Tries one pixel less at a time, so the largest fitting size wins. If none fits, the smallest
    // one tried is returned.
    for (int s = size - 1; s >= smallest; --s) {
        smaller.setPixelSize(s);
        if (QFontMetrics(smaller).horizontalAdvance(text) <= width) {
            break;
        }
    }
    return smaller;
}

void DrawSingleLineText(QPainter& p, const QFont& font, const QString& text, const QRect& box,
                        ColorRef colour, TextAlign align) {
    if (text.isEmpty() || box.width() <= 0) {
        return;
    }
    const QFont fitting = FittingFont(font, text, box.width());
    p.setFont(fitting);
    p.setPen(FromColorRef(colour));
    // Measured with the shrunken font; text that fits comes back unchanged.
    const QString shown = QFontMetrics(fitting).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, int(ToQt(align) | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void DrawWrappedText(QPainter& p, const QFont& font, const QString& text, const QRect& box,
                     ColorRef colour, TextAlign align) {
    if (text.isEmpty() || box.width() <= 0) {
        return;
    }
    p.setFont(font);
    p.setPen(FromColorRef(colour));
    p.drawText(box, int(ToQt(align) | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextDontClip),
               text);
}

} // namespace gm
