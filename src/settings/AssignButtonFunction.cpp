/*
 * Writes a chosen function into a button of the store's current profile; StoreButtonFunction goes
 * through AssignButtonFunction and calls it a second time when the change took away the last left
 * click.
 */
#include "settings/AssignButtonFunction.h"

#include "base/TextIds.h"
#include "settings/Language.h"

#include <algorithm>

namespace gm {

bool AssignButtonFunction(SettingsStore& store, int controlId, std::u16string_view name,
                          const FunctionCode& code, const MacroKey* macro) {
    ButtonAssignment* button =
        GetButtonAssignment(store.CurrentProfile(), ButtonOfSelector(controlId));
    if (!button) {
        return false;
    }
    button->KeyName.assign(name);
    button->KeyValue = code;
    // Zeroing the count first leaves no active actions when no macro is given; MacroKeyIndex then
    // keeps its old value.
    button->ButtonMacro.actionCount = 0;
    if (macro) {
        button->ButtonMacro.CopyMacroFrom(*macro);
        button->MacroKeyIndex = macro->macroKeyIndex;
    }
    return true;
}

LeftButtonRuleOutcome StoreButtonFunction(SettingsStore& store, int controlId,
                                          std::u16string_view name, const FunctionCode& code,
                                          const MacroKey* macro) {
    if (!AssignButtonFunction(store, controlId, name, code, macro)) {
        return LeftButtonRuleOutcome::NotStored;
    }
    // The check runs after the store, so it already sees the new code; the second call then
    // overwrites the name and code just stored.
    const auto& buttons = store.CurrentProfile().Buttons;
    const bool leftClickRemains = std::any_of(
        buttons.begin(), buttons.end(), [](const auto& b) { return IsLeftClick(b.KeyValue); });
    if (leftClickRemains) {
        return LeftButtonRuleOutcome::SendProfile;
    }
    AssignButtonFunction(store, controlId, Text(textid::LeftClick), kLeftClickCode);
    return LeftButtonRuleOutcome::RevertedToLeftClick;
}

} // namespace gm
