#pragma once

#include <cstdint>

namespace gm {

inline constexpr int kMacroLevelSlots = 60;

// Address of one slot of a macro library tree. Stage -1 means no item; stage
// 0, 1 or 2 is the depth. Indexes deeper than the stage are 0.
struct MacroItemLocation {
    std::int32_t stage = -1;
    std::int32_t stage0Index = 0;
    std::int32_t stage1Index = 0;
    std::int32_t stage2Index = 0;

    bool operator==(const MacroItemLocation&) const = default;

    // True when the location names a slot: stage 0..2 and every used index in 0..59.
    bool AddressesSlot() const;
    // The index at the location's own depth (stage0Index for stage 0, ...).
    std::int32_t IndexOnLevel() const;
    // The same location with the index at its own depth replaced.
    MacroItemLocation WithIndexOnLevel(std::int32_t index) const;
    // The first child slot (one stage deeper, index 0).
    MacroItemLocation FirstChild() const;

    static MacroItemLocation None() { return {}; }
    static MacroItemLocation At(std::int32_t i0) { return {0, i0, 0, 0}; }
    static MacroItemLocation At(std::int32_t i0, std::int32_t i1) { return {1, i0, i1, 0}; }
    static MacroItemLocation At(std::int32_t i0, std::int32_t i1, std::int32_t i2) {
        return {2, i0, i1, i2};
    }
};

// The item selected in the macro manager (stage -1 when nothing is selected);
// creation reads it as the destination and moves it to the new item.
using MacroSelection = MacroItemLocation;

} // namespace gm
