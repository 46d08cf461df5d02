#pragma once

#include "pages/LayoutBuilder.h"
#include "pages/PageSection.h"

#include <cstdint>
#include <span>

namespace gm {

// A tilt speed slider the window does not build: the scroll speed slider
// stands in for it.
inline constexpr std::uint32_t kTiltSpeedSlider = 2042;

// The pointer settings kept with the profile (pointer speed, precision,
// scrolling, double-click speed) and the power saving of the left column
// (sleep time, lighting while moving, wake-up by motion).
class CPointerPowerSection final : public CPageSection {
public:
    using CPageSection::CPageSection;

    // Control list 4, hidden.
    static void BuildPointer(layout::CLayoutBuilder& b);
    static std::span<const layout::BodyOffset> BodyLayout();
    // The power controls at the foot of the left column, in list 1.
    static void BuildPower(layout::CLayoutBuilder& b);

    void Refresh() override;
    void ReadControls(ProfileRecord& profile) const override;
    bool OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) override;

private:
    void OnPointerControl(std::uint32_t id, std::intptr_t first, int event);
    void OnPowerControl(std::uint32_t id);
};

} // namespace gm
