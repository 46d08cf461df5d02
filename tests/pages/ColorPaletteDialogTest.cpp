/*
 * Drives the palette dialog with synthetic presses and keys and checks it against the pixels of
 * the palette picture itself. The fixture seeds a profile and loads the picture; each test binds a
 * dialog to one colour field of that profile through a PaletteTarget, presses points, then
 * compares the picked colour, the captions and the field. Tests of a single dialog show it
 * modeless, while tests of the write-back go through ChoosePaletteColour, whose callback shows and
 * drives the dialog and returns its result code.
 */
#include "pages/ColorPaletteDialog.h"

#include "SkinTestSupport.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinImages.h"
#include "skin/StaticControls.h"

#include <QKeyEvent>

namespace gm {
namespace {

// Drops the alpha byte and changes the byte order: QRgb holds red in its third byte, RgbColor in
// its lowest, so the two cannot be compared directly.
RgbColor RgbOf(QRgb pixel) {
    return MakeRgb(static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                   static_cast<std::uint8_t>(qBlue(pixel)));
}

class ColorPaletteDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        // The three seeds differ, so a dialog that opened on or wrote to the wrong field shows up
        // as a wrong colour.
        m_profile.Lighting.Lighting1FixedColor[2][3] = 0x123456;
        m_profile.DPILevelIndication[5] = 0x00AA00;
        m_profile.DPILevelIndication[0] = 0x0000FF;
        m_picture = LoadSkinImage(QStringLiteral("resources/287.png"));
        // A fatal failure here keeps the test body from running, which matters because
        // PictureColour dereferences the picture without a check.
        ASSERT_TRUE(m_picture);
    }
    void TearDown() override { TextTable.fill(u""); }

    // The colour the palette picture holds at a design point: what a press
    // there must pick at any scale.
    RgbColor PictureColour(int x, int y) const { return RgbOf(m_picture->pixel(x, y)); }

    static void Press(CDlgBase& dlg, QPoint p) {
        test::Press(&dlg, p);
        test::Release(&dlg, p);
    }
    static void Click(CDlgBase& dlg, std::uint32_t id) {
        const QPoint centre = dlg.FindControl(id)->GetBounds().ToQRect().center();
        test::Move(&dlg, centre);
        Press(dlg, centre);
    }
    static std::u16string Caption(CDlgBase& dlg, std::uint32_t id) {
        auto* text = dynamic_cast<CStaticText*>(dlg.FindControl(id));
        return text != nullptr ? text->Caption() : u"<none>";
    }
    // Read this after the dialog has been closed; a QDialog that was not accepted counts as
    // cancelled.
    static int Finish(CDlgBase& dlg) {
        return dlg.result() == QDialog::Accepted ? kResultOk : kResultCancel;
    }

    ProfileRecord m_profile;
    SkinImage m_picture;
};

TEST_F(ColorPaletteDialog, APressPicksTheColourOfThePictureUnderThePointer) {
    // Design points in the spectrum and in the swatches.
    const QPoint points[] = {{30, 40}, {120, 150}, {200, 260}, {250, 30}, {400, 120}, {460, 180}};
    for (const double scale : {1.0, 2.0}) {
        // Must come before the dialog, which takes its size from the scale in force.
        test::ScaleGuard guard(scale);
        CColorPaletteDlg dlg(PaletteTarget::LightingSlot(m_profile, 2, 3));
        dlg.ShowModeless();
        EXPECT_EQ(dlg.size(), QSize(geometry::Scaled(500, scale), geometry::Scaled(291, scale)));
        EXPECT_EQ(dlg.PickedColour(), 0x123456u);
        EXPECT_EQ(Caption(dlg, dlgid::PaletteRed), u"86"); // 0x56
        for (const QPoint design : points) {
            const RgbColor expected = PictureColour(design.x(), design.y());
            // A background point would leave the old colour in place, so the checks below would
            // say nothing about picking.
            ASSERT_NE(expected, kPaletteBackground) << design.x() << "," << design.y();
            Press(dlg, design * scale);
            EXPECT_EQ(dlg.PickedColour(), expected) << scale << " " << design.x();
            // Red is the lowest byte and blue the third: 0x123456 splits into 86, 52 and 18.
            EXPECT_EQ(Caption(dlg, dlgid::PaletteRed), FormatDecimal(expected & 0xFF));
            EXPECT_EQ(Caption(dlg, dlgid::PaletteGreen), FormatDecimal((expected >> 8) & 0xFF));
            EXPECT_EQ(Caption(dlg, dlgid::PaletteBlue), FormatDecimal(expected >> 16));
            // The preview square shows it.
            const QImage shown = dlg.RenderToImage();
            EXPECT_EQ(RgbOf(shown.pixel(QPoint(274, 241) * scale)), expected);
            // A press on the palette must not also start moving the window.
            EXPECT_FALSE(dlg.IsDraggingWindow());
        }
    }
}

TEST_F(ColorPaletteDialog, TheBackgroundAndEverythingOutsideTheFieldsPickNothing) {
    // No scale is set here: the same point is used for the press and for the picture, which holds
    // only at scale 1.
    CColorPaletteDlg dlg(PaletteTarget::DpiLevel(m_profile, 5));
    dlg.ShowModeless();
    // Across the swatch columns and down the swatch rows, gaps included.
    std::vector<QPoint> sweep;
    for (int x = 244; x < 473; ++x) {
        sweep.emplace_back(x, 40);
    }
    for (int y = 26; y < 190; ++y) {
        sweep.emplace_back(310, y);
    }
    int gaps = 0;
    for (const QPoint p : sweep) {
        // Taken again before each press, because a gap must leave whatever the previous press
        // picked.
        const RgbColor before = dlg.PickedColour();
        const RgbColor drawn = PictureColour(p.x(), p.y());
        Press(dlg, p);
        ASSERT_NE(dlg.PickedColour(), kPaletteBackground) << p.x() << "," << p.y();
        if (drawn == kPaletteBackground) {
            ++gaps;
            EXPECT_EQ(dlg.PickedColour(), before) << p.x() << "," << p.y();
        } else {
            EXPECT_EQ(dlg.PickedColour(), drawn) << p.x() << "," << p.y();
        }
    }
    // Shows that the sweep really crossed gaps; otherwise the branch for the background could pass
    // without having run.
    EXPECT_GT(gaps, 20);

    // The preview square, the frame and the space between the fields.
    const RgbColor kept = dlg.PickedColour();
    for (const QPoint p : {QPoint(274, 241), QPoint(5, 150), QPoint(233, 100), QPoint(350, 200)}) {
        Press(dlg, p);
        EXPECT_EQ(dlg.PickedColour(), kept) << p.x() << "," << p.y();
    }
}

TEST_F(ColorPaletteDialog, OkAndEnterWriteTheTargetAndCloseAndEscapeDoNot) {
    enum class End { OkButton, Enter, Close };
    struct Case {
        PaletteTarget target;
        // Points into m_profile, so the test sees the write where the target should have made it.
        RgbColor* field;
        End end;
        bool written;
    };
    const Case cases[] = {
        {PaletteTarget::LightingSlot(m_profile, 2, 3),
         &m_profile.Lighting.Lighting1FixedColor[2][3], End::Enter, true},
        {PaletteTarget::DpiLevel(m_profile, 5), &m_profile.DPILevelIndication[5], End::OkButton,
         true},
        {PaletteTarget::DpiLevel(m_profile, 9), &m_profile.DPILevelIndication[0], End::OkButton,
         true}, // no such level: level 0
        {PaletteTarget::DpiLevel(m_profile, 5), &m_profile.DPILevelIndication[5], End::Close,
         false},
    };
    const QPoint swatch(400, 120);
    const RgbColor picked = PictureColour(swatch.x(), swatch.y());
    for (const Case& c : cases) {
        // Kept so that the field can be put back at the end of the round. Two cases share DPI
        // level 5, and without the reset the second would start on the picked colour and fail the
        // next assertion.
        const RgbColor original = *c.field;
        ASSERT_NE(original, picked);
        bool listed = false;
        bool openAfterEscape = false;
        // The callback takes the place of a blocking dialog loop. What it observes goes into
        // locals, since the dialog is reached only through the reference passed in.
        const std::optional<RgbColor> chosen =
            ChoosePaletteColour(nullptr, c.target, [&](CDlgBase& dlg) {
                dlg.ShowModeless();
                listed = OpenDialogs()[0] == &dlg;
                Press(dlg, swatch);
                // QDialog rejects on Escape by default, so staying visible shows that this dialog
                // handles the key itself.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&dlg, &escape);
                openAfterEscape = dlg.isVisible();
                if (c.end == End::Enter) {
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(&dlg, &enter);
                } else {
                    Click(dlg, c.end == End::OkButton ? dlgid::Confirm : dlgid::Close);
                }
                return Finish(dlg);
            });
        EXPECT_TRUE(listed);
        EXPECT_TRUE(openAfterEscape);
        EXPECT_EQ(*c.field, c.written ? picked : original);
        // The return value must agree with the field: the colour after OK or Enter, nothing after
        // a close.
        EXPECT_EQ(chosen, c.written ? std::optional<RgbColor>(picked) : std::nullopt);
        *c.field = original;
    }
    EXPECT_EQ(OpenDialogs()[0], nullptr);
}

TEST_F(ColorPaletteDialog, AModeWithoutColourSlotsIsLeftAlone) {
    // A copy of the whole record, so a stray write to any compared field is noticed and not just
    // one to the addressed slot.
    const ProfileRecord before = m_profile;
    const std::optional<RgbColor> chosen = ChoosePaletteColour(
        nullptr, PaletteTarget::LightingSlot(m_profile, 10, 0), [&](CDlgBase& dlg) {
            dlg.ShowModeless();
            // With no slot to read, the dialog starts on 0. It can still pick and return a colour;
            // only the write to the profile is left out.
            EXPECT_EQ(dynamic_cast<CColorPaletteDlg&>(dlg).PickedColour(), 0u);
            Press(dlg, {120, 150});
            Click(dlg, dlgid::Confirm);
            return Finish(dlg);
        });
    EXPECT_EQ(chosen, PictureColour(120, 150));
    EXPECT_EQ(m_profile, before);
}

} // namespace
} // namespace gm
