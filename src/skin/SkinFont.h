#pragma once

#include "SkinTypes.h"

#include <QFont>
#include <QString>
#include <string>

class QPainter;

namespace gm {

// The installed family that stands in for a face named by the language file.
QString InstalledFamilyFor(const std::u16string& face);

// A font of the given cell height in pixels; weight 0 leaves the choice to
// the face, as the skin's font requests do.
QFont MakeSkinFont(const std::u16string& face, int height, int weight = 0);
// The font every control, popup and dialog starts with (ApplicationFont).
QFont ApplicationUiFont();

enum class TextAlign { Left = 0, Centre = 1, Right = 2 };

// The font a single line is drawn in within `width` pixels: the same face,
// smaller until the text fits. A value (text that starts with a digit) may
// shrink as far as it must, as a cut number would be a wrong one; other text
// no further than 60 % of its size, and is cut with an ellipsis after that.
QFont FittingFont(const QFont& font, const QString& text, int width);

// Single line, vertically centred, made to fit by FittingFont.
void DrawSingleLineText(QPainter& p, const QFont& font, const QString& text, const QRect& box,
                        ColorRef colour, TextAlign align);
// Word-wrapped text centred on the box; lines that do not fit spill over
// its top and bottom rather than being cut, so a long notice stays readable.
void DrawWrappedText(QPainter& p, const QFont& font, const QString& text, const QRect& box,
                     ColorRef colour, TextAlign align);

} // namespace gm
