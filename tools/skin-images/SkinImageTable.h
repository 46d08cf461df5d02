#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace gm::skinimages {

// One generated file: its name below the skins folder ("/" separators), its
// size at scale 1 (the control rectangle it is stretched onto, or the window
// it backs) and the function that draws it.
struct SkinImageSpec {
    QString name;
    QSize size;
    std::function<void(QPainter&, const QRect&)> paint;
};

// Every image the program draws, in one reviewable table.
const std::vector<SkinImageSpec>& SkinImageTable();
const SkinImageSpec* FindSkinImage(const QString& name);

// Draws one image. ".bmp" frames come out opaque; everything else keeps alpha.
QImage RenderSkinImage(const SkinImageSpec& spec);

// Writes the whole table below dir, each file replaced atomically so a reader
// never sees a half-written image. False with a reason on the first failure.
bool WriteSkinImages(const std::filesystem::path& dir, std::string* error);

// All images (or only the named ones) on one dark page with their names, for
// review; each drawn at `scale` with nearest-neighbour sampling, the way the
// toolkit stretches them.
QImage RenderContactSheet(double scale, const QStringList& only = {});

// The main window's images placed as the window lays them out, with sample
// captions, for judging the look as a whole. Variant 0 opens the DPI and
// lighting sections, variant 1 the report rate and pointer sections.
QImage RenderMainWindowMockup(double scale, int variant);

} // namespace gm::skinimages
