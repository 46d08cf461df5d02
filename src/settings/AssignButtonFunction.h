#pragma once

// Storing a chosen function into a button of the current profile, and the
// rule that keeps at least one left click on the mouse.

#include "assign/ButtonFunctions.h"
#include "macro/MacroKey.h"
#include "settings/SettingsStore.h"

#include <string_view>

namespace gm {

// The one operation that stores an assignment. The selector id picks the
// button (ButtonOfSelector); selectors 2018 .. 2026 store nothing and give
// false. The button's macro copy loses its actions; with a macro given, the
// copy becomes that macro and the button refers to its index.
bool AssignButtonFunction(SettingsStore& store, int controlId, std::u16string_view name,
                          const FunctionCode& code, const MacroKey* macro = nullptr);

// What the main window must do after an assignment.
enum class LeftButtonRuleOutcome {
    NotStored,           // the selector stores nothing: only its text changes
    SendProfile,         // mark the button group changed and start the apply timer (30)
    RevertedToLeftClick, // the last left click was replaced: the button got it back; show
                         // it in the selector and start timer 20 for notice 150/151;
                         // nothing is sent
};

// Stores the assignment and applies the left-button rule: when no button of
// the current profile is left with the left click, the button just changed
// gets it back (named by language text 20).
LeftButtonRuleOutcome StoreButtonFunction(SettingsStore& store, int controlId,
                                          std::u16string_view name, const FunctionCode& code,
                                          const MacroKey* macro = nullptr);

} // namespace gm
