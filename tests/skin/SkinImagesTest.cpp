/*
 * Writes pictures into a temporary skin folder and checks when the image cache, buttons, window
 * frame and window icon read them, share them and let them go. Loading gives a handle that can
 * tell its size from the file's header; the pixels are decoded when first needed or prefetched.
 * Releasing drops decoded pixels but leaves the handles usable, while trimming forgets entries
 * that nothing holds. The decode counter runs on from test to test, so it is compared with a value
 * taken earlier in the same test.
 */
#include "SkinTestSupport.h"
#include "skin/ButtonControls.h"
#include "skin/SkinIcon.h"

#include <QPainter>
#include <chrono>
#include <thread>

namespace gm {
namespace {

TEST(SkinImages, EachFileIsDecodedOnceAndShared) {
    test::TempSkins skins;
    skins.Add("button2_nr.png", {69, 20}, Qt::gray);
    const SkinImage first = LoadSkinImage("button2_nr.png");
    const SkinImage second = LoadSkinImage("button2_nr.png");
    ASSERT_TRUE(first);
    // The same address means one shared picture, not two equal copies.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(LoadSkinImage("missing_nr.png"), nullptr);
}

TEST(SkinImages, APictureIsDecodedWhenFirstDrawnAndOnceForEveryControl) {
    test::TempSkins skins;
    skins.Add("b_nr.png", {20, 10}, Qt::blue);
    skins.Add("b_ov.bmp", {20, 10}, Qt::red);
    test::RecordingDlg dlg;
    CImageButton first(&dlg, 2010, {0, 0, 20, 10}, u"", true, true, false);
    CImageButton second(&dlg, 2011, {0, 20, 20, 30}, u"", true, true, false);
    const std::size_t start = SkinImageDecodeCount();
    ASSERT_TRUE(first.LoadImages("b_nr.png", "b_ov.bmp"));
    ASSERT_TRUE(second.LoadImages("b_nr.png", "b_ov.bmp"));
    EXPECT_EQ(first.SourceSize(), QSize(20, 10)); // from the file's header
    EXPECT_EQ(SkinImageDecodeCount(), start);
    EXPECT_FALSE(IsSkinImageDecoded("b_nr.png"));

    QImage image(20, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    first.Draw(p, {0, 0, 20, 10});
    second.Draw(p, {0, 20, 20, 30});
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(1, 21), QColor(Qt::blue));
    EXPECT_EQ(SkinImageDecodeCount(), start + 1); // shared by both buttons
    EXPECT_TRUE(IsSkinImageDecoded("b_nr.png"));
    EXPECT_FALSE(IsSkinImageDecoded("b_ov.bmp")); // waits for the pointer

    // The move puts the first button into its highlighted state, but the second file is decoded
    // only by the drawing that follows.
    first.OnMouseMove(0, QPoint(5, 5));
    first.Draw(p, {0, 0, 20, 10});
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(SkinImageDecodeCount(), start + 2);

    // Let go of, the pixels come back from the file when next drawn.
    ReleaseDecodedSkinImages();
    EXPECT_FALSE(IsSkinImageDecoded("b_nr.png"));
    image.fill(Qt::black);
    // The button draws without loading its images again, so its handles must survive the release.
    // Just the normal picture is read back, which makes three decodes and not four.
    second.Draw(p, {0, 20, 20, 30});
    EXPECT_EQ(image.pixelColor(1, 21), QColor(Qt::blue));
    EXPECT_EQ(SkinImageDecodeCount(), start + 3);
    EXPECT_TRUE(IsSkinImageDecoded("b_nr.png"));
}

TEST(SkinImages, ASkinFolderChosenLaterIsFollowed) {
    test::TempSkins skins;
    skins.Add("same.png", {4, 4}, Qt::red);
    const SkinImage before = LoadSkinImage("same.png");
    ASSERT_TRUE(before);
    test::TempSkins other; // another folder under the same names
    other.Add("same.png", {6, 6}, Qt::green);
    const SkinImage after = LoadSkinImage("same.png");
    ASSERT_TRUE(after);
    EXPECT_EQ(after.Size(), QSize(6, 6));
    EXPECT_EQ(after->pixelColor(0, 0), QColor(Qt::green));
    // The older handle keeps showing the first folder's picture, although the same name now leads
    // to another file.
    EXPECT_EQ(before->pixelColor(0, 0), QColor(Qt::red));
}

TEST(SkinImages, APrefetchedImageLoadsAsIfDecodedOnDemand) {
    test::TempSkins skins;
    skins.Add("resources/364.png", {30, 20}, QColor(255, 0, 0, 128));
    PrefetchSkinImage("resources/364.png");
    PrefetchSkinImage("resources/364.png"); // a second request adds nothing
    PrefetchSkinImage("missing.png");
    const SkinImage image = LoadSkinImage("resources/364.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image->size(), QSize(30, 20));
    // Premultiplied red is 255 * 128 / 255 = 128, so a prefetched picture must have gone through
    // the same conversion as one decoded on demand.
    EXPECT_EQ(image->pixel(3, 3), qRgba(128, 0, 0, 128));
    EXPECT_EQ(LoadSkinImage("resources/364.png").Get(), image.Get());

    EXPECT_EQ(LoadSkinImage("missing.png"), nullptr);
    // A failed prefetch is not remembered: the file is read once it exists.
    skins.Add("missing.png", {4, 4}, Qt::green);
    EXPECT_TRUE(LoadSkinImage("missing.png"));

    // Clearing while a decode runs leaves nothing behind.
    ClearSkinImageCache();
    PrefetchSkinImage("resources/364.png");
    ClearSkinImageCache();
    // The old picture is still held by image, so its address cannot be reused. A different address
    // therefore proves that the file was decoded again and the interrupted prefetch was not kept.
    EXPECT_NE(LoadSkinImage("resources/364.png").Get(), image.Get());
}

TEST(SkinImages, AMissingImageLeavesTheSlotEmptyAndTheTextDrawn) {
    test::TempSkins skins;
    skins.Add("button2_nr.png", {69, 20}, Qt::blue);
    test::RecordingDlg dlg;
    CImageButton button(&dlg, 2010, {0, 0, 69, 20}, u"OK", true, true, false);
    // One missing file makes the call return false, yet the picture that did load stays in use and
    // is drawn below.
    EXPECT_FALSE(button.LoadImages("button2_nr.png", "no_such_ov.png"));
    EXPECT_EQ(button.SourceSize(), QSize(69, 20)); // from the image that did load
    QImage image(69, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    button.Draw(p, {0, 0, 69, 20});
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));

    // After the images are released only the text is left.
    button.ReleaseImages();
    image.fill(Qt::black);
    button.Draw(p, {0, 0, 69, 20});
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
}

TEST(SkinImages, FrameColourIsTheAverageAndTheInsetFollowsTheWindow) {
    test::TempSkins skins;
    // Left half pure red, right half pure blue.
    QImage frame(40, 20, QImage::Format_RGB32);
    frame.fill(Qt::red);
    // The temporary painter ends with this statement, so the picture is finished before anything
    // reads it.
    QPainter(&frame).fillRect(20, 0, 20, 20, Qt::blue);

    struct Case {
        QSize window;
        int inset;
    };
    // The inset is 0 while the window fits inside the 40 by 20 frame in both directions. One pixel
    // more in width, or more height alone, gives 20.
    for (const Case c :
         {Case{{40, 20}, 0}, Case{{30, 10}, 0}, Case{{41, 20}, 20}, Case{{40, 200}, 20}}) {
        test::RecordingDlg dlg(c.window);
        // A new window starts with this colour and a size of 100 by 100, which is what remains
        // when no frame picture is applied.
        EXPECT_EQ(dlg.FrameAverageColour(), 0x00EFE2BAu);
        EXPECT_EQ(dlg.FrameSize(), QSize(100, 100));
        dlg.ApplyFrameBitmap(frame);
        EXPECT_EQ(dlg.FrameInset(), c.inset) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(dlg.FrameAverageColour(), 0x007F007Fu); // red 127 in the low byte, blue 127
    }
}

TEST(SkinImages, ATransparentFramePictureSitsOnBlack) {
    test::TempSkins skins;
    test::ScaleGuard scale(1.0);
    // Half-transparent white, at the main frame's design size: over black it
    // is grey 128 (premultiplied).
    const QSize design(1127, 740);
    skins.Add("Frame_half.png", design, QColor(255, 255, 255, 128));
    test::RecordingDlg dlg(design);
    ASSERT_TRUE(dlg.LoadFrameFromFile("Frame_half.png"));
    EXPECT_EQ(dlg.FrameSize(), design);
    EXPECT_EQ(dlg.FrameAverageColour(), 0x00808080u);

    QImage image(design, QImage::Format_ARGB32_Premultiplied);
    // Red underneath would show through if the frame were drawn with its transparency: the result
    // would be (255, 128, 128) and not grey.
    image.fill(Qt::red);
    QPainter p(&image);
    dlg.DrawFrameBackground(p, {0, 0, design.width(), design.height()});
    EXPECT_EQ(image.pixelColor(5, 5), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(1126, 739), QColor(128, 128, 128));

    // Let go of while hidden, the frame comes back from its file.
    dlg.ReleaseFrameImages();
    // The window must let go of the frame first, because trimming keeps pictures that are still
    // held.
    TrimSkinImageCache();
    EXPECT_FALSE(dlg.HoldsFrameImages());
    EXPECT_FALSE(IsSkinImageCached("Frame_half.png"));
    image.fill(Qt::red);
    dlg.DrawFrameBackground(p, {0, 0, design.width(), design.height()});
    EXPECT_EQ(image.pixelColor(5, 5), QColor(128, 128, 128));
}

TEST(SkinImages, ALargeOpaquePictureIsHeldInThreeBytesAPixelAndDrawsTheSame) {
    test::TempSkins skins;
    test::ScaleGuard scale(1.0);
    // Left half red, right half blue, at the main frame's design size.
    const QSize design(1127, 740);
    QImage picture(design, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(QRect(QPoint(design.width() / 2, 0), design), Qt::blue);
    struct Case {
        const char* name;
        QSize size;
        bool oneTransparentPixel;
        QImage::Format held;
    };
    // Three bytes a pixel need both a large picture and full opacity: a single transparent pixel
    // or a small size keeps the four-byte format. For 1127 by 740 that is about 2.5 million bytes
    // instead of 3.3.
    for (const Case c :
         {Case{"Frame_opaque.png", design, false, QImage::Format_RGB888},
          Case{"Frame_hole.png", design, true, QImage::Format_ARGB32_Premultiplied},
          Case{"small.png", {200, 100}, false, QImage::Format_ARGB32_Premultiplied}}) {
        QImage file = picture.copy(QRect(QPoint(0, 0), c.size));
        if (c.oneTransparentPixel) {
            file.setPixelColor(600, 700, Qt::transparent);
        }
        ASSERT_TRUE(file.save(SkinFolder() + QLatin1Char('/') + QLatin1String(c.name)));
        const SkinImage image = LoadSkinImage(QLatin1String(c.name));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->format(), c.held) << c.name;
        EXPECT_EQ(image->pixelColor(5, 5), QColor(Qt::red)) << c.name;
    }

    test::RecordingDlg dlg(design);
    ASSERT_TRUE(dlg.LoadFrameFromFile("Frame_opaque.png"));
    // The width is odd, so 563 columns are red and 564 blue. The averages 127.4 and 127.6 are both
    // cut to 127.
    EXPECT_EQ(dlg.FrameAverageColour(), 0x007F007Fu); // red 127 in the low byte, blue 127
    QImage window(design, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::green);
    QPainter p(&window);
    dlg.DrawFrameBackground(p, {0, 0, design.width(), design.height()});
    EXPECT_EQ(window.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(window.pixelColor(1126, 739), QColor(Qt::blue));
}

TEST(SkinImages, AFrameFromAFileIsDecodedWhenFirstNeededAndKeepsItsColourWhenLetGo) {
    test::TempSkins skins;
    test::ScaleGuard scale(1.0);
    skins.Add("Frame_red.png", {40, 20}, Qt::red);
    test::RecordingDlg dlg({40, 20});
    const std::size_t start = SkinImageDecodeCount();
    ASSERT_TRUE(dlg.LoadFrameFromFile("Frame_red.png"));
    EXPECT_EQ(dlg.FrameSize(), QSize(40, 20));
    EXPECT_EQ(dlg.FrameInset(), 0);
    EXPECT_EQ(SkinImageDecodeCount(), start); // the header only, while the window is built
    // Asking for the colour needs the pixels, so this call causes the first decode. The size and
    // the inset above came from the header.
    EXPECT_EQ(dlg.FrameAverageColour(), 0x000000FFu);
    EXPECT_EQ(SkinImageDecodeCount(), start + 1);

    dlg.ReleaseFrameImages();
    ReleaseDecodedSkinImages();
    EXPECT_EQ(dlg.FrameAverageColour(), 0x000000FFu);
    EXPECT_EQ(SkinImageDecodeCount(), start + 1); // the colour outlives the picture
}

TEST(SkinImages, ADecodeNobodyTookIsDroppedWhenThePicturesAreLetGo) {
    test::TempSkins skins;
    skins.Add("resources/364.png", {30, 20}, Qt::red);
    // Asked for by a window that was never painted before it was hidden again.
    const std::size_t before = SkinImageDecodeCount();
    PrefetchSkinImage("resources/364.png");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The prefetch decodes in the background, and the counter shows when it is done. Waiting for
    // it makes the release below drop a finished decode that nobody has taken; the deadline keeps
    // a failed decode from hanging the test.
    while (SkinImageDecodeCount() == before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ReleaseDecodedSkinImages();
    const std::size_t decoded = SkinImageDecodeCount();
    const SkinImage image = LoadSkinImage("resources/364.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(SkinImageDecodeCount(), decoded + 1); // read anew, not the decode let go of
}

TEST(SkinImages, TheWindowIconIsReadFromItsFileWhenAskedForAndHoldsNoPixels) {
    test::TempSkins skins;
    skins.Add("resources/128.png", {64, 64}, Qt::red);
    const QIcon icon = SkinFileIcon("resources/128.png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
    EXPECT_EQ(icon.actualSize(QSize(256, 256)), QSize(64, 64)); // never larger than the file
    const QImage whole = icon.pixmap(QSize(64, 64)).toImage();
    EXPECT_EQ(whole.size(), QSize(64, 64));
    EXPECT_EQ(whole.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    // The icon reads its file without going through the picture cache, so showing it leaves no
    // pixels there.
    EXPECT_FALSE(IsSkinImageCached("resources/128.png"));

    // The window takes the same file for its icon, so the file has to be in the folder before the
    // window is created.
    test::RecordingDlg dlg;
    EXPECT_EQ(dlg.windowIcon().availableSizes(), QList<QSize>{QSize(64, 64)});
    EXPECT_TRUE(SkinFileIcon("missing.png").isNull());
}

TEST(SkinImages, TrimmingForgetsOnlyTheImagesNothingHolds) {
    test::TempSkins skins;
    skins.Add("held.png", {4, 4}, Qt::red);
    skins.Add("loose.png", {4, 4}, Qt::blue);
    const SkinImage held = LoadSkinImage("held.png");
    // The handle is a temporary that is gone after this statement, so nothing holds the picture
    // when the cache is trimmed. The one in held.png is kept by its variable.
    ASSERT_TRUE(LoadSkinImage("loose.png"));
    TrimSkinImageCache();
    EXPECT_TRUE(IsSkinImageCached("held.png"));
    EXPECT_FALSE(IsSkinImageCached("loose.png"));
    EXPECT_EQ(LoadSkinImage("held.png").Get(), held.Get());
    EXPECT_TRUE(LoadSkinImage("loose.png")); // read again
}

TEST(SkinImages, AMissingFrameFileLeavesTheWindowInTheFrameColour) {
    test::TempSkins skins;
    test::RecordingDlg dlg;
    EXPECT_FALSE(dlg.LoadFrameFromFile("Frame_missing.bmp"));
    EXPECT_EQ(dlg.FrameSize(), QSize(100, 100));
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    dlg.DrawFrameBackground(p, {0, 0, 10, 10});
    // This is the starting colour 0x00EFE2BA, whose low byte is red: red 0xBA, green 0xE2, blue
    // 0xEF. A failed load changes neither it nor the size.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0xBA, 0xE2, 0xEF));
}

} // namespace
} // namespace gm
