/*
 * Feeds mouse events to the skin controls and checks their state, the messages they send and the
 * repaints they ask for. A recording dialog stands in for the real parent and keeps each message
 * as a number, a value and an event. Some tests send the events through the dialog, others call a
 * control's handlers directly, which allows a release without a press before it. Radio, DPI level
 * and tab choices live in one shared SkinState, so tests reset it or rely on its initial values.
 * The slider and scroll bar tests work out pixel positions, and the last test covers font fitting
 * without a dialog.
 */
#include "SkinTestSupport.h"
#include "skin/ButtonControls.h"
#include "skin/ScrollBar.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QFontMetrics>
#include <QPainter>
#include <functional>

namespace gm {
namespace {

using test::RecordingDlg;
using test::SentMessage;

// The sides are left, top, right and bottom, so the box is 50 by 30 pixels. kIn lies inside it and
// kOut far outside.
constexpr SkinRect kBox{10, 10, 60, 40};
const QPoint kIn(20, 20);
const QPoint kOut(200, 200);

class Controls : public ::testing::Test {
protected:
    // Declared first, so it is set up before the dialog and destroyed after it; the controls a
    // dialog owns are gone by the time the guard ends.
    test::SkinStateGuard m_stateGuard;
    SkinState& m_state = SharedSkinState();
    RecordingDlg m_dlg;
};

// The last constructor argument, true here and false in the other tests, locks a control. Every
// handler must then return false and leave the state at 0.
TEST_F(Controls, ALockedControlNeverChangesOrSends) {
    // The order matters: the casts at the end of the test pick the controls by index, 1 for the
    // check button, 8 for the power button and 9 for the slider.
    std::vector<std::unique_ptr<CControlBase>> locked;
    locked.push_back(std::make_unique<CImageButton>(&m_dlg, 3502, kBox, u"x", true, true, true));
    locked.push_back(std::make_unique<CCheckButton>(&m_dlg, 3008, kBox, u"x", true, true, true));
    locked.push_back(std::make_unique<CRadioButton>(&m_dlg, 3031, kBox, u"", true, true, true));
    locked.push_back(std::make_unique<CDPIRadioButton>(&m_dlg, 3295, kBox, u"", true, true, true));
    locked.push_back(
        std::make_unique<CColorSelectButton>(&m_dlg, 3270, kBox, kBox, true, true, true));
    locked.push_back(
        std::make_unique<CColorSelectCheckButton>(&m_dlg, 3180, kBox, u"", true, true, true));
    locked.push_back(std::make_unique<CComboButton>(&m_dlg, 2013, kBox, 1028, true, true, true));
    locked.push_back(std::make_unique<CLinkButton>(&m_dlg, kBox, u"site", true, true, true));
    locked.push_back(
        std::make_unique<CPowerManageButton>(&m_dlg, SkinRect{0, 0, 140, 84}, true, true, true));
    locked.push_back(
        std::make_unique<CSliderControl>(&m_dlg, 3220, kBox, 4, 6, 7, true, true, true));
    locked.push_back(
        std::make_unique<CVerticalSliderControl>(&m_dlg, 3280, kBox, 8, 12, 12, true, true, true));
    locked.push_back(
        std::make_unique<CDPIValueShowControl>(&m_dlg, 3300, kBox, 8, 12, 12, true, true, true));
    locked.push_back(std::make_unique<CVScrollBar>(&m_dlg, 2016, kBox, true, true, true));
    locked.push_back(std::make_unique<CTabControl>(&m_dlg, 2051, kBox, u"p", 1, true, true, true));

    for (auto& c : locked) {
        // Each control is hit in the middle of its own bounds, since the power button has a
        // different box from the others.
        const QPoint inside = c->GetBounds().ToQRect().center();
        EXPECT_FALSE(c->OnMouseMove(0, inside)) << c->Id();
        EXPECT_FALSE(c->OnLButtonDown(1, inside)) << c->Id();
        // A move with the button held, which would drag a slider or a scroll bar thumb if the
        // press had been accepted.
        EXPECT_FALSE(c->OnMouseMove(1, inside)) << c->Id();
        EXPECT_FALSE(c->OnLButtonUp(0, inside)) << c->Id();
        EXPECT_FALSE(c->OnLButtonDblClk(1, inside)) << c->Id();
        EXPECT_FALSE(c->OnRButtonUp(0, inside)) << c->Id();
        EXPECT_EQ(c->State(), 0) << c->Id();
    }
    EXPECT_TRUE(m_dlg.messages.empty());
    // These three choices are kept in the shared state and not in the controls, so a leak past the
    // lock would show up here.
    EXPECT_EQ(m_state.RadioSelection, kRadioSelectionInitial);
    EXPECT_EQ(m_state.DpiLevelMask, kDpiLevelMaskInitial);
    EXPECT_EQ(m_state.ProfileTabIndex, 0);
    EXPECT_FALSE(static_cast<CCheckButton&>(*locked[1]).IsChecked());
    EXPECT_EQ(static_cast<CPowerManageButton&>(*locked[8]).PowerValue(), 6);
    EXPECT_EQ(static_cast<CSliderControl&>(*locked[9]).StopIndex(), 0);
}

TEST_F(Controls, PressMoveOffReleaseSendsThePressButNoClick) {
    // The dialog owns the control; the returned pointer is only borrowed and stays valid while the
    // dialog keeps it.
    auto* button = m_dlg.AddControl(
        1, std::make_unique<CImageButton>(&m_dlg, 2010, kBox, u"OK", true, true, false));
    test::Move(&m_dlg, kIn);
    test::Press(&m_dlg, kIn);
    EXPECT_EQ(button->State(), 2);
    // The button is still held when the pointer leaves. The release that follows is outside, so
    // the press stays the only message and the highlight is gone.
    test::Move(&m_dlg, kOut, Qt::LeftButton);
    test::Release(&m_dlg, kOut);
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{2010, 0, ev::Press}}));
    EXPECT_EQ(button->State(), 0);

    // A click inside carries the image button's id.
    m_dlg.ClearRecords();
    test::Move(&m_dlg, kIn);
    test::Press(&m_dlg, kIn);
    test::Release(&m_dlg, kIn);
    EXPECT_EQ(m_dlg.messages,
              (std::vector<SentMessage>{{2010, 0, ev::Press}, {2010, 2010, ev::Click}}));
    // The pointer is still over the button after the click, so it goes back to the hovered state 1
    // and not to 0.
    EXPECT_EQ(button->State(), 1);
}

TEST_F(Controls, TheHelpButtonReportsEveryMoveOverIt) {
    // Unlike the link button, which reports entering once, this id sends a hover message for every
    // move inside. Leaving sends none.
    CImageButton help(&m_dlg, 3502, kBox, u"", true, true, false);
    help.OnMouseMove(0, kIn);
    help.OnMouseMove(0, kIn + QPoint(1, 0));
    help.OnMouseMove(0, kOut);
    EXPECT_EQ(m_dlg.MessagesNumbered(3502),
              (std::vector<SentMessage>{{3502, 0, ev::Hover}, {3502, 0, ev::Hover}}));
}

TEST_F(Controls, ACheckButtonTogglesOnlyOnAReleaseInside) {
    CCheckButton check(&m_dlg, 2030, kBox, u"", true, true, false);
    check.OnLButtonDown(1, kIn);
    // No move comes before this release, so the handler has to test the point itself and cannot
    // rely on an earlier hover state.
    check.OnLButtonUp(0, kOut);
    EXPECT_FALSE(check.IsChecked());
    check.OnLButtonDown(1, kOut);
    check.OnLButtonUp(0, kOut);
    EXPECT_FALSE(check.IsChecked());
    check.OnLButtonDown(1, kIn);
    check.OnLButtonUp(0, kIn);
    EXPECT_TRUE(check.IsChecked());
    EXPECT_EQ(check.DisplayIndex(), 2);
    check.OnLButtonDown(1, kIn);
    check.OnLButtonUp(0, kIn);
    EXPECT_FALSE(check.IsChecked());
    EXPECT_EQ(m_dlg.MessagesNumbered(2030).size(), 5u); // three presses inside and two clicks
}

TEST_F(Controls, CheckButtonStateTextsFollowTheCheck) {
    CCheckButton record(&m_dlg, 2018, kBox, u"", true, true, false);
    record.SetStateTexts(u"Start", u"Stop");
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image so that it is destroyed first; a painter must not outlive the
    // device it paints on.
    QPainter p(&image);
    // The text is read after a Draw each time. The test does not promise that SetChecked alone
    // already changes what GetText returns.
    record.Draw(p, kBox);
    EXPECT_EQ(record.GetText(), u"Start");
    record.SetChecked(true);
    record.Draw(p, kBox);
    EXPECT_EQ(record.GetText(), u"Stop");
}

// All groups share one word with a bit for each button. Choosing a button clears the set bit of
// its own group and sets its own: for 2010 the low part 0x0282 loses 0x80 and gains 0x100, which
// gives 0x0302. For 3250 no bit of the group was set before, so 0x1000 is simply added.
TEST_F(Controls, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
    struct Case {
        std::uint32_t id;
        std::uint32_t expected; // from the initial word 0x00280282
    };
    const Case cases[] = {
        {2006, 0x00280281}, {2085, 0x002802C0}, {2010, 0x00280302},
        {3502, 0x00280482}, {3250, 0x00281282}, {2033, 0x00288282},
        {3030, 0x00210282}, {3510, 0x00180282}, {4000, 0x00280282}, // no group: the word stays
    };
    for (const Case& c : cases) {
        // The word is shared, so without this reset each row would start from the result of the
        // row before.
        m_state.RadioSelection = kRadioSelectionInitial;
        CRadioButton radio(&m_dlg, c.id, kBox, u"", true, true, false);
        radio.OnLButtonDown(1, kIn);
        radio.OnLButtonUp(0, kIn);
        EXPECT_EQ(m_state.RadioSelection, c.expected) << c.id;
        // For an id without a group the bit is 0 and the button never counts as selected, although
        // it still sends its press and its click.
        EXPECT_EQ(radio.IsSelected(), RadioBitFor(c.id).bit != 0) << c.id;
    }
    EXPECT_EQ(m_dlg.MessagesNumbered(4000),
              (std::vector<SentMessage>{{4000, 0, ev::Press}, {4000, 0, ev::Click}}));
}

TEST_F(Controls, DpiLevelButtonsLightEveryLevelUpToTheChosenOne) {
    for (int k = 0; k < 8; ++k) {
        CDPIRadioButton level(&m_dlg, 3290 + static_cast<std::uint32_t>(k), kBox, u"", true, true,
                              false);
        level.OnLButtonUp(0, kIn);
        // The mask has a bit for each lit level, the lowest for level one. With k = 2 the button
        // is 3292 and the mask becomes (1 << 3) - 1 = 7, so three levels are lit.
        EXPECT_EQ(m_state.DpiLevelMask, (1u << (k + 1)) - 1) << k;
        EXPECT_TRUE(level.IsHighlighted());
    }
    // Three levels are lit, so the fourth button, 3293, has to stay dark.
    m_state.DpiLevelMask = 0x07;
    CDPIRadioButton fourth(&m_dlg, 3293, kBox, u"", true, true, false);
    EXPECT_FALSE(fourth.IsHighlighted());
}

TEST_F(Controls, ComboHoverBurstAndNoPointerOutWhileOpen) {
    // 2013 is the combo's own id and 1028 the number its pointer and click messages go out under,
    // with the id as their value. The press alone uses the id as its number.
    CComboButton combo(&m_dlg, 2013, kBox, 1028, true, true, false);
    // Seven moves inside produce only five messages: the report of the pointer stops after the
    // fifth until the pointer has left.
    for (int i = 0; i < 7; ++i) {
        combo.OnMouseMove(0, kIn + QPoint(i, 0));
    }
    EXPECT_EQ(m_dlg.MessagesNumbered(1028),
              std::vector<SentMessage>(5, SentMessage{1028, 2013, ev::PointerIn}));
    m_dlg.ClearRecords();
    combo.OnMouseMove(0, kOut);
    // The second move outside sends nothing, since leaving was already reported.
    combo.OnMouseMove(0, kOut);
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{1028, 2013, ev::PointerOut}}));

    // Clicking opens the popup: the click goes out under the message number.
    m_dlg.ClearRecords();
    // One move inside is reported again, which shows that leaving restarted the count.
    combo.OnMouseMove(0, kIn);
    combo.OnLButtonDown(1, kIn);
    combo.OnLButtonUp(0, kIn);
    EXPECT_EQ(m_dlg.messages,
              (std::vector<SentMessage>{
                  {1028, 2013, ev::PointerIn}, {2013, 0, ev::Press}, {1028, 2013, ev::Click}}));
    combo.SetOpen(true);
    m_dlg.ClearRecords();
    // While the popup is open the highlight still drops, but the dialog is not told that the
    // pointer left.
    combo.OnMouseMove(0, kOut);
    EXPECT_TRUE(m_dlg.messages.empty());
    EXPECT_EQ(combo.State(), 0);

    // A disabled combo still lights up but reports no press and no click.
    CComboButton disabled(&m_dlg, 2014, kBox, 1028, true, true, false);
    disabled.SetDisabled(true);
    m_dlg.ClearRecords();
    disabled.OnLButtonDown(1, kIn);
    disabled.OnLButtonUp(0, kIn);
    EXPECT_TRUE(m_dlg.messages.empty());
}

TEST_F(Controls, AnOpenComboIsDrawnWithItsOverPicture) {
    test::TempSkins skins;
    // The pictures are as large as the box, and their plain colours tell from one pixel which of
    // them was drawn.
    skins.Add("combo2_nr.png", {50, 30}, Qt::blue);
    skins.Add("combo2_ov.png", {50, 30}, Qt::green);
    CComboButton combo(&m_dlg, 2013, kBox, 1028, true, true, false);
    ASSERT_TRUE(combo.LoadImages("combo2_nr.png", "combo2_ov.png"));
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    combo.Draw(p, kBox);
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::blue));
    combo.SetOpen(true);
    // Paints over the first result in the same image, so the pixel turns green only if the other
    // picture is really used.
    combo.Draw(p, kBox);
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::green));
}

TEST_F(Controls, SliderDragIsClampedAtBothEnds) {
    test::TempSkins skins;
    skins.Add("Slider_Circle.png", {13, 13}, Qt::white);
    // 145 pixels wide from x 42: stops at 48, 92, 136, 180.
    CSliderControl slider(&m_dlg, 3220, {42, 92, 187, 105}, 4, 6, 7, true, true, false);
    ASSERT_TRUE(slider.LoadThumb("Slider_Circle.png"));
    slider.SetStopIndex(1);
    ASSERT_EQ(slider.Stops(), (std::vector<int>{48, 92, 136, 180}));
    // Stop 1 is at 92, so the 13 pixel thumb covers 86 to 99 and the press lands on it, which is
    // what starts a drag.
    ASSERT_TRUE(slider.OnLButtonDown(1, {92, 98}));
    EXPECT_TRUE(slider.IsDragging());

    // The thumb cannot leave the bar: its left edge stops at 187 - 13 = 174, and 174 + 6 = 180 is
    // the last stop. At the other end it stops at 42, whose stop is 48.
    slider.OnMouseMove(1, {400, 98});
    EXPECT_EQ(slider.StopIndex(), 3);
    EXPECT_EQ(slider.ThumbDrawX(), 187 - 13);
    slider.OnMouseMove(1, {-50, 98});
    EXPECT_EQ(slider.StopIndex(), 0);
    EXPECT_EQ(slider.ThumbDrawX(), 42);
    EXPECT_EQ(m_dlg.MessagesNumbered(3220),
              (std::vector<SentMessage>{
                  {3220, 0, ev::Press}, {3220, 3, ev::Changing}, {3220, 0, ev::Changing}}));

    // Releasing on the midpoint between two stops picks the higher one.
    slider.OnLButtonUp(0, {114, 98});
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(slider.StopIndex(), 2);
    // 114 lies halfway between 92 and 136. Stop 2 at 136 wins, and the thumb snaps back onto it,
    // starting at 136 - 6 = 130.
    EXPECT_EQ(slider.ThumbRect(), (SkinRect{130, 92, 143, 105}));
}

// Margins are design pixels like the thumb picture: at every scale the thumb
// covers its stop's margins and the pointer picks the stop under it.
TEST_F(Controls, SliderMarginsFollowTheScale) {
    test::TempSkins skins;
    skins.Add("Slider_Circle.png", {13, 13}, Qt::white);
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        // Must be in place before the controls are made, as their margins are expected at this
        // scale.
        test::ScaleGuard guard(scale);
        const auto px = [scale](int design) { return geometry::Scaled(design, scale); };
        const SkinRect r = geometry::ScaledRect({42, 92, 187, 105}, scale);
        CSliderControl slider(&m_dlg, 3220, r, 4, 6, 7, true, true, false);
        ASSERT_TRUE(slider.LoadThumb("Slider_Circle.png"));
        ASSERT_EQ(slider.Stops().size(), 4u);
        // At scale 2 the bar runs from 84 to 374, so the first stop is 84 + 12 = 96 and the last
        // 374 - 14 = 360.
        EXPECT_EQ(slider.Stops().front(), r.left + px(6));
        EXPECT_EQ(slider.Stops().back(), r.right - px(7));
        EXPECT_EQ(slider.ThumbRect(), (SkinRect{r.left, r.top, r.left + px(13), r.bottom}));

        // Dragged onto stop 2, the drawn thumb's middle is on that stop.
        const int stop2 = slider.Stops()[2];
        // The press is exactly on the first stop, so the thumb is held at its stop point and later
        // lines up with the pointer.
        ASSERT_TRUE(slider.OnLButtonDown(1, {r.left + px(6), r.top + 2}));
        slider.OnMouseMove(1, {stop2, r.top + 2});
        EXPECT_EQ(slider.StopIndex(), 2);
        // The thumb's middle is 6.5 design pixels from its left edge but the margin is 6. The half
        // pixel grows to a full one at scale 2, hence the tolerance of 1.
        EXPECT_NEAR(slider.ThumbDrawX() + px(13) / 2.0, stop2, 1.0);
        slider.OnLButtonUp(0, {stop2, r.top + 2});
        EXPECT_EQ(slider.ThumbRect().left, stop2 - px(6));

        const SkinRect bar = geometry::ScaledRect({861, 75, 868, 207}, scale);
        CVerticalSliderControl level(&m_dlg, 3280, bar, 8, 12, 12, true, true, false);
        EXPECT_EQ(level.Stops().front(), bar.top + px(12));
        EXPECT_EQ(level.Stops().back(), bar.bottom - px(12));
    }
}

TEST_F(Controls, SliderClickOnTheTrackJumpsToTheNearestStop) {
    CSliderControl slider(&m_dlg, 2043, {20, 56, 205, 69}, 11, 6, 7, true, true, false);
    // The stops run from 26 to 198 in steps of 17.2, so stop 5 is at 112, well away from the press
    // at 30.
    slider.SetStopIndex(5);
    slider.OnLButtonDown(1, {30, 60}); // not on the thumb: no drag
    EXPECT_FALSE(slider.IsDragging());
    // The release moves the slider, not the press. 30 is 4 pixels from stop 0 at 26 and about 13
    // from stop 1, so stop 0 is chosen.
    slider.OnLButtonUp(0, {30, 60});
    EXPECT_EQ(slider.StopIndex(), 0);
    slider.OnLButtonUp(0, {500, 60}); // a release outside keeps the stop
    EXPECT_EQ(slider.StopIndex(), 0);
}

TEST_F(Controls, VerticalBarFollowsThePointerWhileDragging) {
    CVerticalSliderControl bar(&m_dlg, 3280, {861, 75, 868, 207}, 8, 12, 12, true, true, false);
    // Unlike the horizontal slider, the bar takes the level from the press itself. Levels count
    // upwards from 0 at the bottom to 7 at the top; y 141 lies between levels 4 and 3 and gives 3.
    bar.OnLButtonDown(1, {864, 141});
    EXPECT_EQ(bar.LevelValue(), 3);
    // Positions beyond the ends are clamped: below the bar the level is 0 and above it 7. Each
    // change is sent as a Changing message with the new level.
    bar.OnMouseMove(1, {864, 500});
    EXPECT_EQ(bar.LevelValue(), 0);
    bar.OnMouseMove(1, {864, 0});
    EXPECT_EQ(bar.LevelValue(), 7);
    bar.OnLButtonUp(0, {864, 0});
    EXPECT_FALSE(bar.IsDragging());
    bar.OnMouseMove(0, {864, 206});
    EXPECT_EQ(bar.LevelValue(), 7); // no drag, no change
    // The drag ended above the bar and still reports the release.
    EXPECT_EQ(m_dlg.MessagesNumbered(3280), (std::vector<SentMessage>{{3280, 0, ev::Press},
                                                                      {3280, 0, ev::Changing},
                                                                      {3280, 7, ev::Changing},
                                                                      {3280, 0, ev::Click}}));
}

TEST_F(Controls, PowerFanChoosesBySectorAndIgnoresTheGaps) {
    CPowerManageButton fan(&m_dlg, {81, 550, 221, 634}, true, true, false);
    // A click in the box but in no sector keeps the value, which starts at 6, and sends nothing.
    fan.OnLButtonUp(0, {82, 551}); // inside the box, in no sector
    EXPECT_EQ(fan.PowerValue(), 6);
    EXPECT_TRUE(m_dlg.messages.empty());
    fan.OnLButtonUp(0, {206, 615});
    EXPECT_EQ(fan.PowerValue(), 10);
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{3500, 0, ev::Click}}));
    // The sectors stay where they were built.
    fan.SetBounds({0, 0, 700, 700});
    m_dlg.ClearRecords();
    // This point belongs to the old box, 20 to the right of and 66 below its corner at (81, 550),
    // and it still finds its sector after the bounds have changed.
    fan.OnLButtonUp(0, {101, 616});
    EXPECT_EQ(fan.PowerValue(), 3);
}

// Every control that acts on a click follows one release rule: a release
// outside only drops the highlight, one inside lights it and reports a click.
TEST_F(Controls, ClickOnReleaseControlsShareTheReleaseRule) {
    constexpr SkinRect kFanBox{81, 550, 221, 634};
    const QPoint kInSector(206, 615);
    struct Case {
        const char* name;
        // A factory and not a finished control, so each case builds its control inside the loop.
        std::function<std::unique_ptr<CControlBase>()> make;
        // The fan needs a point of its own, because kIn lies outside its box and not every point
        // of the box is in a sector.
        QPoint inside;
    };
    const Case cases[] = {
        {"check",
         [&] { return std::make_unique<CCheckButton>(&m_dlg, 2030, kBox, u"", true, true, false); },
         kIn},
        {"radio",
         [&] { return std::make_unique<CRadioButton>(&m_dlg, 3031, kBox, u"", true, true, false); },
         kIn},
        {"dpi",
         [&] {
             return std::make_unique<CDPIRadioButton>(&m_dlg, 3292, kBox, u"", true, true, false);
         },
         kIn},
        {"tab",
         [&] {
             return std::make_unique<CTabControl>(&m_dlg, 2051, kBox, u"P3", 1, true, true, false);
         },
         kIn},
        {"fan",
         [&] { return std::make_unique<CPowerManageButton>(&m_dlg, kFanBox, true, true, false); },
         kInSector},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dlg.ClearRecords();
        auto control = c.make();
        // No press is sent in this test: the move only lights the control, and the release alone
        // decides about the click.
        control->OnMouseMove(0, c.inside);
        ASSERT_EQ(control->State(), 1);
        EXPECT_TRUE(control->OnLButtonUp(0, kOut)); // the highlight drops
        EXPECT_EQ(control->State(), 0);
        EXPECT_FALSE(control->OnLButtonUp(0, kOut)); // nothing left to drop
        EXPECT_TRUE(m_dlg.messages.empty());
        // The pointer was outside before, so the release both lights the control again and reports
        // the click.
        EXPECT_TRUE(control->OnLButtonUp(0, c.inside));
        EXPECT_EQ(control->State(), 1);
        EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{control->Id(), 0, ev::Click}}));
    }

    // A release between the fan's sectors changes nothing, not even the look.
    CPowerManageButton fan(&m_dlg, kFanBox, true, true, false);
    fan.OnMouseMove(0, kInSector);
    m_dlg.ClearRecords();
    // Compare the release outside the box, which drops the highlight: here the pointer is still
    // over the control, so state 1 stays.
    EXPECT_FALSE(fan.OnLButtonUp(0, {82, 551}));
    EXPECT_EQ(fan.State(), 1);
    EXPECT_TRUE(m_dlg.messages.empty());
}

TEST_F(Controls, SetTextRepaintsOnlyOnAChange) {
    CImageButton button(&m_dlg, 2062, kBox, u"Macro", true, true, false);
    // The same text again must not ask for a repaint; the next, different one asks for exactly
    // one, of the control's own box.
    button.SetText(u"Macro");
    EXPECT_TRUE(m_dlg.repaints.empty());
    button.SetText(u"Macros");
    EXPECT_EQ(m_dlg.repaints, (std::vector<SkinRect>{kBox}));
}

TEST_F(Controls, ColourCheckSwatchReportsDoubleClicksAndKeepsItsCheck) {
    CColorSelectCheckButton swatch(&m_dlg, 3181, kBox, u"", true, true, false);
    swatch.OnLButtonDblClk(1, kIn);
    // A double click outside is ignored, so a single message is expected. Neither call changes the
    // check or the state.
    swatch.OnLButtonDblClk(1, kOut);
    EXPECT_FALSE(swatch.IsChecked());
    EXPECT_EQ(swatch.State(), 0);
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{3181, 0, ev::DoubleClick}}));
}

TEST_F(Controls, LinkReportsEnteringAndLeavingOnce) {
    CLinkButton link(&m_dlg, kBox, u"site", true, true, false);
    link.OnMouseMove(0, kIn);
    // Further moves on the same side are silent; only crossing the edge sends a message, one for
    // each direction.
    link.OnMouseMove(0, kIn + QPoint(2, 2));
    link.OnMouseMove(0, kOut);
    link.OnMouseMove(0, kOut + QPoint(2, 2));
    EXPECT_EQ(m_dlg.messages,
              (std::vector<SentMessage>{{3503, 0, ev::PointerIn}, {3503, 0, ev::PointerOut}}));
}

TEST_F(Controls, ProfileTabs) {
    CTabControl third(&m_dlg, 2051, kBox, u"P3", 1, true, true, false);
    // The shared tab index starts at 0, while this tab has index 2: id 2049 belongs to the first
    // tab and the ids count on from there.
    EXPECT_FALSE(third.IsSelected());
    third.OnMouseMove(0, kIn);
    third.OnLButtonUp(0, kIn);
    EXPECT_EQ(m_state.ProfileTabIndex, 2);
    EXPECT_EQ(third.DisplayIndex(), 3); // selected and hovered
    // Being selected counts 2 and being hovered 1, so the picture goes from 3 to 2 when the
    // pointer leaves.
    third.OnMouseMove(0, kOut);
    EXPECT_EQ(third.DisplayIndex(), 2);
    // The right click carries the tab's id as its value, while the ordinary click carries 0.
    third.OnRButtonUp(0, kIn);
    EXPECT_EQ(m_dlg.messages,
              (std::vector<SentMessage>{{2051, 0, ev::Click}, {2051, 2051, ev::RightClick}}));
}

// Radio, DPI level and tab choices belong to the process, not to a dialog:
// the next dialog shows what a closed one chose.
TEST_F(Controls, ChoicesOutliveTheDialogThatMadeThem) {
    {
        // The dialog is declared before its controls, so they are destroyed first and never point
        // to a dialog that is gone.
        RecordingDlg first;
        CRadioButton rate(&first, 3031, kBox, u"", true, true, false);
        CDPIRadioButton level(&first, 3292, kBox, u"", true, true, false);
        CTabControl tab(&first, 2052, kBox, u"P4", 1, true, true, false);
        for (CControlBase* c : std::initializer_list<CControlBase*>{&rate, &level, &tab}) {
            c->OnLButtonUp(0, kIn);
        }
    }
    // New controls on a new dialog can know the earlier choices only through the shared state.
    // Level 3292 lights three levels, so 3293 stays dark.
    RecordingDlg second;
    EXPECT_TRUE(CRadioButton(&second, 3031, kBox, u"", true, true, false).IsSelected());
    EXPECT_FALSE(CRadioButton(&second, 3033, kBox, u"", true, true, false).IsSelected());
    EXPECT_TRUE(CDPIRadioButton(&second, 3292, kBox, u"", true, true, false).IsHighlighted());
    EXPECT_FALSE(CDPIRadioButton(&second, 3293, kBox, u"", true, true, false).IsHighlighted());
    EXPECT_TRUE(CTabControl(&second, 2052, kBox, u"P4", 1, true, true, false).IsSelected());
    EXPECT_FALSE(CTabControl(&second, 2049, kBox, u"P1", 1, true, true, false).IsSelected());
}

TEST_F(Controls, ScrollBarPressesReportTheirPartAndTheThumbDrags) {
    // No arrow pictures: the track is the whole bar, rows 0..99.
    CVScrollBar bar(&m_dlg, 2016, {0, 0, 10, 100}, true, true, false);
    // The track has one pixel for each of the 100 rows, so a position of 20 and a page of 20 put
    // the thumb at 20 to 40. The press at y 5 is above it and the one at y 70 below it.
    bar.SetScrollInfo(20, 20, 100);
    ASSERT_EQ(bar.ThumbRect(), (SkinRect{0, 20, 10, 40}));
    struct Case {
        QPoint point;
        std::intptr_t part;
    };
    for (const Case c : {Case{{5, 5}, CVScrollBar::PageUp}, Case{{5, 70}, CVScrollBar::PageDown}}) {
        m_dlg.ClearRecords();
        bar.OnLButtonDown(1, c.point);
        bar.OnLButtonUp(0, c.point);
        // Only the first message is checked, since the release may add others after the press.
        EXPECT_EQ(m_dlg.messages.front(), (SentMessage{2016, c.part, ev::Press}));
    }
    m_dlg.ClearRecords();
    bar.OnLButtonDown(1, {5, 25});
    EXPECT_TRUE(bar.IsDragging());
    // The thumb was held 5 pixels below its top edge, and that distance is kept: 55 - 5 = 50 is
    // the new top and, at one pixel a row, the new position.
    bar.OnMouseMove(1, {5, 55});
    EXPECT_EQ(bar.ScrollPos(), 50);
    bar.OnMouseMove(1, {5, 500}); // stays inside the track
    EXPECT_EQ(bar.ThumbRect(), (SkinRect{0, 80, 10, 100}));
    // The thumb is 20 pixels high, so its top can go no further than 100 - 20 = 80.
    EXPECT_EQ(bar.ScrollPos(), 80);
    bar.OnLButtonUp(0, {50, 500}); // after a drag a release anywhere counts
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{2016, CVScrollBar::Thumb, ev::Press},
                                                        {2016, 50, ev::Changing},
                                                        {2016, 80, ev::Changing},
                                                        {2016, 0, ev::Click}}));
}

// A DPI of five digits or a debounce time must never show as "12…": a value
// shrinks until it fits, a label only so far before it is cut.
TEST(SkinFont, AValueShrinksUntilItFitsAndALabelOnlySoFar) {
    for (const int height : {16, 24, 32}) { // the same font at scales 1, 1.5 and 2
        SCOPED_TRACE(height);
        const QFont font = MakeSkinFont(u"Tahoma", height);
        for (const QString& value : {QStringLiteral("26000"), QStringLiteral("30ms")}) {
            // Two thirds of the measured width, so the text cannot fit at its first size.
            // Measuring keeps the test independent of the font that is really installed.
            const int width = QFontMetrics(font).horizontalAdvance(value) * 2 / 3;
            const QFont fitted = FittingFont(font, value, width);
            EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(value), width);
            EXPECT_LT(fitted.pixelSize(), font.pixelSize());
            EXPECT_EQ(fitted.family(), font.family());
        }
        // When the text fits, the font must come back unchanged and not merely at the same size.
        EXPECT_EQ(FittingFont(font, QStringLiteral("800"), 1000), font) << "fits as it is";
        // The limit for a label is six tenths of the size, but at least 1. Multiplying first
        // matters, because 6 / 10 alone is 0 in whole numbers; a size of 20 gives 120 / 10 = 12.
        EXPECT_EQ(FittingFont(font, QStringLiteral("A label far too long"), 5).pixelSize(),
                  std::max(1, font.pixelSize() * 6 / 10));
    }
}

} // namespace
} // namespace gm
