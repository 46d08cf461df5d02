// The page rules of the main window: what a click, a drag or a popup choice
// on the DPI, lighting, report-rate, lift-off, debounce, pointer and power
// controls changes in the current profile, and which group it marks for the
// next pass. Every change reaches the mouse through timer 30; a drag only
// marks its group and sends when it ends.

#include "app/MainWindow.h"
#include "app/MainWindowControls.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "pages/ColorPaletteDialog.h"
#include "pages/DpiValueDialog.h"
#include "pages/MainWindowIds.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/SkinState.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

namespace gm {

namespace {

// The value the lighting popup's deactivation message carries as its second parameter.
// OnLightingPopupMessage compares against it, so a deactivation with another value leaves the
// lighting list open.
constexpr int kLightingPopupKind = 9;

// Half-open test: with first 100 and count 5 it accepts 100 to 104. The count must not be
// negative, since the cast to unsigned would turn it into a huge upper bound. Callers rely on a
// true result when they subtract first from id to get a slot index.
bool InRange(std::uint32_t id, std::uint32_t first, int count) {
    return id >= first && id < first + static_cast<std::uint32_t>(count);
}

// Wraps the stop into 0 to 3 so that the table is never read outside its four entries. Stop 5
// gives index 1, "50%". The added 4 is for negative stops, because % keeps the sign in C++: -1
// becomes -1 + 4 = 3, "100%".
const char16_t* BrightnessText(int stop) {
    static constexpr const char16_t* kTexts[] = {u"25%", u"50%", u"75%", u"100%"};
    return kTexts[((stop % 4) + 4) % 4];
}

// The report rate a radio stands for: its code and its stored name.
struct RateChoice {
    // Goes into the first byte of the profile's PollingRateValue; the other two bytes are written
    // as zero.
    std::uint8_t code;
    // Points to a string literal, so nobody has to free it and it outlives the struct.
    const char16_t* name;
};

// Tests the rate bits from the slowest up and takes the first one set, so 0x40000 gives code 2 and
// "500HZ". 1000HZ has no test of its own: it is also the answer when none of the three bits is
// set. Other bits in the selection are ignored.
RateChoice RateOfSelection(std::uint32_t selection) {
    if ((selection & 0x10000u) != 0) {
        return {0, u"125HZ"};
    }
    if ((selection & 0x20000u) != 0) {
        return {1, u"250HZ"};
    }
    if ((selection & 0x40000u) != 0) {
        return {2, u"500HZ"};
    }
    return {3, u"1000HZ"};
}

} // namespace

// Decides whether a checked colour may be unchecked in this mode, and which text explains a
// refusal; an empty result allows it. It is asked before the stored selection changes, so the
// counts still include the colour about to go. In mode 6, two checked among the first eight slots
// would leave one, and the uncheck is refused; with three it goes through. The mode indexes the
// selection table directly, so the caller has to check its range first, as ToggleColourSlot does.
std::optional<CMainWindow::UncheckRefusal>
CMainWindow::ColourUncheckRefusal(const LightingBlock& lighting, int mode) {
    // Looks at the first n slots only, because the modes use different numbers of them. Any
    // nonzero entry counts as checked.
    const auto checkedAmong = [&lighting, mode](int n) {
        int count = 0;
        for (int slot = 0; slot < n; ++slot) {
            count += lighting.Lighting1ColorSelected[static_cast<std::size_t>(mode)]
                                                    [static_cast<std::size_t>(slot)] != 0
                         ? 1
                         : 0;
        }
        return count;
    };
    switch (mode) {
    // No count is needed here: in mode 3 unchecking is refused whatever else is checked.
    case 3:
        return UncheckRefusal{textid::KeepOneColour};
    case 2:
        if (checkedAmong(7) == 1) {
            return UncheckRefusal{textid::KeepOneColour};
        }
        return std::nullopt;
    case 6:
        if (checkedAmong(8) == 2) {
            return UncheckRefusal{textid::KeepTwoColours};
        }
        return std::nullopt;
    case 7:
        if (checkedAmong(2) == 2) {
            return UncheckRefusal{textid::KeepOneColour};
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Routes a control or popup message to the handler of its group. True means that the id belongs to
// these pages, even if the handler then ignores the event; false leaves the message to the caller.
// A new control needs its id here as well as in its handler, or its events never arrive there.
bool CMainWindow::OnPageMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) {
    if (id == mainid::LightingComboMessage || id == kMsgLightingChosen ||
        id == kMsgLightingDeactivated) {
        // The event is passed on at full width here, while the control handlers get it as an int:
        // for a popup choice it holds a pointer, which the narrowing could cut off.
        OnLightingPopupMessage(id, first, event);
        return true;
    }
    // These ids are a first id plus a level number, so they are tested as ranges ahead of the
    // switch on single ids. OnDpiControl repeats the tests to tell the four kinds of control
    // apart.
    if (InRange(id, mainid::FirstDpiCheck, mainid::DpiLevelSlots) ||
        InRange(id, mainid::FirstDpiColour, mainid::DpiLevelSlots) ||
        InRange(id, mainid::FirstDpiSlider, mainid::DpiLevelSlots) ||
        InRange(id, mainid::FirstDpiBar, mainid::DpiLevelSlots)) {
        OnDpiControl(id, first, static_cast<int>(event));
        return true;
    }
    if (InRange(id, mainid::FirstColourSlot, mainid::ColourSlotCount)) {
        OnColourSlot(static_cast<int>(id - mainid::FirstColourSlot), static_cast<int>(event));
        return true;
    }
    switch (id) {
    case mainid::SpeedSlider:
    case mainid::BrightnessSlider:
    case mainid::DirectionUp:
    case mainid::DirectionDown:
        OnLightingControl(id, first, static_cast<int>(event));
        return true;
    case mainid::Rate125:
    case mainid::Rate250:
    case mainid::Rate500:
    case mainid::Rate1000:
    case mainid::LiftOffLow:
    case mainid::LiftOffHigh:
    case mainid::DebounceSlider:
        OnPerformanceControl(id, first, static_cast<int>(event));
        return true;
    case mainid::ScrollSpeedSlider:
    case mainid::PointerSpeedSlider:
    case mainid::DoubleClickSlider:
    case mainid::PrecisionCheck:
    case mainid::ScrollByLines:
    case mainid::ScrollByPage:
        OnPointerControl(id, first, static_cast<int>(event));
        return true;
    case mainid::PowerFan:
    case mainid::MoveLightingCheck:
    case mainid::MotionWakeupCheck:
        OnPowerControl(id, static_cast<int>(event));
        return true;
    default:
        return false;
    }
}

// The usual end of a finished change: it records which groups to send and starts the timer for the
// pass. Nothing is sent from here, so the profile may still be completed by the same handler after
// this call, but not later.
void CMainWindow::MarkAndApplySoon(device::ChangeMarks marks) {
    m_link->mark(marks);
    SetTimer(kTimerApply, kApplyDelayMs);
}

// Shared by the plain sliders: finds the stop for this event, shows it in the caption through the
// given text function, and returns it. The result is empty when the slider is missing or the event
// is neither a drag nor a release, which tells the caller to do nothing more. A missing caption
// does not stop the change. Stop 0 is a valid result, so callers must test whether there is a
// value, not whether it is nonzero.
std::optional<int> CMainWindow::SliderStopShown(std::uint32_t sliderId, std::intptr_t first,
                                                int event, std::uint32_t textId,
                                                const std::function<std::u16string(int)>& text) {
    const auto* slider = Control<CSliderControl>(sliderId);
    if (slider == nullptr || (event != ev::Changing && event != ev::Click)) {
        return std::nullopt;
    }
    // A drag reports the stop under the pointer; the release, where it settled.
    const int stop = event == ev::Changing ? static_cast<int>(first) : slider->StopIndex();
    if (auto* caption = Control<CStaticText>(textId)) {
        caption->SetCaption(text(stop));
        RepaintRect(caption->GetBounds());
    }
    return stop;
}

// Second half of a slider change, called after SliderStopShown has accepted the event. The
// controls are read into the profile on every drag step as well as on release, so a pass that runs
// for another reason during the drag finds the current position.
void CMainWindow::SensorSliderMoved(int event) {
    UpdateModelFromControls();
    const device::ChangeMarks sensor{.sensorGroup = true};
    if (event == ev::Changing) {
        // Sent when the drag ends.
        m_link->mark(sensor);
    } else {
        MarkAndApplySoon(sensor);
    }
}

// ---- DPI ---------------------------------------------------------------------------

void CMainWindow::OnDpiControl(std::uint32_t id, std::intptr_t first, int event) {
    SettingsStore& store = Store();
    ProfileRecord& profile = store.CurrentProfile();
    const device::ChangeMarks sensor{.sensorGroup = true};

    if (InRange(id, mainid::FirstDpiCheck, mainid::DpiLevelSlots)) {
        if (event != ev::Click) {
            return;
        }
        // The level number is the distance from the first id; it is also the bit number in
        // DPIOffOnFlag.
        const int k = static_cast<int>(id - mainid::FirstDpiCheck);
        auto* check = Control<CCheckButton>(id);
        if (check == nullptr) {
            return;
        }
        // Taken before UpdateModelFromControls below, so it still describes the levels as they
        // were before this click, while the check box already shows the new state. The code needs
        // both sides to tell what changed.
        const std::uint8_t old = profile.DPIOffOnFlag;
        // True only if bit k is the single bit set: for level 2 the mask must be exactly 4. The
        // box has already cleared itself by the time the click arrives, so it has to be checked
        // again and repainted; the profile was not touched.
        if (old == (1u << k)) {
            // The only enabled level stays on.
            check->SetChecked(true);
            RepaintRect(check->GetBounds());
            return;
        }
        // The active level stays the same level when another one is added
        // or removed below it, and moves to the previous enabled level when
        // it is switched off itself.
        const int active = ActiveLevelSlot(old, m_deviceDpiLevel);
        // m_deviceDpiLevel counts enabled levels, not slots. With levels 0, 2 and 4 on and a count
        // of 1, slot 2 is active. Switching level 1 on puts one more level below it, so the count
        // goes to 2 and still means slot 2.
        if (check->IsChecked()) {
            if (active > k) {
                ++m_deviceDpiLevel;
            }
        } else if (active == k) {
            // At 0 there is no enabled level below to move to. The count stays 0 and then means
            // the next enabled level above: with levels 1 and 2 on, switching off level 1 makes
            // level 2 active.
            if (m_deviceDpiLevel > 0) {
                --m_deviceDpiLevel;
            }
        } else if (active > k) {
            --m_deviceDpiLevel;
        }
        // The order matters: the new check states go into the profile first, then the page is
        // rebuilt from it. The other way round, the refresh would draw the old set of levels over
        // the click.
        UpdateModelFromControls();
        RefreshFromModel();
        MarkAndApplySoon(sensor);
        return;
    }

    if (InRange(id, mainid::FirstDpiColour, mainid::DpiLevelSlots)) {
        if (event != ev::Click) {
            return;
        }
        const int k = static_cast<int>(id - mainid::FirstDpiColour);
        const std::optional<RgbColor> colour =
            ChoosePaletteColour(this, PaletteTarget::DpiLevel(profile, k),
                                [this](CDlgBase& dialog) { return m_prompts->RunDialog(dialog); });
        // An empty result means that no colour was chosen; button and mouse stay as they are.
        if (!colour) {
            return;
        }
        if (auto* button = Control<CColorSelectButton>(id)) {
            button->SetColour(*colour);
            RepaintRect(button->GetBounds());
        }
        MarkAndApplySoon(sensor);
        return;
    }

    // Writes a level's step into the profile and shows its DPI on the level's button. The step is
    // held between 0 and the last entry of the DPI table: with 50 steps, 60 becomes 49. An empty
    // table would give a last index of -1, which the inner max lifts to 0, because clamp needs its
    // upper bound not to be below the lower one. Since the profile is written here, the callers do
    // not need UpdateModelFromControls.
    const auto showLevel = [this, &store, &profile](std::uint32_t k, int step) {
        const auto clamped = static_cast<std::uint16_t>(
            std::clamp(step, 0, std::max(0, static_cast<int>(store.DpiTable.DpiStepCount) - 1)));
        profile.XYSetting[k] = clamped;
        if (auto* button = Control<CDPIRadioButton>(mainid::FirstDpiButton + k)) {
            // The button takes its value in units of 50 DPI, so 1600 DPI is passed as 32.
            button->SetDpiValue(static_cast<int>(StepIndexToDpi(store.DpiTable, clamped) / 50));
            RepaintRect(button->GetBounds());
        }
    };

    if (InRange(id, mainid::FirstDpiSlider, mainid::DpiLevelSlots)) {
        const std::uint32_t k = id - mainid::FirstDpiSlider;
        if (event == ev::Changing) {
            // Shown at once; sent when the drag ends.
            showLevel(k, static_cast<int>(first));
            if (auto* bar = Control<CVerticalSliderControl>(mainid::FirstDpiBar + k)) {
                bar->SetLevel(static_cast<int>(first));
                RepaintRect(bar->GetBounds());
            }
            m_link->mark(sensor);
        } else if (event == ev::Click) {
            // On release the level is read from the slider itself, where it settled, and not from
            // the message. If the slider cannot be found, the value of the last drag step stays in
            // the profile and is still sent.
            if (const auto* slider = Control<CVerticalSliderControl>(id)) {
                showLevel(k, slider->LevelValue());
            }
            MarkAndApplySoon(sensor);
        }
        return;
    }

    if (InRange(id, mainid::FirstDpiBar, mainid::DpiLevelSlots) && event == ev::Click) {
        const std::uint32_t k = id - mainid::FirstDpiBar;
        auto* bar = Control<CVerticalSliderControl>(id);
        if (bar == nullptr) {
            return;
        }
        // The dialog starts from the level's stored step. Without a choice neither the bar nor the
        // profile changes, and no pass is started.
        const std::optional<int> step =
            ChooseDpiStep(this, store.DpiTable, profile.XYSetting[k],
                          [this](CDlgBase& dialog) { return m_prompts->RunDialog(dialog); });
        if (!step) {
            return;
        }
        bar->SetLevel(*step);
        RepaintRect(bar->GetBounds());
        showLevel(k, *step);
        MarkAndApplySoon(sensor);
    }
}

// ---- Lighting ------------------------------------------------------------------------

void CMainWindow::OnLightingPopupMessage(std::uint32_t message, std::intptr_t first,
                                         std::intptr_t second) {
    // Looked up once for all three messages. Opening the list needs the combo, both as its anchor
    // and to show it open; closing the list and taking a choice also work without it.
    auto* combo = Control<CComboButton>(mainid::LightingCombo);
    if (message == mainid::LightingComboMessage) {
        if (first != static_cast<std::intptr_t>(mainid::LightingCombo) || second != ev::Click ||
            combo == nullptr) {
            return;
        }
        if (Popup(kLightingPopupSlot) != nullptr) {
            // A second click on the open combo folds the list away.
            ClosePopup(kLightingPopupSlot);
            combo->SetOpen(false);
            RepaintRect(combo->GetBounds());
            return;
        }
        auto* popup = new CComboLightingPopup(PopupRowImages::MenuImages());
        // The popup is placed by the combo's bottom left corner in screen coordinates, so it opens
        // right below it. The combo's id is passed along and comes back with the choice, where it
        // is checked.
        popup->Create(this,
                      QRect(mapToGlobal(combo->GetBounds().ToQRect().bottomLeft()), QSize(1, 1)),
                      kMsgLightingChosen, static_cast<std::int32_t>(mainid::LightingCombo));
        // Filling the slot is what lets the next click on the combo find the open list and fold it
        // away instead of creating a second one.
        SetPopup(kLightingPopupSlot, popup);
        combo->SetOpen(true);
        RepaintRect(combo->GetBounds());
        return;
    }
    if (message == kMsgLightingDeactivated) {
        // The combo's open look has to go together with the popup, or it would still be drawn as
        // open after the list has gone.
        if (second == kLightingPopupKind) {
            ClosePopup(kLightingPopupSlot);
            if (combo != nullptr) {
                combo->SetOpen(false);
                RepaintRect(combo->GetBounds());
            }
        }
        return;
    }
    // The choice: the mode's name and its three bytes.
    if (first != static_cast<std::intptr_t>(mainid::LightingCombo) || second == 0) {
        return;
    }
    const auto& chosen = *reinterpret_cast<const PopupResult*>(second);
    LightingBlock& lighting = Store().CurrentProfile().Lighting;
    lighting.Lighting1Name = chosen.label;
    lighting.Lighting1ModeValue = {chosen.value[0], chosen.value[1], chosen.value[2]};
    ClosePopup(kLightingPopupSlot);
    if (combo != nullptr) {
        combo->SetOpen(false);
        combo->SetValueText(chosen.label);
    }
    // Comes after the mode bytes are stored, because the page is filled again from the profile; an
    // earlier refresh would show the settings of the previous mode.
    RefreshFromModel();
    MarkAndApplySoon({.sensorGroup = true});
}

void CMainWindow::OnLightingControl(std::uint32_t id, std::intptr_t first, int event) {
    const device::ChangeMarks sensor{.sensorGroup = true};
    if (id == mainid::DirectionUp || id == mainid::DirectionDown) {
        if (event != ev::Click) {
            return;
        }
        // Both radios are repainted, since choosing one also takes the mark off the other, which
        // got no event of its own.
        for (std::uint32_t radio : {mainid::DirectionUp, mainid::DirectionDown}) {
            if (const CControlBase* control = FindControl(radio)) {
                RepaintRect(control->GetBounds());
            }
        }
        UpdateModelFromControls();
        MarkAndApplySoon(sensor);
        return;
    }
    // Past the direction radios the dispatcher sends only the two sliders here, so whatever is not
    // speed is brightness.
    const bool speed = id == mainid::SpeedSlider;
    const auto shown = SliderStopShown(
        id, first, event, speed ? mainid::SpeedValue : mainid::BrightnessValue, [speed](int stop) {
            // Stops count from 0 but speeds are shown from 1: stop 0 reads "1". For brightness,
            // stop 2 reads "75%".
            return speed ? FormatDecimal(stop + 1) : std::u16string(BrightnessText(stop));
        });
    if (shown) {
        SensorSliderMoved(event);
    }
}

// Separates a click, which toggles the colour, from a double click, which opens the palette. A
// double click arrives as press, click, double click, click: the first click starts the slot's
// timer, the double click stops it and sets the slot's flag, and the last click finds the flag and
// is dropped. A single click lets the timer run out, and ToggleColourSlot does the rest. Timer and
// flag exist per slot, so quick clicks on two colours do not disturb each other.
void CMainWindow::OnColourSlot(int slot, int event) {
    const int timer = kFirstColourSlotTimer + slot;
    switch (event) {
    case ev::Press:
        // A new press starts with a clean flag. Otherwise a double click whose last release never
        // arrived would swallow the next real click.
        m_colourSlotDoubleClicked.reset(static_cast<std::size_t>(slot));
        return;
    case ev::Click:
        // The release that ends a double click is not a click of its own.
        if (m_colourSlotDoubleClicked.test(static_cast<std::size_t>(slot))) {
            m_colourSlotDoubleClicked.reset(static_cast<std::size_t>(slot));
            return;
        }
        // Decided once it is clear that no double click follows.
        SetTimer(timer, kColourSlotClickMs);
        return;
    case ev::DoubleClick:
        break;
    default:
        return;
    }
    // Stopped before the palette opens; a timer running out behind the dialog would toggle the
    // colour being edited.
    KillTimer(timer);
    // Also set before the dialog runs, so that the closing release is recognised even if it is
    // delivered while the dialog is open.
    m_colourSlotDoubleClicked.set(static_cast<std::size_t>(slot));
    ProfileRecord& profile = Store().CurrentProfile();
    const int mode = profile.Lighting.Lighting1ModeValue[0];
    const std::optional<RgbColor> colour =
        ChoosePaletteColour(this, PaletteTarget::LightingSlot(profile, mode, slot),
                            [this](CDlgBase& dialog) { return m_prompts->RunDialog(dialog); });
    if (!colour) {
        return;
    }
    if (auto* button = Control<CColorSelectCheckButton>(mainid::FirstColourSlot +
                                                        static_cast<std::uint32_t>(slot))) {
        button->SetColour(*colour);
        RepaintRect(button->GetBounds());
    }
    MarkAndApplySoon({.sensorGroup = true});
}

// Carries out a single click once the waiting time is over. The timer is stopped first, ahead of
// every early return and of the notice, so that one click is decided once and not again while the
// notice is open.
void CMainWindow::ToggleColourSlot(int slot) {
    KillTimer(kFirstColourSlotTimer + slot);
    auto* button = Control<CColorSelectCheckButton>(mainid::FirstColourSlot +
                                                    static_cast<std::uint32_t>(slot));
    LightingBlock& lighting = Store().CurrentProfile().Lighting;
    const int mode = lighting.Lighting1ModeValue[0];
    // The mode is a stored byte and is used as a row index below and in ColourUncheckRefusal, so a
    // value outside the table ends here.
    if (button == nullptr || mode < 0 || mode >= static_cast<int>(LightingModeCount)) {
        return;
    }
    // Unlike the DPI check boxes, this button still shows its state from before the click; it is
    // flipped here, and only when the rule allows it.
    if (button->IsChecked()) {
        if (const std::optional<UncheckRefusal> refusal = ColourUncheckRefusal(lighting, mode)) {
            // The colour stays; the notice says why.
            m_prompts->Notice(this, Text(textid::Attention), Text(refusal->text));
            return;
        }
        button->SetChecked(false);
    } else {
        button->SetChecked(true);
    }
    // Kept per mode, so each mode has its own set of checked colours when the user comes back to
    // it. The value is taken from the button after the flip.
    lighting
        .Lighting1ColorSelected[static_cast<std::size_t>(mode)][static_cast<std::size_t>(slot)] =
        button->IsChecked() ? 1 : 0;
    RepaintRect(button->GetBounds());
    MarkAndApplySoon({.sensorGroup = true});
}

// ---- Report rate, lift-off, debounce ---------------------------------------------------

void CMainWindow::OnPerformanceControl(std::uint32_t id, std::intptr_t first, int event) {
    const device::ChangeMarks sensor{.sensorGroup = true};
    if (id == mainid::DebounceSlider) {
        // Each stop is worth two milliseconds: stop 4 is shown as "8ms".
        if (SliderStopShown(id, first, event, mainid::DebounceValue,
                            [](int stop) { return FormatDecimal(stop * 2) + u"ms"; })) {
            SensorSliderMoved(event);
        }
        return;
    }
    // From here on there are only radios, which act on a click and have no drag to follow.
    if (event != ev::Click) {
        return;
    }
    if (id == mainid::LiftOffLow || id == mainid::LiftOffHigh) {
        for (std::uint32_t radio : {mainid::LiftOffLow, mainid::LiftOffHigh}) {
            if (const CControlBase* control = FindControl(radio)) {
                RepaintRect(control->GetBounds());
            }
        }
        UpdateModelFromControls();
        MarkAndApplySoon(sensor);
        return;
    }
    // A report-rate radio: its bit is selected already.
    const RateChoice rate = RateOfSelection(SharedSkinState().RadioSelection);
    ProfileRecord& profile = Store().CurrentProfile();
    // Code and name describe the same rate and must change together; selection bit 0x40000 stores
    // {2, 0, 0} and "500HZ". They are written straight into the profile, so the page is refreshed
    // from it afterwards.
    profile.PollingRateValue = {rate.code, 0, 0};
    profile.PollingRateName = rate.name;
    MarkAndApplySoon(sensor);
    RefreshFromModel();
}

// ---- Pointer ---------------------------------------------------------------------------

void CMainWindow::OnPointerControl(std::uint32_t id, std::intptr_t first, int event) {
    // Kept with the profile only: the pass sends nothing for these, but it
    // saves the profile afterwards.
    switch (id) {
    case mainid::ScrollSpeedSlider:
    case mainid::PointerSpeedSlider:
    case mainid::DoubleClickSlider: {
        // The three sliders differ only in the caption that shows their value, so the rest of the
        // handling is shared.
        const std::uint32_t textId = id == mainid::ScrollSpeedSlider    ? mainid::ScrollSpeedValue
                                     : id == mainid::PointerSpeedSlider ? mainid::PointerSpeedValue
                                                                        : mainid::DoubleClickValue;
        const auto shown = SliderStopShown(id, first, event, textId,
                                           [](int stop) { return FormatDecimal(stop + 1); });
        // During a drag only the caption follows. The profile is updated and the timer started on
        // release, and no group is marked, unlike in SensorSliderMoved.
        if (shown && event == ev::Click) {
            UpdateModelFromControls();
            SetTimer(kTimerApply, kApplyDelayMs);
        }
        return;
    }
    case mainid::PrecisionCheck:
        if (event == ev::Click) {
            SetTimer(kTimerApply, kApplyDelayMs);
            UpdateModelFromControls();
        }
        return;
    case mainid::ScrollByLines:
    case mainid::ScrollByPage:
        if (event != ev::Click) {
            return;
        }
        for (std::uint32_t radio : {mainid::ScrollByLines, mainid::ScrollByPage}) {
            if (const CControlBase* control = FindControl(radio)) {
                RepaintRect(control->GetBounds());
            }
        }
        UpdateModelFromControls();
        // The id of the clicked radio decides: by page locks the speed slider, by lines frees it
        // again. The repaint shows the changed lock state.
        if (CControlBase* scroll = FindControl(mainid::ScrollSpeedSlider)) {
            // Paging scrolls a page at a time whatever the speed; the stored
            // speed stays for when lines come back.
            scroll->SetLocked(id == mainid::ScrollByPage);
            RepaintRect(scroll->GetBounds());
        }
        SetTimer(kTimerApply, kApplyDelayMs);
        return;
    default:
        return;
    }
}

// ---- Power -----------------------------------------------------------------------------

void CMainWindow::OnPowerControl(std::uint32_t id, int event) {
    if (event != ev::Click) {
        return;
    }
    ProfileRecord& profile = Store().CurrentProfile();
    switch (id) {
    case mainid::PowerFan:
        // If the control cannot be found, the stored value stays as it is; the group is marked and
        // the page refreshed all the same.
        if (const auto* power = Control<CPowerManageButton>(id)) {
            SetProfilePairNumber(profile, kPairPowerDownTime, power->PowerValue());
        }
        MarkAndApplySoon({.power = true});
        break;
    case mainid::MoveLightingCheck:
        if (const auto* check = Control<CCheckButton>(id)) {
            SetProfilePairNumber(profile, kPairMoveLightingOnOffMode, check->IsChecked() ? 1 : 0);
        }
        MarkAndApplySoon({.power = true});
        break;
    case mainid::MotionWakeupCheck:
        if (const auto* check = Control<CCheckButton>(id)) {
            SetProfilePairNumber(profile, kPairMotionWakeup, check->IsChecked() ? 1 : 0);
        }
        // Wake-up by motion has a mark of its own, apart from the power group used by the other
        // two controls.
        MarkAndApplySoon({.motionWakeup = true});
        break;
    default:
        return;
    }
    // Runs after the switch so that the page shows the stored pairs whichever control was clicked;
    // an unknown id has returned before this.
    RefreshFromModel();
}

} // namespace gm
