/*
 * Builds the pointer, scroll and double-click controls in list 4 and the sleep and wake-up
 * controls in list 1, and carries their values to and from the profile. Refresh fills the controls
 * and the shared radio bits; ReadControls goes the other way and relies on those bits being set.
 * Pointer controls are stored through the host's UpdateModelFromControls and ask for a pass
 * without marking a group. Power controls write their one value straight into the profile, mark a
 * group to be sent and then have the controls refreshed.
 */
#include "pages/PointerPowerSection.h"

#include "base/NumberText.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/SkinState.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

namespace gm {

namespace {

using layout::BodyOffset;
using layout::kCentred;
using namespace mainid;

constexpr int kList = 4;
// Seven bits of one radio group: bits 0 to 5 stand for the DPI choices 0 to 5, and bit 6 for a
// stored value outside that range.
constexpr std::uint32_t kXDpiMask = 0x7F;

// The pointer section is the last of the column. Its panel reaches down to
// the double-click row (the first design gave it 110, which left the scroll
// and double-click rows on the bare frame); no header lies below it.
constexpr BodyOffset kBody[] = {
    {PointerSpeedLabel, 20, 32, 200, 18},   {MouseSettings, 20, 55, 215, 45},
    {PointerSpeedTrack, 20, 61, 185, 3},    {PointerSpeedSlider, 20, 56, 185, 13},
    {PointerSpeedValue, 215, 54, 31, 17},   {PrecisionCheck, 20, 82, 11, 11},
    {PrecisionLabel, 36, 79, 200, 18},      {ScrollLabel, 20, 115, 200, 18},
    {ScrollByLines, 18, 146, 15, 15},       {ScrollByPage, 18, 193, 15, 15},
    {ScrollByLinesLabel, 40, 144, 200, 18}, {ScrollByPageLabel, 40, 191, 200, 18},
    {ScrollSpeedTrack, 20, 175, 185, 3},    {ScrollSpeedSlider, 20, 170, 185, 13},
    {ScrollSpeedValue, 215, 168, 31, 17},   {DoubleClickLabel, 20, 225, 200, 18},
    {DoubleClickTrack, 20, 259, 185, 3},    {DoubleClickSlider, 20, 254, 185, 13},
    {DoubleClickValue, 215, 250, 31, 17},
};

SkinRect Body(std::uint32_t id) {
    return layout::CLayoutBuilder::Body(kList, kBody, id);
}

// Stops count from 0 in the slider and the profile but from 1 on screen, so stop 5 reads 6.
std::u16string StopText(int stop) {
    return FormatDecimal(stop + 1);
}

std::int32_t Pair(const ProfileRecord& profile, ProfilePairPosition position) {
    return GetProfilePairNumber(profile, position);
}

// Looks at the shared radio state and not at the control itself. An id that has no radio bit
// counts as not selected.
bool RadioSelected(std::uint32_t id) {
    const RadioBit rb = RadioBitFor(id);
    return rb.bit != 0 && (SharedSkinState().RadioSelection & rb.bit) != 0;
}

} // namespace

void CPointerPowerSection::BuildPointer(layout::CLayoutBuilder& b) {
    const QString track = QStringLiteral("Slider_bar2.png");
    b.Text(kList, PointerSpeedLabel, Body(PointerSpeedLabel));
    // The desktop's own mouse settings are offered elsewhere; the button
    // stays out of sight so it never covers the pointer speed slider.
    auto settings = std::make_unique<CImageButton>(&b.Dialog(), MouseSettings, Body(MouseSettings),
                                                   u"", true, false, false);
    // Pictures and alignment are set before AddControl, because the move leaves this pointer
    // empty.
    settings->LoadImages(QStringLiteral("button4_nr.png"), QStringLiteral("button4_nr.png"));
    settings->SetTextAlign(kCentred);
    b.Dialog().AddControl(kList, std::move(settings));
    b.Image(kList, PointerSpeedTrack, Body(PointerSpeedTrack), track);
    b.Slider(kList, PointerSpeedSlider, Body(PointerSpeedSlider), 11, 5);
    b.Text(kList, PointerSpeedValue, Body(PointerSpeedValue), 0, u"6", 16);
    b.Check(kList, PrecisionCheck, Body(PrecisionCheck), layout::kCheckPictures);
    b.Text(kList, PrecisionLabel, Body(PrecisionLabel));
    b.Text(kList, ScrollLabel, Body(ScrollLabel));
    for (const std::uint32_t id : {ScrollByLines, ScrollByPage}) {
        b.Radio(kList, id, Body(id), layout::kRadioPictures);
    }
    b.Text(kList, ScrollByLinesLabel, Body(ScrollByLinesLabel));
    b.Text(kList, ScrollByPageLabel, Body(ScrollByPageLabel));
    b.Image(kList, ScrollSpeedTrack, Body(ScrollSpeedTrack), track);
    b.Slider(kList, ScrollSpeedSlider, Body(ScrollSpeedSlider), 10, 4);
    b.Text(kList, ScrollSpeedValue, Body(ScrollSpeedValue), 0, u"5");
    b.Text(kList, DoubleClickLabel, Body(DoubleClickLabel));
    b.Image(kList, DoubleClickTrack, Body(DoubleClickTrack), track);
    b.Slider(kList, DoubleClickSlider, Body(DoubleClickSlider), 11, 5);
    b.Text(kList, DoubleClickValue, Body(DoubleClickValue), 0, u"6");
    // This list starts hidden, while BuildPower leaves list 1 as it is.
    b.HideList(kList);
}

std::span<const BodyOffset> CPointerPowerSection::BodyLayout() {
    return kBody;
}

void CPointerPowerSection::BuildPower(layout::CLayoutBuilder& b) {
    // These rectangles are given by their edges, not by offset and size as in kBody: 81 to 221
    // makes the fan 140 wide, and 550 to 634 makes it 84 high.
    auto fan = std::make_unique<CPowerManageButton>(&b.Dialog(), b.R(81, 550, 221, 634), true, true,
                                                    false);
    fan->LoadImages();
    b.Dialog().AddControl(1, std::move(fan));
    b.Text(1, PowerTimeText, b.R(36, 640, 266, 658), kCentred);
    b.Check(1, MoveLightingCheck, b.R(50, 658, 65, 673), layout::kCheckPictures);
    // Both small labels carry the same id, so a lookup by id cannot tell them apart.
    b.Text(1, SmallLabel, b.R(70, 658, 270, 676));
    b.Check(1, MotionWakeupCheck, b.R(50, 678, 65, 693), layout::kCheckPictures);
    b.Text(1, SmallLabel, b.R(70, 678, 270, 696));
}

void CPointerPowerSection::Refresh() {
    const ProfileRecord& profile = Host().Store().CurrentProfile();

    // The DPI choice of the pointer settings has no control of its own here;
    // its radio group still carries it for the dialogs that show it.
    const std::int32_t xDpi = Pair(profile, kPairXDpi);
    std::uint32_t& selection = SharedSkinState().RadioSelection;
    // Clears the group's seven bits and sets one, leaving the other radio groups in the same word
    // alone. A stored 3 sets 0x08; a stored 9 or -1 sets 0x40, which ReadControls turns into 6.
    // The range test also keeps the shift from getting a negative or oversized count.
    selection = (selection & ~kXDpiMask) | (xDpi >= 0 && xDpi <= 5 ? 1u << xDpi : 0x40u);

    const bool page = Pair(profile, kPairScrollWheelPageEnable) == 1;
    selection = SelectRadio(selection, page ? ScrollByPage : ScrollByLines);

    const struct {
        std::uint32_t slider;
        std::uint32_t text;
        ProfilePairPosition pair;
    } sliders[] = {
        {ScrollSpeedSlider, ScrollSpeedValue, kPairScrollWheelSpeed},
        {PointerSpeedSlider, PointerSpeedValue, kPairPointerSpeed},
        {DoubleClickSlider, DoubleClickValue, kPairDoubleClickSpeed},
    };
    for (const auto& s : sliders) {
        if (auto* slider = Control<CSliderControl>(s.slider)) {
            slider->SetStopIndex(Pair(profile, s.pair));
            if (auto* text = Control<CStaticText>(s.text)) {
                // The text is taken from the slider after it is set, so the two agree even if the
                // slider does not keep the stored value as it was.
                text->SetCaption(StopText(slider->StopIndex()));
            }
        }
    }
    if (CControlBase* scroll = Window().FindControl(ScrollSpeedSlider)) {
        // The same lock that a click on ScrollByPage sets, so loading a profile and clicking the
        // radio leave the slider in the same state.
        scroll->SetLocked(page);
    }
    if (auto* acceleration = Control<CCheckButton>(PrecisionCheck)) {
        acceleration->SetChecked(Pair(profile, kPairAccelerationEnable) == 1);
    }

    if (auto* moving = Control<CCheckButton>(MoveLightingCheck)) {
        moving->SetChecked(Pair(profile, kPairMoveLightingOnOffMode) == 1);
    }
    if (auto* wakeup = Control<CCheckButton>(MotionWakeupCheck)) {
        wakeup->SetChecked(Pair(profile, kPairMotionWakeup) == 1);
    }
    // The sleep text is built from the stored minutes and not from the fan. OnPowerControl relies
    // on this: it stores the new value first and then refreshes.
    const std::int32_t minutes = Pair(profile, kPairPowerDownTime);
    if (auto* power = Control<CPowerManageButton>(PowerFan)) {
        power->SetPowerValue(minutes);
    }
    if (auto* text = Control<CStaticText>(PowerTimeText)) {
        text->SetCaption(Text(textid::SleepAfter) + FormatDecimal(minutes) + Text(textid::Minutes));
    }
}

void CPointerPowerSection::ReadControls(ProfileRecord& profile) const {
    const auto setPair = [&profile](ProfilePairPosition position, std::int32_t value) {
        SetProfilePairNumber(profile, position, value);
    };
    // A check box that does not exist yields the fallback. The calls below pass the stored
    // setting, so it is kept rather than cleared.
    const auto checked = [this](std::uint32_t id, bool fallback) {
        const auto* check = Control<CCheckButton>(id);
        return check != nullptr ? check->IsChecked() : fallback;
    };
    const auto stopOf = [this](std::uint32_t id, std::int32_t fallback) {
        const auto* slider = Control<CSliderControl>(id);
        return slider != nullptr ? slider->StopIndex() : fallback;
    };

    const std::uint32_t xDpiBits = SharedSkinState().RadioSelection & kXDpiMask;
    // The lowest set bit wins, so 0x08 gives 3. With no bit set the result is 6: running this
    // before Refresh has filled the group would replace the stored DPI choice with 6.
    std::int32_t xDpi = 6;
    for (std::int32_t v = 0; v < 7; ++v) {
        if ((xDpiBits & (1u << v)) != 0) {
            xDpi = v;
            break;
        }
    }
    setPair(kPairXDpi, xDpi);
    setPair(kPairScrollWheelPageEnable, RadioSelected(ScrollByPage) ? 1 : 0);
    setPair(kPairMoveLightingOnOffMode,
            checked(MoveLightingCheck, Pair(profile, kPairMoveLightingOnOffMode) == 1) ? 1 : 0);
    setPair(kPairMotionWakeup,
            checked(MotionWakeupCheck, Pair(profile, kPairMotionWakeup) == 1) ? 1 : 0);
    // Without the fan the stored sleep time is left untouched.
    if (const auto* power = Control<CPowerManageButton>(PowerFan)) {
        setPair(kPairPowerDownTime, power->PowerValue());
    }

    // Kept in a variable because tilt uses it as its fallback: with this slider at stop 4 and no
    // tilt slider, both pairs become 4.
    const std::int32_t scroll = stopOf(ScrollSpeedSlider, Pair(profile, kPairScrollWheelSpeed));
    setPair(kPairScrollWheelSpeed, scroll);
    // Tilting follows the scroll speed when there is no slider of its own.
    setPair(kPairTiltSpeed, stopOf(kTiltSpeedSlider, scroll));
    setPair(kPairPointerSpeed, stopOf(PointerSpeedSlider, Pair(profile, kPairPointerSpeed)));
    setPair(kPairDoubleClickSpeed, stopOf(DoubleClickSlider, Pair(profile, kPairDoubleClickSpeed)));
    setPair(kPairAccelerationEnable,
            checked(PrecisionCheck, Pair(profile, kPairAccelerationEnable) == 1) ? 1 : 0);
}

bool CPointerPowerSection::OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) {
    switch (id) {
    case ScrollSpeedSlider:
    case PointerSpeedSlider:
    case DoubleClickSlider:
    case PrecisionCheck:
    case ScrollByLines:
    case ScrollByPage:
        // Drags are passed on as well, since the value texts follow them; the power controls below
        // act on clicks alone.
        OnPointerControl(id, first, static_cast<int>(event));
        return true;
    case PowerFan:
    case MoveLightingCheck:
    case MotionWakeupCheck:
        if (event == ev::Click) {
            OnPowerControl(id);
        }
        return true;
    default:
        return false;
    }
}

void CPointerPowerSection::OnPointerControl(std::uint32_t id, std::intptr_t first, int event) {
    // Kept with the profile only: the pass sends nothing for these, but it
    // saves the profile afterwards.
    switch (id) {
    case ScrollSpeedSlider:
    case PointerSpeedSlider:
    case DoubleClickSlider: {
        const std::uint32_t textId = id == ScrollSpeedSlider    ? ScrollSpeedValue
                                     : id == PointerSpeedSlider ? PointerSpeedValue
                                                                : DoubleClickValue;
        const auto shown = SliderStopShown(id, first, event, textId, StopText);
        // A drag moves the value text but does not touch the profile; the release, a Click, stores
        // the stop and asks for the pass. SensorSliderMoved differs here, as it updates the
        // profile during the drag too.
        if (shown && event == ev::Click) {
            Host().UpdateModelFromControls();
            Host().ApplySoon();
        }
        return;
    }
    case PrecisionCheck:
        if (event == ev::Click) {
            Host().ApplySoon();
            Host().UpdateModelFromControls();
        }
        return;
    case ScrollByLines:
    case ScrollByPage:
        if (event != ev::Click) {
            return;
        }
        // Picking one radio deselects the other, so both are drawn again.
        RepaintControls({ScrollByLines, ScrollByPage});
        Host().UpdateModelFromControls();
        if (CControlBase* scroll = Window().FindControl(ScrollSpeedSlider)) {
            // Paging scrolls a page at a time whatever the speed; the stored
            // speed stays for when lines come back.
            scroll->SetLocked(id == ScrollByPage);
            Repaint(*scroll);
        }
        Host().ApplySoon();
        return;
    default:
        return;
    }
}

void CPointerPowerSection::OnPowerControl(std::uint32_t id) {
    // A reference into the store: writing one pair here changes the current profile at once,
    // without reading back the other controls.
    ProfileRecord& profile = Host().Store().CurrentProfile();
    switch (id) {
    case PowerFan:
        if (const auto* power = Control<CPowerManageButton>(id)) {
            SetProfilePairNumber(profile, kPairPowerDownTime, power->PowerValue());
        }
        MarkAndApplySoon({.power = true});
        break;
    case MoveLightingCheck:
        if (const auto* check = Control<CCheckButton>(id)) {
            SetProfilePairNumber(profile, kPairMoveLightingOnOffMode, check->IsChecked() ? 1 : 0);
        }
        // This setting goes with the power group, like the sleep time above; motion wake-up below
        // has a mark of its own.
        MarkAndApplySoon({.power = true});
        break;
    case MotionWakeupCheck:
        if (const auto* check = Control<CCheckButton>(id)) {
            SetProfilePairNumber(profile, kPairMotionWakeup, check->IsChecked() ? 1 : 0);
        }
        MarkAndApplySoon({.motionWakeup = true});
        break;
    default:
        return;
    }
    // Brings the sleep text in step with the new minutes, which nothing else on this path does.
    // The profile has to be written before this, or Refresh would set the controls back to the old
    // values.
    Host().RefreshFromModel();
}

} // namespace gm
