#pragma once

#include "pages/LayoutBuilder.h"
#include "pages/PageSection.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

namespace gm {

struct LightingBlock;

// The lighting: the mode list, the speed and brightness sliders, the
// direction, and the eight colour slots, each of which a click checks or
// unchecks and a double click recolours in the palette.
class CLightingSection final : public CPageSection {
public:
    // Timers kFirstSlotTimer + i decide a click on colour slot i.
    static constexpr int kFirstSlotTimer = 1;
    // A click on a colour slot waits this long for the double click that
    // would open the palette instead.
    static constexpr int kSlotClickMs = 150;
    // The mode list: a choice (first the combo id, second the address of a
    // PopupResult), and the list losing the activation.
    static constexpr std::uint32_t kMsgChosen = 1145;
    static constexpr std::uint32_t kMsgDeactivated = 1146;
    // The window's popup slot of the mode list.
    static constexpr int kPopupSlot = 9;

    using CPageSection::CPageSection;

    // Control list 3.
    static void Build(layout::CLayoutBuilder& b);
    static std::span<const layout::BodyOffset> BodyLayout();

    // Why the checked colour slots of a mode may not lose one: the text of
    // the notice that says so.
    struct UncheckRefusal {
        int text;
    };
    static std::optional<UncheckRefusal> ColourUncheckRefusal(const LightingBlock& lighting,
                                                              int mode);

    void Refresh() override;
    void ReadControls(ProfileRecord& profile) const override;
    bool OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) override;
    bool OnTimer(int id) override;

private:
    void OnPopupMessage(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    void OnControl(std::uint32_t id, std::intptr_t first, int event);
    void OnColourSlot(int slot, int event);
    // The slot's timer has decided that it was clicked once.
    void ToggleColourSlot(int slot);

    // Slots whose double click has been answered; the release that ends it
    // is not a click of its own.
    std::bitset<8> m_colourSlotDoubleClicked;
};

} // namespace gm
