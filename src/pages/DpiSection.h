#pragma once

#include "pages/PageSection.h"

#include <cstdint>

namespace gm {

namespace layout {
class CLayoutBuilder;
}

// The level slot of the active level: the position of the (level + 1)-th
// set bit of the enabled mask, counted from bit 0; 0 when there are fewer.
constexpr int ActiveLevelSlot(std::uint8_t enabledMask, int level) {
    int seen = 0;
    for (int slot = 0; slot < 8; ++slot) {
        if ((enabledMask & (1u << slot)) != 0) {
            if (seen == level) {
                return slot;
            }
            ++seen;
        }
    }
    return 0;
}

// Gives the DPI level bars (and their hidden sliders) the sensor's number of
// DPI steps. They are built with two steps.
void SetDpiStepCount(CDlgBase& dialog, int stepCount);

// The DPI levels: each level's switch, its value bar (dragged, or clicked
// for the value dialog), its value plate and its indicator colour. The
// active level is the mouse's; switching levels on and off below it keeps
// it on the same level.
class CDpiSection final : public CPageSection {
public:
    using CPageSection::CPageSection;

    // Control list 2, in place below the closed DPI header.
    static void Build(layout::CLayoutBuilder& b);

    void Refresh() override;
    void ReadControls(ProfileRecord& profile) const override;
    bool OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) override;

private:
    void OnLevelCheck(std::uint32_t id);
    void OnLevelColour(std::uint32_t id);
    // The plate of level k shows `step` (clamped to the table), which the profile takes.
    void ShowLevel(std::uint32_t k, int step);

    // The mouse's level as the controls last left it.
    int m_deviceDpiLevel = 2;
};

} // namespace gm
