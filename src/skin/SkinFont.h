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

// Single line, vertically centred, cut with an ellipsis when too long.
void DrawSingleLineText(QPainter& p, const QFont& font, const QString& text, const QRect& box,
                        ColorRef colour, TextAlign align);
// Word-wrapped text centred on the box; lines that do not fit spill over
// its top and bottom rather than being cut, so a long notice stays readable.
void DrawWrappedText(QPainter& p, const QFont& font, const QString& text, const QRect& box,
                     ColorRef colour, TextAlign align);

} // namespace gm
