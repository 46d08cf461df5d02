/*
 * Shows the DPI levels as columns of controls and carries changes between them and the profile.
 * Step and colour changes are written to the profile as soon as they are made, while the on/off
 * flags and the active level travel through ReadControls. m_deviceDpiLevel counts only enabled
 * levels, so it must be converted with ActiveLevelSlot before it is compared with a column, and
 * adjusted when a level is switched on or off. During a drag the sensor group is only marked as
 * changed; the end of the drag also asks for sending.
 */
#include "pages/DpiSection.h"

#include "pages/ColorPaletteDialog.h"
#include "pages/DpiValueDialog.h"
#include "pages/LayoutBuilder.h"
#include "settings/SensorDpiTable.h"
#include "settings/SettingsStore.h"
#include "skin/ButtonControls.h"
#include "skin/SliderControls.h"

#include <algorithm>

namespace gm {

namespace {

constexpr int kList = 2;
constexpr ColorRef kActiveLevelColour = 0x0000FF; // red

// The end is exclusive, so id groups may follow one another without a gap, but they must not
// overlap: OnMessage takes the first group that matches.
bool InRange(std::uint32_t id, std::uint32_t first) {
    return id >= first && id < first + static_cast<std::uint32_t>(mainid::DpiLevelSlots);
}

} // namespace

void SetDpiStepCount(CDlgBase& dialog, int stepCount) {
    for (const auto& c : dialog.ControlList(kList)) {
        // Both the sliders and the value bars are reached through this type; other controls of the
        // list are skipped. The count replaces the 2 steps that Build starts with.
        if (auto* bar = dynamic_cast<CVerticalSliderControl*>(c.get())) {
            bar->SetStepCount(stepCount);
        }
    }
}

void CDpiSection::Build(layout::CLayoutBuilder& b) {
    using namespace mainid;
    constexpr int initialSteps = 2;
    const QString bar = QStringLiteral("mouse/dpi_bar_1.png");
    const QString fill = QStringLiteral("mouse/dpi_bar_2.png");
    // Columns are 32 apart: the bar of column 3 spans 957 to 964. The slider built below takes the
    // same rectangle, so the two cover each other exactly.
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto id = static_cast<std::uint32_t>(k);
        auto level = std::make_unique<CDPIValueShowControl>(
            &b.Dialog(), FirstDpiBar + id, b.R(861 + 32 * k, 75, 868 + 32 * k, 207), initialSteps,
            12, 12, true, true, false);
        level->LoadImages(bar, fill);
        // A drag on the bar moves the level slider in its place.
        level->SetDragSlider(FirstDpiSlider + id);
        b.Dialog().AddControl(kList, std::move(level));
    }
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto id = static_cast<std::uint32_t>(k);
        auto slider = std::make_unique<CVerticalSliderControl>(
            &b.Dialog(), FirstDpiSlider + id, b.R(861 + 32 * k, 75, 868 + 32 * k, 207),
            initialSteps, 12, 12, true, false, false);
        slider->LoadImages(bar, fill);
        b.Dialog().AddControl(kList, std::move(slider));
    }
    const QString plate = QStringLiteral("dpi_value.png");
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto id = static_cast<std::uint32_t>(k);
        auto button = std::make_unique<CDPIRadioButton>(&b.Dialog(), FirstDpiButton + id,
                                                        b.XYWH(852 + 32 * k, 212, 26, 11), u"",
                                                        true, true, false);
        // One picture serves all three images; Refresh tells the active level apart by its text
        // colour.
        button->LoadImages(plate, plate, plate);
        button->SetFont(layout::FontHeight(11), u"Tahoma");
        b.Dialog().AddControl(kList, std::move(button));
    }
    for (int k = 0; k < DpiLevelSlots; ++k) {
        b.Check(kList, FirstDpiCheck + static_cast<std::uint32_t>(k),
                b.XYWH(859 + 32 * k, 226, 11, 11), layout::kDpiCheckPictures);
    }
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const SkinRect rect = b.XYWH(852 + 32 * k, 240, 26, 12);
        b.Dialog().AddControl(kList,
                              std::make_unique<CColorSelectButton>(
                                  &b.Dialog(), FirstDpiColour + static_cast<std::uint32_t>(k), rect,
                                  rect, true, true, false));
    }
}

void CDpiSection::Refresh() {
    const SettingsStore& store = Host().Store();
    const ProfileRecord& profile = store.CurrentProfile();
    m_deviceDpiLevel = profile.CurrentDPILevel;
    // With flags 0b1011, levels 0, 1 and 3 are enabled, and a device level of 2 means slot 3.
    const int activeSlot = ActiveLevelSlot(profile.DPIOffOnFlag, m_deviceDpiLevel);
    for (std::uint32_t k = 0; k < DpiLevelCount; ++k) {
        const bool enabled = (profile.DPIOffOnFlag & (1u << k)) != 0;
        const std::uint16_t step = profile.XYSetting[k];
        if (auto* check = Control<CCheckButton>(mainid::FirstDpiCheck + k)) {
            check->SetChecked(enabled);
        }
        if (auto* button = Control<CDPIRadioButton>(mainid::FirstDpiButton + k)) {
            button->SetTextColour(static_cast<int>(k) == activeSlot ? kActiveLevelColour
                                                                    : kTextGrey);
            // The button takes the DPI in units of 50: 1600 is passed as 32.
            button->SetDpiValue(static_cast<int>(StepIndexToDpi(store.DpiTable, step) / 50));
            button->SetLocked(!enabled);
        }
        if (auto* colour = Control<CColorSelectButton>(mainid::FirstDpiColour + k)) {
            colour->SetColour(profile.DPILevelIndication[k]);
        }
        for (std::uint32_t first : {mainid::FirstDpiSlider, mainid::FirstDpiBar}) {
            if (auto* bar = Control<CVerticalSliderControl>(first + k)) {
                bar->SetLevel(step);
            }
        }
    }
}

void CDpiSection::ReadControls(ProfileRecord& profile) const {
    profile.CurrentDPILevel = static_cast<std::uint8_t>(m_deviceDpiLevel);
    // Collected in a local value, because a column without a check box still reads its old bit
    // from the profile during the loop.
    std::uint8_t enabled = 0;
    for (std::uint32_t k = 0; k < DpiLevelCount; ++k) {
        const auto* check = Control<CCheckButton>(mainid::FirstDpiCheck + k);
        const bool on =
            check != nullptr ? check->IsChecked() : (profile.DPIOffOnFlag & (1u << k)) != 0;
        if (on) {
            enabled = static_cast<std::uint8_t>(enabled | (1u << k));
        }
    }
    profile.DPIOffOnFlag = enabled;
}

bool CDpiSection::OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) {
    const device::ChangeMarks sensor{.sensorGroup = true};
    if (InRange(id, mainid::FirstDpiCheck)) {
        if (event == ev::Click) {
            OnLevelCheck(id);
        }
        return true;
    }
    if (InRange(id, mainid::FirstDpiColour)) {
        if (event == ev::Click) {
            OnLevelColour(id);
        }
        return true;
    }
    if (InRange(id, mainid::FirstDpiSlider)) {
        const std::uint32_t k = id - mainid::FirstDpiSlider;
        if (event == ev::Changing) {
            // Shown at once; sent when the drag ends.
            ShowLevel(k, static_cast<int>(first));
            if (auto* bar = Control<CVerticalSliderControl>(mainid::FirstDpiBar + k)) {
                bar->SetLevel(static_cast<int>(first));
                Repaint(*bar);
            }
            Host().Mark(sensor);
        } else if (event == ev::Click) {
            // The end of a drag takes the level from the slider itself, not from the message.
            if (const auto* slider = Control<CVerticalSliderControl>(id)) {
                ShowLevel(k, slider->LevelValue());
            }
            MarkAndApplySoon(sensor);
        }
        return true;
    }
    if (!InRange(id, mainid::FirstDpiBar)) {
        return false;
    }
    auto* bar = Control<CVerticalSliderControl>(id);
    if (event != ev::Click || bar == nullptr) {
        return true;
    }
    const std::uint32_t k = id - mainid::FirstDpiBar;
    SettingsStore& store = Host().Store();
    // The dialog starts from the stored step; no answer leaves the bar and the profile as they
    // were.
    const std::optional<int> step = ChooseDpiStep(
        &Window(), store.DpiTable, store.CurrentProfile().XYSetting[k], DialogRunner());
    if (!step) {
        return true;
    }
    bar->SetLevel(*step);
    Repaint(*bar);
    ShowLevel(k, *step);
    MarkAndApplySoon(sensor);
    return true;
}

void CDpiSection::OnLevelCheck(std::uint32_t id) {
    const int k = static_cast<int>(id - mainid::FirstDpiCheck);
    auto* check = Control<CCheckButton>(id);
    if (check == nullptr) {
        return;
    }
    // The check box has already toggled when the click arrives, while the profile still holds the
    // flags from before. Old flags of 0b0100 with k = 2 mean that this was the last enabled level.
    const std::uint8_t old = Host().Store().CurrentProfile().DPIOffOnFlag;
    if (old == (1u << k)) {
        // The only enabled level stays on.
        check->SetChecked(true);
        Repaint(*check);
        return;
    }
    // The active level stays the same level when another one is added
    // or removed below it, and moves to the previous enabled level when
    // it is switched off itself.
    const int active = ActiveLevelSlot(old, m_deviceDpiLevel);
    if (check->IsChecked()) {
        if (active > k) {
            ++m_deviceDpiLevel;
        }
    } else if (active == k) {
        // At level 0 no enabled level lies below, so the index stays and the next enabled level
        // becomes active.
        if (m_deviceDpiLevel > 0) {
            --m_deviceDpiLevel;
        }
    } else if (active > k) {
        --m_deviceDpiLevel;
    }
    // The new flags and level go into the profile first; a refresh before that would load the old
    // ones back over them.
    Host().UpdateModelFromControls();
    Host().RefreshFromModel();
    MarkAndApplySoon({.sensorGroup = true});
}

void CDpiSection::OnLevelColour(std::uint32_t id) {
    const int k = static_cast<int>(id - mainid::FirstDpiColour);
    // The palette writes the profile field itself on OK, so only the button and the sending are
    // left to do here.
    const std::optional<RgbColor> colour = ChoosePaletteColour(
        &Window(), PaletteTarget::DpiLevel(Host().Store().CurrentProfile(), k), DialogRunner());
    if (!colour) {
        return;
    }
    if (auto* button = Control<CColorSelectButton>(id)) {
        button->SetColour(*colour);
        Repaint(*button);
    }
    MarkAndApplySoon({.sensorGroup = true});
}

void CDpiSection::ShowLevel(std::uint32_t k, int step) {
    SettingsStore& store = Host().Store();
    // The inner max keeps the upper bound at 0 for an empty table, since std::clamp needs an upper
    // bound not below the lower one. With 41 steps, a step of 57 becomes 40.
    const auto clamped = static_cast<std::uint16_t>(
        std::clamp(step, 0, std::max(0, static_cast<int>(store.DpiTable.DpiStepCount) - 1)));
    store.CurrentProfile().XYSetting[k] = clamped;
    if (auto* button = Control<CDPIRadioButton>(mainid::FirstDpiButton + k)) {
        button->SetDpiValue(static_cast<int>(StepIndexToDpi(store.DpiTable, clamped) / 50));
        Repaint(*button);
    }
}

} // namespace gm
