/*
 * Builds and runs the lighting section: the mode combo, the speed and brightness sliders, the
 * colour slots and the direction radios. The profile's lighting block is the model, and its mode
 * number selects both which controls are shown and which row of per-mode settings they display.
 * Refresh copies the model to the controls, and ReadControls copies sliders and direction back.
 * Mode choices and colour slot checks are written to the model directly by their handlers. User
 * changes end by marking the sensor group to be applied soon.
 */
#include "pages/LightingSection.h"

#include "base/NumberText.h"
#include "base/TextIds.h"
#include "pages/ColorPaletteDialog.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/SkinState.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

namespace gm {

namespace {

using layout::BodyOffset;
using namespace mainid;

constexpr int kList = 3;
// Compared with the value a deactivation message carries, so that the closing of another kind of
// popup leaves this combo alone.
constexpr int kPopupKind = 9;

// Several controls share a place on purpose: speed lies over brightness, and the direction
// controls over the colour label and slots. This works because VisibilityOfMode never shows both
// sides of such a pair in one mode; a change there has to keep that true or move the controls
// apart. The slots are 21 wide at a spacing of 26, which leaves a gap of 5.
constexpr BodyOffset kBody[] = {
    {LightingCombo, 40, 36, 189, 25},
    {BrightnessLabel, 42, 67, 90, 18},
    {SpeedLabel, 42, 67, 90, 18},
    {BrightnessTrack, 42, 97, 145, 3},
    {SpeedTrack, 42, 97, 145, 3},
    {BrightnessSlider, 42, 92, 145, 13},
    {SpeedSlider, 42, 92, 145, 13},
    {BrightnessValue, 195, 89, 40, 18},
    {SpeedValue, 195, 89, 31, 18},
    {ColoursLabel, 42, 132, 210, 18},
    {DirectionLabel, 42, 132, 90, 18},
    {FirstColourSlot + 0, 42 + 26 * 0, 159, 21, 20},
    {FirstColourSlot + 1, 42 + 26 * 1, 159, 21, 20},
    {FirstColourSlot + 2, 42 + 26 * 2, 159, 21, 20},
    {FirstColourSlot + 3, 42 + 26 * 3, 159, 21, 20},
    {FirstColourSlot + 4, 42 + 26 * 4, 159, 21, 20},
    {FirstColourSlot + 5, 42 + 26 * 5, 159, 21, 20},
    {FirstColourSlot + 6, 42 + 26 * 6, 159, 21, 20},
    {FirstColourSlot + 7, 42 + 26 * 7, 159, 21, 20},
    {DirectionUp, 42, 159, 29, 18},
    {DirectionDown, 81, 159, 29, 18},
};

SkinRect Body(std::uint32_t id) {
    return layout::CLayoutBuilder::Body(kList, kBody, id);
}

// The double remainder keeps the index within 0..3 for any small stop, negative ones too: 5 gives
// 1 (50%), and -1 gives (-1 + 4) % 4 = 3 (100%).
const char16_t* BrightnessText(int stop) {
    static constexpr const char16_t* kTexts[] = {u"25%", u"50%", u"75%", u"100%"};
    return kTexts[((stop % 4) + 4) % 4];
}

// Which lighting controls a mode shows.
struct LightingVisibility {
    // Also decides whether the label above the colour slots is shown.
    bool firstColour = false;
    bool middleColours = false;
    bool lastColour = false;
    bool speed = false;
    bool brightness = false;
    bool direction = false;
};

// Mode 2 shows slots 0 to 6 and speed, mode 6 all eight slots without speed, mode 3 the first slot
// and brightness, and mode 1 speed and direction. Speed is defined by exclusion, so a mode number
// not named here shows the speed controls alone.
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

// The selection lives as bits in the shared skin state, not in the radio buttons. An id without a
// bit reads as not selected.
bool RadioSelected(std::uint32_t id) {
    const RadioBit rb = RadioBitFor(id);
    return rb.bit != 0 && (SharedSkinState().RadioSelection & rb.bit) != 0;
}

} // namespace

void CLightingSection::Build(layout::CLayoutBuilder& b) {
    b.Combo(kList, LightingCombo, Body(LightingCombo), LightingComboMessage,
            layout::kCombo3Pictures);
    b.Text(kList, BrightnessLabel, Body(BrightnessLabel));
    b.Text(kList, SpeedLabel, Body(SpeedLabel));
    b.Image(kList, BrightnessTrack, Body(BrightnessTrack), QStringLiteral("Slider_bar.png"));
    b.Image(kList, SpeedTrack, Body(SpeedTrack), QStringLiteral("Slider_bar.png"));
    // The four stops match the four texts of BrightnessText; the speed slider's three stops are
    // shown as 1 to 3.
    b.Slider(kList, BrightnessSlider, Body(BrightnessSlider), 4, 1);
    b.Slider(kList, SpeedSlider, Body(SpeedSlider), 3, 1);
    // The caption is only a start value; Refresh replaces it once the profile's mode has per-mode
    // settings.
    b.Text(kList, BrightnessValue, Body(BrightnessValue), 0, u"6", 16);
    b.Text(kList, SpeedValue, Body(SpeedValue), 0, u"6", 16);
    b.Text(kList, ColoursLabel, Body(ColoursLabel));
    b.Text(kList, DirectionLabel, Body(DirectionLabel));
    for (int k = 0; k < ColourSlotCount; ++k) {
        const std::uint32_t id = FirstColourSlot + static_cast<std::uint32_t>(k);
        // Made by hand because the layout builder has no maker for this kind of button, so it must
        // also be added to the dialog here.
        auto slot = std::make_unique<CColorSelectCheckButton>(&b.Dialog(), id, Body(id), u"", true,
                                                              true, false);
        slot->LoadImages(QStringLiteral("color_select_nr.png"),
                         QStringLiteral("color_select_check.png"));
        b.Dialog().AddControl(kList, std::move(slot));
    }
    b.Radio(kList, DirectionUp, Body(DirectionUp), {"up_nr.png", "up_ov.png", "up_check.png"});
    b.Radio(kList, DirectionDown, Body(DirectionDown),
            {"down_nr.png", "down_ov.png", "down_check.png"});
}

// The span views a table with static storage, so it stays valid after the call.
std::span<const BodyOffset> CLightingSection::BodyLayout() {
    return kBody;
}

// Answers for a slot that is still checked in the model, so the counts include the slot about to
// be cleared. In mode 2, a count of 1 among the seven slots means it is the last colour, and
// unchecking is refused. Mode 6 refuses at a count of 2. Mode 3 shows a single colour, so it
// refuses without counting. An empty result allows the change.
std::optional<CLightingSection::UncheckRefusal>
CLightingSection::ColourUncheckRefusal(const LightingBlock& lighting, int mode) {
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

void CLightingSection::Refresh() {
    const LightingBlock& lighting = Host().Store().CurrentProfile().Lighting;
    const int mode = lighting.Lighting1ModeValue[0];
    // The mode list also holds a value without per-mode settings.
    const bool perMode = mode >= 0 && mode < static_cast<int>(LightingModeCount);
    // Row 0 stands in when the mode has no row of its own, which keeps the array accesses below in
    // range.
    const std::size_t m = perMode ? static_cast<std::size_t>(mode) : 0;

    if (auto* combo = Control<CComboButton>(LightingCombo)) {
        combo->SetValueText(lighting.Lighting1Name);
    }
    const LightingVisibility show = VisibilityOfMode(mode);
    for (std::uint32_t slot = 0; slot < 8; ++slot) {
        if (auto* colour = Control<CColorSelectCheckButton>(FirstColourSlot + slot)) {
            colour->SetColour(lighting.Lighting1FixedColor[m][slot]);
            colour->SetChecked(lighting.Lighting1ColorSelected[m][slot] != 0);
            colour->SetShown(slot == 0   ? show.firstColour
                             : slot == 7 ? show.lastColour
                                         : show.middleColours);
        }
    }
    // The mode decides which of its controls are there; the section's open
    // state decides whether any of them is.
    const auto setShown = [this](std::initializer_list<std::uint32_t> ids, bool shown) {
        for (std::uint32_t id : ids) {
            if (CControlBase* control = Window().FindControl(id)) {
                control->SetShown(shown);
            }
        }
    };
    setShown({ColoursLabel}, show.firstColour);
    setShown({SpeedSlider, SpeedValue, SpeedLabel, SpeedTrack}, show.speed);
    setShown({BrightnessSlider, BrightnessValue, BrightnessLabel, BrightnessTrack},
             show.brightness);
    setShown({DirectionUp, DirectionDown, DirectionLabel}, show.direction);

    // Without a row of its own, the mode has no speed, brightness or direction to load, so those
    // controls keep what they had.
    if (!perMode) {
        return;
    }
    if (auto* speed = Control<CSliderControl>(SpeedSlider)) {
        speed->SetStopIndex(lighting.Lighting1Speed[m]);
        if (auto* text = Control<CStaticText>(SpeedValue)) {
            // The caption is made from the stop read back from the slider, so it names the stop
            // the slider really holds. Stop 0 is shown as 1.
            text->SetCaption(FormatDecimal(speed->StopIndex() + 1));
        }
    }
    if (auto* brightness = Control<CSliderControl>(BrightnessSlider)) {
        brightness->SetStopIndex(lighting.Lighting1Brightness[m]);
        if (auto* text = Control<CStaticText>(BrightnessValue)) {
            text->SetCaption(BrightnessText(brightness->StopIndex()));
        }
    }
    // A reference, so the assignment changes the shared selection itself, which RadioSelected
    // reads later.
    std::uint32_t& selection = SharedSkinState().RadioSelection;
    selection =
        SelectRadio(selection, lighting.Lighting1Direction[m] != 0 ? DirectionUp : DirectionDown);
}

// The mode comes from the profile, not from the combo. Both sliders are stored, even the hidden
// one, so Refresh has to run between a mode change and this call; otherwise the old mode's stops
// would land in the new mode's row.
void CLightingSection::ReadControls(ProfileRecord& profile) const {
    LightingBlock& lighting = profile.Lighting;
    const int mode = lighting.Lighting1ModeValue[0];
    if (mode < 0 || mode >= static_cast<int>(LightingModeCount)) {
        return;
    }
    const auto m = static_cast<std::size_t>(mode);
    // A slider that does not exist yields the stored byte, which leaves the setting as it was.
    const auto stopOf = [this](std::uint32_t id, std::int32_t fallback) {
        const auto* slider = Control<CSliderControl>(id);
        return slider != nullptr ? slider->StopIndex() : fallback;
    };
    lighting.Lighting1Speed[m] =
        static_cast<std::uint8_t>(stopOf(SpeedSlider, lighting.Lighting1Speed[m]));
    lighting.Lighting1Brightness[m] =
        static_cast<std::uint8_t>(stopOf(BrightnessSlider, lighting.Lighting1Brightness[m]));
    lighting.Lighting1Direction[m] = RadioSelected(DirectionUp) ? 1 : 0;
}

bool CLightingSection::OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) {
    if (id == LightingComboMessage || id == kMsgChosen || id == kMsgDeactivated) {
        OnPopupMessage(id, first, event);
        return true;
    }
    // Slot ids are consecutive, so subtracting the first one gives the slot's index, 0 for the
    // leftmost.
    if (id >= FirstColourSlot &&
        id < FirstColourSlot + static_cast<std::uint32_t>(ColourSlotCount)) {
        OnColourSlot(static_cast<int>(id - FirstColourSlot), static_cast<int>(event));
        return true;
    }
    switch (id) {
    case SpeedSlider:
    case BrightnessSlider:
    case DirectionUp:
    case DirectionDown:
        OnControl(id, first, static_cast<int>(event));
        return true;
    default:
        return false;
    }
}

// Each slot has its own timer id, offset by its index. Other ids return false, so the caller can
// tell that the timer was not this section's.
bool CLightingSection::OnTimer(int id) {
    if (id < kFirstSlotTimer || id >= kFirstSlotTimer + ColourSlotCount) {
        return false;
    }
    ToggleColourSlot(id - kFirstSlotTimer);
    return true;
}

// Handles three messages in turn: a click on the combo opens or folds the list, a deactivation
// folds it, and a choice is stored. In each case the popup slot and the combo's open look change
// together.
void CLightingSection::OnPopupMessage(std::uint32_t message, std::intptr_t first,
                                      std::intptr_t second) {
    CDlgBase& window = Window();
    auto* combo = Control<CComboButton>(LightingCombo);
    if (message == LightingComboMessage) {
        if (first != static_cast<std::intptr_t>(LightingCombo) || second != ev::Click ||
            combo == nullptr) {
            return;
        }
        if (window.Popup(kPopupSlot) != nullptr) {
            // A second click on the open combo folds the list away.
            window.ClosePopup(kPopupSlot);
            combo->SetOpen(false);
            Repaint(*combo);
            return;
        }
        auto* popup = new CComboLightingPopup(PopupRowImages::MenuImages());
        popup->Create(
            &window,
            QRect(window.mapToGlobal(combo->GetBounds().ToQRect().bottomLeft()), QSize(1, 1)),
            kMsgChosen, static_cast<std::int32_t>(LightingCombo));
        window.SetPopup(kPopupSlot, popup);
        combo->SetOpen(true);
        Repaint(*combo);
        return;
    }
    if (message == kMsgDeactivated) {
        if (second == kPopupKind) {
            window.ClosePopup(kPopupSlot);
            if (combo != nullptr) {
                combo->SetOpen(false);
                Repaint(*combo);
            }
        }
        return;
    }
    // The choice: the mode's name and its three bytes.
    if (first != static_cast<std::intptr_t>(LightingCombo) || second == 0) {
        return;
    }
    const auto& chosen = *reinterpret_cast<const PopupResult*>(second);
    LightingBlock& lighting = Host().Store().CurrentProfile().Lighting;
    lighting.Lighting1Name = chosen.label;
    lighting.Lighting1ModeValue = {chosen.value[0], chosen.value[1], chosen.value[2]};
    window.ClosePopup(kPopupSlot);
    if (combo != nullptr) {
        combo->SetOpen(false);
        combo->SetValueText(chosen.label);
    }
    // The new mode can show other controls and uses another settings row, so the whole view is
    // refreshed once the mode is in the model.
    Host().RefreshFromModel();
    MarkAndApplySoon({.sensorGroup = true});
}

void CLightingSection::OnControl(std::uint32_t id, std::intptr_t first, int event) {
    if (id == DirectionUp || id == DirectionDown) {
        if (event != ev::Click) {
            return;
        }
        // Both are repainted, because selecting one direction also clears the other.
        RepaintControls({DirectionUp, DirectionDown});
        // The click changed only the shared selection; this brings it into the model before the
        // change is marked for applying.
        Host().UpdateModelFromControls();
        MarkAndApplySoon({.sensorGroup = true});
        return;
    }
    const bool speed = id == SpeedSlider;
    // The lambda supplies the caption for a stop: stop 2 reads as 3 for speed and as 75% for
    // brightness. The follow-up runs only when a stop was really shown.
    const auto shown =
        SliderStopShown(id, first, event, speed ? SpeedValue : BrightnessValue, [speed](int stop) {
            return speed ? FormatDecimal(stop + 1) : std::u16string(BrightnessText(stop));
        });
    if (shown) {
        SensorSliderMoved(event);
    }
}

// A click toggles a slot and a double click opens the palette, so the two have to be told apart.
// The first click only starts a timer. A double click stops that timer and sets the slot's mark,
// and the click from its release finds the mark, clears it and does nothing more.
void CLightingSection::OnColourSlot(int slot, int event) {
    const int timer = kFirstSlotTimer + slot;
    switch (event) {
    case ev::Press:
        // Clears a mark left by a double click whose release never arrived here; otherwise this
        // new click would be swallowed.
        m_colourSlotDoubleClicked.reset(static_cast<std::size_t>(slot));
        return;
    case ev::Click:
        // The release that ends a double click is not a click of its own.
        if (m_colourSlotDoubleClicked.test(static_cast<std::size_t>(slot))) {
            m_colourSlotDoubleClicked.reset(static_cast<std::size_t>(slot));
            return;
        }
        // Decided once it is clear that no double click follows.
        Window().SetTimer(timer, kSlotClickMs);
        return;
    case ev::DoubleClick:
        break;
    default:
        return;
    }
    Window().KillTimer(timer);
    // Set before the palette opens, so the mark is in place whenever the release is handled, even
    // while the palette is still up.
    m_colourSlotDoubleClicked.set(static_cast<std::size_t>(slot));
    ProfileRecord& profile = Host().Store().CurrentProfile();
    const int mode = profile.Lighting.Lighting1ModeValue[0];
    const std::optional<RgbColor> colour = ChoosePaletteColour(
        &Window(), PaletteTarget::LightingSlot(profile, mode, slot), DialogRunner());
    // Leaving the palette without a colour changes no button and marks nothing for applying.
    if (!colour) {
        return;
    }
    if (auto* button =
            Control<CColorSelectCheckButton>(FirstColourSlot + static_cast<std::uint32_t>(slot))) {
        button->SetColour(*colour);
        Repaint(*button);
    }
    MarkAndApplySoon({.sensorGroup = true});
}

// Runs when the slot's timer fires, not at the click itself. The mode is read now, so a mode
// changed in the meantime is the one whose row is edited.
void CLightingSection::ToggleColourSlot(int slot) {
    // Stopped before any early return or notice, so a further tick cannot toggle the slot a second
    // time.
    Window().KillTimer(kFirstSlotTimer + slot);
    auto* button =
        Control<CColorSelectCheckButton>(FirstColourSlot + static_cast<std::uint32_t>(slot));
    LightingBlock& lighting = Host().Store().CurrentProfile().Lighting;
    const int mode = lighting.Lighting1ModeValue[0];
    if (button == nullptr || mode < 0 || mode >= static_cast<int>(LightingModeCount)) {
        return;
    }
    if (button->IsChecked()) {
        // Asked only when a colour is being removed; checking one more is always allowed.
        if (const std::optional<UncheckRefusal> refusal = ColourUncheckRefusal(lighting, mode)) {
            // The colour stays; the notice says why.
            Host().Notice(&Window(), Text(textid::Attention), Text(refusal->text));
            return;
        }
        button->SetChecked(false);
    } else {
        button->SetChecked(true);
    }
    // Written after the button has its new state, and only to the current mode's row, so every
    // mode keeps its own set of checked colours.
    lighting
        .Lighting1ColorSelected[static_cast<std::size_t>(mode)][static_cast<std::size_t>(slot)] =
        button->IsChecked() ? 1 : 0;
    Repaint(*button);
    MarkAndApplySoon({.sensorGroup = true});
}

} // namespace gm
