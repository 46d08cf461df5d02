#pragma once

#include "SkinTypes.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <memory>

class QPainter;

namespace gm {

struct SkinImageEntry;

// A picture of the skin, shared by every control that shows the same file.
// Its size is known from the file's header; the pixels are decoded when they
// are first looked at (a hover picture costs nothing until the pointer comes),
// and may be let go of again while no window shows them.
class SkinImage {
public:
    SkinImage() = default;
    SkinImage(std::nullptr_t) {} // NOLINT(google-explicit-constructor): a slot made empty
    explicit SkinImage(std::shared_ptr<SkinImageEntry> entry) : m_entry(std::move(entry)) {}

    explicit operator bool() const { return m_entry != nullptr; }
    bool operator==(std::nullptr_t) const { return m_entry == nullptr; }
    bool operator==(const SkinImage& other) const { return m_entry == other.m_entry; }

    // The decoded picture (decoded now if it is not yet); a null image when
    // the file has gone bad since its header was read. Only on the window's thread.
    const QImage& operator*() const { return *Get(); }
    const QImage* operator->() const { return Get(); }
    const QImage* Get() const;

    // The picture's size, without decoding it.
    QSize Size() const;
    long UseCount() const { return m_entry.use_count(); }

private:
    std::shared_ptr<SkinImageEntry> m_entry;
};

// The skins folder: beside the executable, else in the installed data folder.
// Looked for once; later calls answer from memory.
QString SkinFolder();
// Points every later load at another folder (tests and the gallery use it);
// an empty name goes back to the folder found at start.
void SetSkinFolder(const QString& folder);

// The image below the skins folder, one per file, shared; the name is
// relative, with "/" as separator. Only the file's header is read here. Null
// when the file is missing or is no picture.
SkinImage LoadSkinImage(const QString& relativeName);
// Starts decoding an image on a thread of its own, so that the first look at
// it finds it done or nearly so. For the large pictures of a window about to
// be built.
void PrefetchSkinImage(const QString& relativeName);
// Forgets every image (the next load reads the file again).
void ClearSkinImageCache();
// Forgets the images nothing holds any more, such as a frame a hidden window
// let go of; the ones in use stay shared.
void TrimSkinImageCache();
// Lets go of the pixels of every image, held or not; each is decoded again
// from its file when next looked at. For a window nobody can see.
void ReleaseDecodedSkinImages();
// Whether the image is kept for the next load.
bool IsSkinImageCached(const QString& relativeName);
// Whether it is kept and its pixels are decoded.
bool IsSkinImageDecoded(const QString& relativeName);
// How many pictures have been decoded so far, for the tests that check that
// each file is decoded once and only when it is needed.
std::size_t SkinImageDecodeCount();

// Stretches the source rectangle of an image onto a client rectangle with
// nearest-neighbour sampling. Nothing is drawn for a null image.
void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& source,
                        const QRect& target);
void DrawImageStretched(QPainter& p, const SkinImage& image, const QRect& target);
// One third of a three-state strip (normal, over, down side by side).
void DrawStripThird(QPainter& p, const SkinImage& strip, int index, const QRect& target);

} // namespace gm
