// The two bridges between the current profile and the main window's
// controls: everything the controls show comes from the model here, and the
// page controls' values go back the same way.

#include "app/MainWindow.h"
#include "app/MainWindowControls.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "pages/MainWindowLayout.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/SkinState.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <algorithm>

namespace gm {

namespace {

// Red sits in the low byte here, so this value must not be read as the usual RRGGBB order, in
// which it would be blue.
constexpr ColorRef kActiveLevelColour = 0x0000FF; // red
// Bits 0 to 6 of the shared RadioSelection word belong to the pointer DPI choice. The other radio
// groups share that word, so writes to this group have to leave the bits outside the mask alone.
constexpr std::uint32_t kXDpiMask = 0x7F;
// One stop stands for 2 ms, so stops 0 to 15 cover 0 to 30 ms.
constexpr int kDebounceStops = 16;

// An id without a bit in the selection word counts as not selected.
bool RadioSelected(std::uint32_t id) {
    const RadioBit rb = RadioBitFor(id);
    return rb.bit != 0 && (SharedSkinState().RadioSelection & rb.bit) != 0;
}

// The selection word holds several radio groups at once, so SelectRadio gets the old word and its
// result replaces the whole. Nothing is repainted here; that is left to the caller.
void SelectRadioButton(std::uint32_t id) {
    std::uint32_t& selection = SharedSkinState().RadioSelection;
    selection = SelectRadio(selection, id);
}

std::int32_t Pair(const ProfileRecord& profile, ProfilePairPosition position) {
    return GetProfilePairNumber(profile, position);
}

// Which lighting controls a mode shows.
struct LightingVisibility {
    // Also governs the label above the colours.
    bool firstColour = false;
    // Slots 1 to 6 of the eight colour slots.
    bool middleColours = false;
    bool lastColour = false;
    bool speed = false;
    bool brightness = false;
    bool direction = false;
};

// Colours, brightness and direction are listed by the modes that have them, speed by the modes
// that lack it. Mode 0 therefore shows nothing and mode 6 only its colours, while a mode number
// unknown here shows the speed controls alone. A new mode has to be checked against each line.
LightingVisibility VisibilityOfMode(int mode) {
    LightingVisibility v;
    v.firstColour = mode == 2 || mode == 3 || mode == 6 || mode == 7;
    v.middleColours = mode == 2 || mode == 6;
    v.lastColour = mode == 6;
    v.speed = mode != 0 && mode != 3 && mode != 6;
    v.brightness = mode == 3;
    v.direction = mode == 1;
    return v;
}

// Wraps around instead of reading outside the table. The remainder of a negative number is
// negative in C++, hence the added 4: stop 5 gives index 1, "50%", and stop -1 gives index 3,
// "100%".
const char16_t* BrightnessText(int stop) {
    static constexpr const char16_t* kTexts[] = {u"25%", u"50%", u"75%", u"100%"};
    return kTexts[((stop % 4) + 4) % 4];
}

} // namespace

// Does nothing until both the model and the controls exist, so an early call is harmless. The
// repaint follows the last section so that it shows the new values together, and the observer is
// told at the very end, when model and controls agree.
void CMainWindow::RefreshFromModel() {
    if (!m_data || !UiCreated()) {
        return;
    }
    RefreshProfileTabs();
    RefreshButtons();
    RefreshDpiSection();
    RefreshLightingSection();
    RefreshRateAndSensorOptions();
    RefreshPointerAndPower();
    RepaintAll();
    FollowProgramLinks();
    NotifyStateObserver();
}

void CMainWindow::RefreshProfileTabs() {
    const SettingsStore& store = Store();
    const int current = GetCurrentProfile(store.AppConfig);
    // This is the profile's slot index, not its place among the visible tabs, which can differ
    // once the show list reorders them.
    SharedSkinState().ProfileTabIndex = current;
    if (auto* combo = Control<CComboButton>(mainid::ProfileCombo)) {
        combo->SetValueText(GetProfilePairValue(store.CurrentProfile(), kPairProfileName));
    }
    // Tab ids run on from FirstProfileTab in slot order. Hidden profiles get their name too, so a
    // tab is already right when the show list brings it in.
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        if (CControlBase* tab =
                FindControl(mainid::FirstProfileTab + static_cast<std::uint32_t>(i))) {
            tab->SetText(GetProfilePairValue(store.Profiles[i], kPairProfileName));
        }
    }
    // The show list decides which tabs are there and in which order.
    PlaceProfileTabs(*this, VisibleProfiles(store));
}

// Each combo's own rectangle is repainted here, so a call to this method alone does not depend on
// RepaintAll.
void CMainWindow::RefreshButtons() {
    const ProfileRecord& profile = Store().CurrentProfile();
    for (std::size_t i = 0; i < ButtonCount; ++i) {
        if (auto* combo =
                Control<CComboButton>(mainid::FirstButtonCombo + static_cast<std::uint32_t>(i))) {
            combo->SetValueText(profile.Buttons[i].KeyName);
            RepaintRect(combo->GetBounds());
        }
    }
}

void CMainWindow::RefreshDpiSection() {
    const SettingsStore& store = Store();
    const ProfileRecord& profile = store.CurrentProfile();
    // UpdateModelFromControls writes this member back as the profile's level. Without taking it
    // over here, the level of the previous profile would end up in the new one.
    m_deviceDpiLevel = profile.CurrentDPILevel;
    const int activeSlot = ActiveLevelSlot(profile.DPIOffOnFlag, m_deviceDpiLevel);
    for (std::uint32_t k = 0; k < DpiLevelCount; ++k) {
        // Bit k stands for level k: a flag of 0x05 enables levels 0 and 2.
        const bool enabled = (profile.DPIOffOnFlag & (1u << k)) != 0;
        const std::uint16_t step = profile.XYSetting[k];
        if (auto* check = Control<CCheckButton>(mainid::FirstDpiCheck + k)) {
            check->SetChecked(enabled);
        }
        if (auto* button = Control<CDPIRadioButton>(mainid::FirstDpiButton + k)) {
            button->SetTextColour(static_cast<int>(k) == activeSlot ? kActiveLevelColour
                                                                    : kTextGrey);
            // The button takes its value in units of 50 DPI: a step that the sensor's table maps
            // to 1600 DPI is passed as 32.
            button->SetDpiValue(static_cast<int>(StepIndexToDpi(store.DpiTable, step) / 50));
            button->SetLocked(!enabled);
        }
        if (auto* colour = Control<CColorSelectButton>(mainid::FirstDpiColour + k)) {
            colour->SetColour(profile.DPILevelIndication[k]);
        }
        // Slider and bar both take the table step itself, not the DPI value, and so stay at the
        // same height.
        for (std::uint32_t first : {mainid::FirstDpiSlider, mainid::FirstDpiBar}) {
            if (auto* bar = Control<CVerticalSliderControl>(first + k)) {
                bar->SetLevel(step);
            }
        }
    }
}

void CMainWindow::RefreshLightingSection() {
    const LightingBlock& lighting = Store().CurrentProfile().Lighting;
    const int mode = lighting.Lighting1ModeValue[0];
    // The mode list also holds a value without per-mode settings.
    const bool perMode = mode >= 0 && mode < static_cast<int>(LightingModeCount);
    // Index 0 only keeps the colour lookups below within their arrays when the mode has no
    // settings of its own.
    const std::size_t m = perMode ? static_cast<std::size_t>(mode) : 0;

    if (auto* combo = Control<CComboButton>(mainid::LightingCombo)) {
        combo->SetValueText(lighting.Lighting1Name);
    }
    // Asks with the real mode, not with m: a mode without settings would otherwise be shown as
    // mode 0.
    const LightingVisibility show = VisibilityOfMode(mode);
    for (std::uint32_t slot = 0; slot < 8; ++slot) {
        if (auto* colour = Control<CColorSelectCheckButton>(mainid::FirstColourSlot + slot)) {
            colour->SetColour(lighting.Lighting1FixedColor[m][slot]);
            colour->SetChecked(lighting.Lighting1ColorSelected[m][slot] != 0);
            // Mode 3 shows slot 0 alone, mode 2 slots 0 to 6 and mode 6 all eight.
            colour->SetShown(slot == 0   ? show.firstColour
                             : slot == 7 ? show.lastColour
                                         : show.middleColours);
        }
    }
    // The mode decides which of its controls are there; the section's open
    // state decides whether any of them is.
    const auto setShown = [this](std::initializer_list<std::uint32_t> ids, bool shown) {
        for (std::uint32_t id : ids) {
            if (CControlBase* control = FindControl(id)) {
                control->SetShown(shown);
            }
        }
    };
    // The first colour is enough to decide on the label, as no mode shows other colours without
    // it.
    setShown({mainid::ColoursLabel}, show.firstColour);
    setShown({mainid::SpeedSlider, mainid::SpeedValue, mainid::SpeedLabel, mainid::SpeedTrack},
             show.speed);
    setShown({mainid::BrightnessSlider, mainid::BrightnessValue, mainid::BrightnessLabel,
              mainid::BrightnessTrack},
             show.brightness);
    setShown({mainid::DirectionUp, mainid::DirectionDown, mainid::DirectionLabel}, show.direction);

    // From here on m picks stored values, and for such a mode it would pick those of mode 0. The
    // sliders and the direction keep what they had.
    if (!perMode) {
        return;
    }
    if (auto* speed = Control<CSliderControl>(mainid::SpeedSlider)) {
        speed->SetStopIndex(lighting.Lighting1Speed[m]);
        if (auto* text = Control<CStaticText>(mainid::SpeedValue)) {
            // Stops count from 0 and the caption from 1. It is read back from the slider, so the
            // text agrees with the position the control really holds.
            text->SetCaption(FormatDecimal(speed->StopIndex() + 1));
        }
    }
    if (auto* brightness = Control<CSliderControl>(mainid::BrightnessSlider)) {
        brightness->SetStopIndex(lighting.Lighting1Brightness[m]);
        if (auto* text = Control<CStaticText>(mainid::BrightnessValue)) {
            text->SetCaption(BrightnessText(brightness->StopIndex()));
        }
    }
    // Set even when the mode hides the direction controls: UpdateModelFromControls stores the
    // selected radio for whatever per-mode setting is current, and a selection left from another
    // mode would overwrite this one's direction.
    SelectRadioButton(lighting.Lighting1Direction[m] != 0 ? mainid::DirectionUp
                                                          : mainid::DirectionDown);
}

void CMainWindow::RefreshRateAndSensorOptions() {
    const ProfileRecord& profile = Store().CurrentProfile();
    // The value is an offset from Rate125 and also picks the one rate text that is shown. A stored
    // 7 is treated as 3, since an id beyond the four would belong to another control.
    const int rate = std::min<int>(profile.PollingRateValue[0], 3);
    SelectRadioButton(mainid::Rate125 + static_cast<std::uint32_t>(rate));
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (CControlBase* text = FindControl(mainid::FirstRateText + i)) {
            text->SetShown(static_cast<int>(i) == rate);
        }
    }

    // Only 1 means low. Any other number selects high, which UpdateModelFromControls stores as 2.
    SelectRadioButton(Pair(profile, kPairLiftDetectionHeight) == 1 ? mainid::LiftOffLow
                                                                   : mainid::LiftOffHigh);

    if (auto* debounce = Control<CSliderControl>(mainid::DebounceSlider)) {
        // Milliseconds become stops: 12 gives stop 6 and reads "12ms". An odd 13 also lands on
        // stop 6, and 40 is held at stop 15, "30ms". The rounded value is what goes back to the
        // profile later.
        const int stop = std::clamp(Pair(profile, kPairKeyDebounce) / 2, 0, kDebounceStops - 1);
        debounce->SetStopIndex(stop);
        if (auto* text = Control<CStaticText>(mainid::DebounceValue)) {
            text->SetCaption(FormatDecimal(debounce->StopIndex() * 2) + u"ms");
        }
    }
}

void CMainWindow::RefreshPointerAndPower() {
    const ProfileRecord& profile = Store().CurrentProfile();

    // The DPI choice of the pointer settings has no control of its own here;
    // its radio group still carries it for the dialogs that show it.
    const std::int32_t xDpi = Pair(profile, kPairXDpi);
    std::uint32_t& selection = SharedSkinState().RadioSelection;
    // Values 0 to 5 get the bit of their number, anything else bit 6: 3 becomes 0x08, while -1 and
    // 9 both become 0x40. Clearing the group first keeps a single bit set.
    selection = (selection & ~kXDpiMask) | (xDpi >= 0 && xDpi <= 5 ? 1u << xDpi : 0x40u);

    const bool page = Pair(profile, kPairScrollWheelPageEnable) == 1;
    SelectRadioButton(page ? mainid::ScrollByPage : mainid::ScrollByLines);

    const struct {
        std::uint32_t slider;
        std::uint32_t text;
        ProfilePairPosition pair;
    } sliders[] = {
        {mainid::ScrollSpeedSlider, mainid::ScrollSpeedValue, kPairScrollWheelSpeed},
        {mainid::PointerSpeedSlider, mainid::PointerSpeedValue, kPairPointerSpeed},
        {mainid::DoubleClickSlider, mainid::DoubleClickValue, kPairDoubleClickSpeed},
    };
    for (const auto& s : sliders) {
        if (auto* slider = Control<CSliderControl>(s.slider)) {
            // The pairs hold stops counted from 0, while the captions count from 1: a stored 4
            // reads "5".
            slider->SetStopIndex(Pair(profile, s.pair));
            if (auto* text = Control<CStaticText>(s.text)) {
                text->SetCaption(FormatDecimal(slider->StopIndex() + 1));
            }
        }
    }
    // Lines per step mean nothing when scrolling by page. The locked slider still holds its stop,
    // so the speed survives the way back to the profile.
    if (CControlBase* scroll = FindControl(mainid::ScrollSpeedSlider)) {
        scroll->SetLocked(page);
    }
    // This box and the two below are ticked for exactly 1; any other stored number shows as off
    // and goes back as 0.
    if (auto* acceleration = Control<CCheckButton>(mainid::PrecisionCheck)) {
        acceleration->SetChecked(Pair(profile, kPairAccelerationEnable) == 1);
    }

    if (auto* moving = Control<CCheckButton>(mainid::MoveLightingCheck)) {
        moving->SetChecked(Pair(profile, kPairMoveLightingOnOffMode) == 1);
    }
    if (auto* wakeup = Control<CCheckButton>(mainid::MotionWakeupCheck)) {
        wakeup->SetChecked(Pair(profile, kPairMotionWakeup) == 1);
    }
    const std::int32_t minutes = Pair(profile, kPairPowerDownTime);
    if (auto* power = Control<CPowerManageButton>(mainid::PowerFan)) {
        power->SetPowerValue(minutes);
    }
    if (auto* text = Control<CStaticText>(mainid::PowerTimeText)) {
        text->SetCaption(Text(textid::SleepAfter) + FormatDecimal(minutes) + Text(textid::Minutes));
    }
}

// These controls depend on the sensor's table, not on the profile, so RefreshFromModel does not
// touch them. The layout comes last because it has to place what the two calls before it have
// changed.
void CMainWindow::ShowSensorDependentControls() {
    const SensorDpiTable& table = Store().DpiTable;
    ShowLiftOffSection(*this, table.SensorFamilyFlag == 1);
    SetDpiStepCount(*this, static_cast<int>(table.DpiStepCount));
    LayoutMainWindowSections(*this);
}

// Takes back only what is listed here: names, button assignments, DPI steps, colours, lighting
// mode and polling rate are not read from the controls. Most values fall back to the profile's own
// when their control does not exist, so a missing control changes nothing.
void CMainWindow::UpdateModelFromControls() {
    ProfileRecord& profile = Store().CurrentProfile();
    const auto setPair = [&profile](ProfilePairPosition position, std::int32_t value) {
        SetProfilePairNumber(profile, position, value);
    };
    const auto checked = [this](std::uint32_t id, bool fallback) {
        const auto* check = Control<CCheckButton>(id);
        return check != nullptr ? check->IsChecked() : fallback;
    };
    const auto stopOf = [this](std::uint32_t id, std::int32_t fallback) {
        const auto* slider = Control<CSliderControl>(id);
        return slider != nullptr ? slider->StopIndex() : fallback;
    };

    // The lowest set bit wins: 0x08 gives 3. No bit at all gives 6, the same as bit 6, so a stored
    // number outside 0 to 5 comes back as 6.
    const std::uint32_t xDpiBits = SharedSkinState().RadioSelection & kXDpiMask;
    std::int32_t xDpi = 6;
    for (std::int32_t v = 0; v < 7; ++v) {
        if ((xDpiBits & (1u << v)) != 0) {
            xDpi = v;
            break;
        }
    }
    setPair(kPairXDpi, xDpi);
    setPair(kPairScrollWheelPageEnable, RadioSelected(mainid::ScrollByPage) ? 1 : 0);
    setPair(kPairMoveLightingOnOffMode,
            checked(mainid::MoveLightingCheck, Pair(profile, kPairMoveLightingOnOffMode) == 1) ? 1
                                                                                               : 0);
    setPair(kPairMotionWakeup,
            checked(mainid::MotionWakeupCheck, Pair(profile, kPairMotionWakeup) == 1) ? 1 : 0);
    if (const auto* power = Control<CPowerManageButton>(mainid::PowerFan)) {
        setPair(kPairPowerDownTime, power->PowerValue());
    }

    // Kept for the tilt speed below as well.
    const std::int32_t scroll =
        stopOf(mainid::ScrollSpeedSlider, Pair(profile, kPairScrollWheelSpeed));
    setPair(kPairScrollWheelSpeed, scroll);
    // Tilting follows the scroll speed when there is no slider of its own.
    setPair(kPairTiltSpeed, stopOf(ctl::kTiltSpeedSlider, scroll));
    setPair(kPairPointerSpeed,
            stopOf(mainid::PointerSpeedSlider, Pair(profile, kPairPointerSpeed)));
    setPair(kPairDoubleClickSpeed,
            stopOf(mainid::DoubleClickSlider, Pair(profile, kPairDoubleClickSpeed)));

    // No control holds the level, so it comes from the member that RefreshDpiSection filled.
    profile.CurrentDPILevel = static_cast<std::uint8_t>(m_deviceDpiLevel);
    // Collected apart from the profile because the fallback still reads the old flag bit by bit.
    // Levels 0, 1 and 3 ticked give 0x0B.
    std::uint8_t enabled = 0;
    for (std::uint32_t k = 0; k < DpiLevelCount; ++k) {
        if (checked(mainid::FirstDpiCheck + k, (profile.DPIOffOnFlag & (1u << k)) != 0)) {
            enabled = static_cast<std::uint8_t>(enabled | (1u << k));
        }
    }
    profile.DPIOffOnFlag = enabled;

    LightingBlock& lighting = profile.Lighting;
    // The mode comes from the model, not from the combo, so a newly chosen mode must be stored
    // there before this runs. The settings of the other modes stay as they are.
    const int mode = lighting.Lighting1ModeValue[0];
    if (mode >= 0 && mode < static_cast<int>(LightingModeCount)) {
        const auto m = static_cast<std::size_t>(mode);
        lighting.Lighting1Speed[m] =
            static_cast<std::uint8_t>(stopOf(mainid::SpeedSlider, lighting.Lighting1Speed[m]));
        lighting.Lighting1Brightness[m] = static_cast<std::uint8_t>(
            stopOf(mainid::BrightnessSlider, lighting.Lighting1Brightness[m]));
        lighting.Lighting1Direction[m] = RadioSelected(mainid::DirectionUp) ? 1 : 0;
    }

    setPair(kPairAccelerationEnable,
            checked(mainid::PrecisionCheck, Pair(profile, kPairAccelerationEnable) == 1) ? 1 : 0);
    setPair(kPairLiftDetectionHeight, RadioSelected(mainid::LiftOffLow) ? 1 : 2);
    // Turns stops back into milliseconds, stop 6 into 12. Without the slider the pair is set to
    // 12, not left at its stored value.
    const auto* debounce = Control<CSliderControl>(mainid::DebounceSlider);
    setPair(kPairKeyDebounce, debounce != nullptr ? debounce->StopIndex() * 2 : 12);
}

} // namespace gm
