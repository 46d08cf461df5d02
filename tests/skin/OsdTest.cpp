/*
 * Checks how long the on-screen box lives, where it sits and what it paints. The presenter opens a
 * window on the first Show, reuses it on later ones and closes it when its ticks run out. The
 * painting tests leave the presenter out and read pixels from a rendered box, which they place on
 * screen first because its size follows the scale.
 */
#include "SkinTestSupport.h"
#include "skin/OSDDialog.h"

#include <QPointer>

namespace gm {
namespace {

TEST(Osd, OneWindowForTwoEventsClosingFiveTicksAfterTheLast) {
    COsdPresenter osd;
    EXPECT_TRUE(osd.Show(u"DPI", u"1600", u"Level3"));
    QPointer<COSDDialog> window = osd.Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    // Three ticks (about a second) later the mouse reports again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(osd.Tick());
    }
    // Show returns false when it reuses the open window; the text changes in place and the
    // countdown starts afresh.
    EXPECT_FALSE(osd.Show(u"DPI", u"3200", u"Level4"));
    EXPECT_EQ(osd.Window(), window.data());
    EXPECT_EQ(window->OsdLine2(), u"3200");

    // The three ticks already spent do not count, so the window survives a full countdown and goes
    // on the tick after it.
    for (int i = 0; i < COsdPresenter::kCountdownTicks; ++i) {
        EXPECT_TRUE(osd.Tick()) << i;
        EXPECT_TRUE(window) << i;
    }
    EXPECT_FALSE(osd.Tick()); // the closing tick
    EXPECT_FALSE(window);
    EXPECT_EQ(osd.Window(), nullptr);
    EXPECT_FALSE(osd.Tick());
}

TEST(Osd, BoxSizeAndPlaceFollowTheScale) {
    const QRect workArea(0, 0, 1920, 1040);
    // The box sits in the bottom right corner of the work area: at scale 1.5 it is 270 by 210, and
    // 1920 - 270 = 1650, 1040 - 210 = 830.
    EXPECT_EQ(COSDDialog::PlacementFor(workArea, 1.0), QRect(1740, 900, 180, 140));
    EXPECT_EQ(COSDDialog::PlacementFor(workArea, 2.0), QRect(1560, 760, 360, 280));
    EXPECT_EQ(COSDDialog::PlacementFor(workArea, 1.5), QRect(1650, 830, 270, 210));

    test::ScaleGuard scale(2.0);
    COSDDialog box;
    box.PlaceOnScreen();
    EXPECT_EQ(box.size(), QSize(360, 280));
}

TEST(Osd, TheBoxIsHalfTransparentByItsOwnPixelsNotByWindowOpacity) {
    COSDDialog box;
    box.PlaceOnScreen();
    EXPECT_TRUE(box.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(box.windowOpacity(), 1.0);
    box.SetOsdTexts(u"DPI", u"1600", u"Level3");
    const QImage image = box.RenderToImage();
    EXPECT_TRUE(image.hasAlphaChannel());
    // A point near the corner, clear of the text, shows the background's own alpha.
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 128);
    // The text stays opaque, readable where windows are not composited.
    int opaqueWhite = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            opaqueWhite += c.alpha() == 255 && c.lightness() > 240 ? 1 : 0;
        }
    }
    EXPECT_GT(opaqueWhite, 20);
}

TEST(Osd, TheBoxNeverTakesTheFocusAndFollowsItsOwnerOnlyOnNativeWayland) {
    struct Case {
        const char* platform;
        bool ownerShown;
        Qt::WindowType type;
    };
    const Case cases[] = {
        {"xcb", true, Qt::Tool},        {"xcb", false, Qt::Tool},
        {"wayland", true, Qt::ToolTip}, {"wayland-egl", true, Qt::ToolTip},
        {"wayland", false, Qt::Tool},   {"offscreen", true, Qt::Tool},
    };
    for (const Case& c : cases) {
        const Qt::WindowFlags flags =
            COSDDialog::WindowFlagsFor(QString::fromLatin1(c.platform), c.ownerShown);
        // Window types share bits with each other, so the type is masked out and compared whole
        // rather than tested as a flag.
        EXPECT_EQ(flags & Qt::WindowType_Mask, c.type) << c.platform << " " << c.ownerShown;
        EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus)) << c.platform;
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint)) << c.platform;
        EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), c.type == Qt::Tool) << c.platform;
    }
}

TEST(Osd, TextsAreDrawnWhiteOnTheBoxColourAtScaledPositions) {
    for (double s : {1.0, 2.0}) {
        test::ScaleGuard scale(s);
        COSDDialog box;
        box.PlaceOnScreen();
        box.SetOsdTexts(u"", u"", u"");
        const QImage empty = box.RenderToImage();
        const QColor colour = empty.pixelColor(5, 5);
        EXPECT_NEAR(colour.red(), 164, 1);
        EXPECT_NEAR(colour.green(), 73, 1);
        EXPECT_NEAR(colour.blue(), 164, 1);

        box.SetOsdTexts(u"", u"8888", u"");
        const QImage value = box.RenderToImage();
        int firstWhiteColumn = -1;
        // Scans column by column from the left and stops at the first one with a bright pixel,
        // which is where the text begins.
        for (int x = 0; x < value.width() && firstWhiteColumn < 0; ++x) {
            for (int y = 0; y < value.height(); ++y) {
                if (value.pixelColor(x, y).lightness() > 200) {
                    firstWhiteColumn = x;
                    break;
                }
            }
        }
        // Four characters start at design x 44 (CJK face) or 34.
        const int designX = ApplicationFont.UiFontName == u"宋体" ? 44 : 34;
        // The 12 design units of slack leave room for the blank edge of the first glyph. With 34
        // at scale 2 the column must be from 68 up to, but not including, 92.
        EXPECT_GE(firstWhiteColumn, static_cast<int>(designX * s)) << s;
        EXPECT_LT(firstWhiteColumn, static_cast<int>((designX + 12) * s)) << s;
    }
}

} // namespace
} // namespace gm
