/*
 * Builds three control lists and carries the report rate, lift-off height and debounce time
 * between them and the profile. Radio choices live as bits in the shared skin state, while the
 * debounce time lives in its slider; Refresh sets both from the profile. After a user's change,
 * lift-off and debounce go back through the host's UpdateModelFromControls and so through
 * ReadControls. The report rate takes another path: OnMessage writes it straight into the profile
 * and then has the controls refreshed from there. These changes mark the sensor group for the next
 * pass.
 */
#include "pages/PerformanceSection.h"

#include "base/NumberText.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/SkinState.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <algorithm>
#include <utility>

namespace gm {

namespace {

using layout::BodyOffset;
using layout::kCentred;
using namespace mainid;

constexpr int kRateList = 5;
constexpr int kLiftOffList = 6;
constexpr int kDebounceList = 7;
constexpr int kDebounceStops = 16;

// Offsets are x, y, width and height. The four pictures form a two by two grid, as 59 + 72 = 131
// and 45 + 72 = 117. The rate texts share one rectangle over its middle, so no more than one may
// be shown at a time.
constexpr BodyOffset kReportRateBody[] = {
    {Rate125, 59, 45, 72, 72},
    {Rate1000, 131, 45, 72, 72},
    {Rate250, 59, 117, 72, 72},
    {Rate500, 131, 117, 72, 72},
    {FirstRateText + 0, 88, 108, 85, 18},
    {FirstRateText + 1, 88, 108, 85, 18},
    {FirstRateText + 2, 88, 108, 85, 18},
    {FirstRateText + 3, 88, 108, 85, 18},
};

constexpr BodyOffset kLiftOffBody[] = {
    {LiftOffLow, 80, 52, 15, 15},
    {LiftOffHigh, 160, 52, 15, 15},
    {LiftOffLowText, 64, 72, 47, 18},
    {LiftOffHighText, 144, 72, 47, 18},
};

constexpr BodyOffset kDebounceBody[] = {
    {DebounceTrack, 42, 67, 145, 3},
    {DebounceSlider, 42, 62, 145, 13},
    {DebounceValue, 195, 59, 31, 18},
};

SkinRect Body(int list, std::uint32_t id) {
    return layout::CLayoutBuilder::Body(list, CPerformanceSection::BodyLayout(list), id);
}

// A stop is worth two milliseconds: stop 6 reads 12ms and the last one, 15, reads 30ms.
std::u16string DebounceText(int stop) {
    return FormatDecimal(stop * 2) + u"ms";
}

void SelectRadioButton(std::uint32_t id) {
    std::uint32_t& selection = SharedSkinState().RadioSelection;
    selection = SelectRadio(selection, id);
}

// The report rate a radio stands for: its code and its stored name.
struct RateChoice {
    std::uint8_t code;
    const char16_t* name;
};

// With none of the three bits set the answer is code 3, so the last line serves both the 1000HZ
// radio and a group with nothing selected.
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

void ShowLiftOffSection(CDlgBase& dialog, bool shown) {
    if (auto* header = dynamic_cast<CCheckButton*>(dialog.FindControl(LiftOffHeader))) {
        header->SetShown(shown);
        // Showing the header again does not open the section, as the check is not put back.
        if (!shown) {
            header->SetChecked(false);
        }
    }
}

void CPerformanceSection::Build(layout::CLayoutBuilder& b) {
    // The selected picture doubles as the hover picture.
    const std::pair<std::uint32_t, layout::Pictures> rates[] = {
        {Rate125, {"125hz_nr.png", "125hz_dn.png", "125hz_dn.png"}},
        {Rate1000, {"1000hz_nr.png", "1000hz_dn.png", "1000hz_dn.png"}},
        {Rate250, {"250hz_nr.png", "250hz_dn.png", "250hz_dn.png"}},
        {Rate500, {"500hz_nr.png", "500hz_dn.png", "500hz_dn.png"}}};
    for (const auto& [id, pictures] : rates) {
        b.Radio(kRateList, id, Body(kRateList, id), pictures);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        b.Text(kRateList, FirstRateText + i, Body(kRateList, FirstRateText + i), kCentred);
    }
    b.HideList(kRateList);

    for (const std::uint32_t id : {LiftOffLow, LiftOffHigh}) {
        b.Radio(kLiftOffList, id, Body(kLiftOffList, id), layout::kRadioPictures);
    }
    b.Text(kLiftOffList, LiftOffLowText, Body(kLiftOffList, LiftOffLowText), kCentred);
    b.Text(kLiftOffList, LiftOffHighText, Body(kLiftOffList, LiftOffHighText), kCentred);
    b.HideList(kLiftOffList);

    b.Image(kDebounceList, DebounceTrack, Body(kDebounceList, DebounceTrack),
            QStringLiteral("Slider_bar.png"));
    b.Slider(kDebounceList, DebounceSlider, Body(kDebounceList, DebounceSlider), 16, 1);
    b.Text(kDebounceList, DebounceValue, Body(kDebounceList, DebounceValue), 0, u"12ms", 16);
    b.HideList(kDebounceList);
}

std::span<const BodyOffset> CPerformanceSection::BodyLayout(int list) {
    switch (list) {
    case kRateList:
        return kReportRateBody;
    case kLiftOffList:
        return kLiftOffBody;
    case kDebounceList:
        return kDebounceBody;
    default:
        return {};
    }
}

void CPerformanceSection::Refresh() {
    const ProfileRecord& profile = Host().Store().CurrentProfile();
    // A stored code above 3 is taken as 3. The code is also the offset from Rate125 and
    // FirstRateText, so those ids must run in the order 125, 250, 500, 1000: code 2 selects
    // Rate500 and shows the third text.
    const int rate = std::min<int>(profile.PollingRateValue[0], 3);
    SelectRadioButton(Rate125 + static_cast<std::uint32_t>(rate));
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (CControlBase* text = Window().FindControl(FirstRateText + i)) {
            text->SetShown(static_cast<int>(i) == rate);
        }
    }

    SelectRadioButton(GetProfilePairNumber(profile, kPairLiftDetectionHeight) == 1 ? LiftOffLow
                                                                                   : LiftOffHigh);

    if (auto* debounce = Control<CSliderControl>(DebounceSlider)) {
        // Halving drops an odd millisecond: a stored 13 becomes stop 6, shown as 12ms and later
        // read back as 12. A stored 40 gives 20, which is clamped to 15, so 30ms.
        const int stop =
            std::clamp(GetProfilePairNumber(profile, kPairKeyDebounce) / 2, 0, kDebounceStops - 1);
        debounce->SetStopIndex(stop);
        if (auto* text = Control<CStaticText>(DebounceValue)) {
            text->SetCaption(DebounceText(debounce->StopIndex()));
        }
    }
}

// The report rate is not read here, because OnMessage has stored it already. When the low radio is
// not selected the height is stored as 2, and a missing slider stores 12 milliseconds.
void CPerformanceSection::ReadControls(ProfileRecord& profile) const {
    const RadioBit low = RadioBitFor(LiftOffLow);
    const bool lowSelected = low.bit != 0 && (SharedSkinState().RadioSelection & low.bit) != 0;
    SetProfilePairNumber(profile, kPairLiftDetectionHeight, lowSelected ? 1 : 2);
    const auto* debounce = Control<CSliderControl>(DebounceSlider);
    SetProfilePairNumber(profile, kPairKeyDebounce,
                         debounce != nullptr ? debounce->StopIndex() * 2 : 12);
}

bool CPerformanceSection::OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) {
    const device::ChangeMarks sensor{.sensorGroup = true};
    switch (id) {
    case DebounceSlider:
        if (SliderStopShown(id, first, static_cast<int>(event), DebounceValue, DebounceText)) {
            SensorSliderMoved(static_cast<int>(event));
        }
        return true;
    case LiftOffLow:
    case LiftOffHigh:
        if (event == ev::Click) {
            // Picking one radio changes how the other looks too, so both are drawn again.
            RepaintControls({LiftOffLow, LiftOffHigh});
            Host().UpdateModelFromControls();
            MarkAndApplySoon(sensor);
        }
        return true;
    case Rate125:
    case Rate250:
    case Rate500:
    case Rate1000:
        if (event == ev::Click) {
            // The radio's bit is selected already.
            const RateChoice rate = RateOfSelection(SharedSkinState().RadioSelection);
            ProfileRecord& profile = Host().Store().CurrentProfile();
            profile.PollingRateValue = {rate.code, 0, 0};
            profile.PollingRateName = rate.name;
            MarkAndApplySoon(sensor);
            // The profile must hold the new code by now: Refresh selects the radio from it and
            // would otherwise bring the old choice back. It also swaps the rate text in the middle
            // of the grid.
            Host().RefreshFromModel();
        }
        return true;
    default:
        return false;
    }
}

} // namespace gm
