#pragma once

#include "SkinTypes.h"

#include <QImage>
#include <QString>
#include <memory>

class QPainter;

namespace gm {

using SkinImage = std::shared_ptr<const QImage>;

// The skins folder: beside the executable, else in the installed data folder.
QString SkinFolder();
// Points every later load at another folder (tests and the gallery use it).
void SetSkinFolder(const QString& folder);

// Decodes an image below the skins folder once per file and shares it; the
// name is relative, with "/" as separator. Null when the file is missing or
// cannot be decoded.
SkinImage LoadSkinImage(const QString& relativeName);
// Starts decoding an image on a thread of its own, so that the load that
// asks for it later finds it done or nearly so. For the large pictures of a
// window about to be built.
void PrefetchSkinImage(const QString& relativeName);
// Forgets every decoded image (the next load reads the file again).
void ClearSkinImageCache();
// Forgets the decoded images nothing holds any more, such as a frame a
// hidden window let go of; the ones in use stay shared.
void TrimSkinImageCache();
// Whether the image is decoded and kept.
bool IsSkinImageCached(const QString& relativeName);

// Stretches the source rectangle of an image onto a client rectangle with
// nearest-neighbour sampling. Nothing is drawn for a null image.
void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& source,
                        const QRect& target);
void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& target);
// One third of a three-state strip (normal, over, down side by side).
void DrawStripThird(QPainter& p, const SkinImage& strip, int index, const QRect& target);

} // namespace gm
