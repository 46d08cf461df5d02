/*
 * Keeps a macro's actions in a fixed array whose leading slots are the used ones, and builds and
 * pairs the four-byte actions. Inserting and deleting shift the tail so that used actions stay
 * contiguous from slot 0. GetAction and SetAction check against the capacity, not the count, so
 * they also reach unused slots.
 */
#include "macro/MacroKey.h"

#include <algorithm>

namespace gm {

std::size_t MacroKey::UsedActionCount() const {
    return std::min<std::size_t>(actionCount, kMacroActionCapacity);
}

MacroAction MacroKey::GetAction(std::size_t i) const {
    return i < kMacroActionCapacity ? actions[i] : actions[0];
}

bool MacroKey::SetAction(std::size_t i, const MacroAction& action) {
    if (i >= kMacroActionCapacity) {
        return false;
    }
    actions[i] = action;
    return true;
}

bool MacroKey::InsertAction(std::size_t position, const MacroAction& action) {
    if (actionCount >= kMacroActionCapacity) {
        return false;
    }
    position = std::min<std::size_t>(position, actionCount);
    // Moves the last slot first because the ranges overlap. The slot that falls off the end is
    // unused, as the count is below the capacity. With 3 actions and position 1, slots 1 and 2
    // move to 2 and 3.
    std::move_backward(actions.begin() + static_cast<std::ptrdiff_t>(position), actions.end() - 1,
                       actions.end());
    actions[position] = action;
    ++actionCount;
    return true;
}

bool MacroKey::DeleteAction(std::size_t i) {
    if (i >= UsedActionCount()) {
        return false;
    }
    std::move(actions.begin() + static_cast<std::ptrdiff_t>(i) + 1, actions.end(),
              actions.begin() + static_cast<std::ptrdiff_t>(i));
    actions.back() = MacroAction{};
    --actionCount;
    return true;
}

void MacroKey::CopyMacroFrom(const MacroKey& source) {
    name = source.name;
    macroKeyIndex = source.macroKeyIndex;
    commandActionCount = source.commandActionCount;
    loopCount = source.loopCount;
    loopType = source.loopType;
    actionCount = static_cast<std::uint32_t>(source.UsedActionCount());
    // Slots past the count keep their former actions, which the defaulted comparison still sees.
    std::copy_n(source.actions.begin(), actionCount, actions.begin());
}

MacroAction MakePauseAction(std::uint32_t milliseconds) {
    // The high byte comes first: 70000 is 0x011170 and gives the bytes 3, 0x01, 0x11, 0x70.
    return {kPauseActionCode, static_cast<std::uint8_t>(milliseconds >> 16),
            static_cast<std::uint8_t>(milliseconds >> 8), static_cast<std::uint8_t>(milliseconds)};
}

MacroAction MakeKeyAction(std::uint8_t code, bool release) {
    return {code, release ? kReleaseFlag : std::uint8_t{0}, 0, 0};
}

MacroAction MakeMoveAction(std::uint8_t code, std::int8_t amount) {
    return {code, 0, 0, static_cast<std::uint8_t>(amount)};
}

std::optional<std::size_t> MatchingKeyAction(const MacroKey& macro, std::size_t i) {
    const std::size_t used = macro.UsedActionCount();
    if (i >= used) {
        return std::nullopt;
    }
    const MacroAction& action = macro.actions[i];
    const auto isKeyOrButton = [](const MacroAction& a) {
        return !IsPauseForDisplay(a) && !(a[0] >= 0xE5 && a[0] <= 0xE7);
    };
    if (!isKeyOrButton(action)) {
        return std::nullopt;
    }
    const bool release = (action[1] & kReleaseFlag) != 0;
    const auto partner = [&](std::size_t j) {
        const MacroAction& other = macro.actions[j];
        return isKeyOrButton(other) && other[0] == action[0] &&
               ((other[1] & kReleaseFlag) != 0) != release;
    };
    if (release) {
        // Testing before the decrement lets the unsigned index reach slot 0 and stop there.
        // Pairing is not symmetric: with presses of one key at 0 and 1 and its release at 2, the
        // release finds 1, but the press at 0 finds 2.
        for (std::size_t j = i; j-- > 0;) {
            if (partner(j)) {
                return j;
            }
        }
    } else {
        for (std::size_t j = i + 1; j < used; ++j) {
            if (partner(j)) {
                return j;
            }
        }
    }
    return std::nullopt;
}

} // namespace gm
