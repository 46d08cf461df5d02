#pragma once

// When the profile follows the program in front, and when it goes back.
//
// The first automatic switch remembers the profile the user had; focus on a
// program that no profile links (or on no window at all, as when the linked
// program quits) returns to it. A switch the user makes while a linked
// program is in front holds until focus moves to another program (nothing
// switches before then, and another window of the same program is no move). The
// remembered profile is also the one the settings file keeps as current, so
// a restart begins where the user was, not where a game left the mouse.

#include <optional>

namespace gm::focus {

class AutoProfileSwitcher {
public:
    // Focus moved to the process `pid` (0: no window), which the links match
    // to `matchedProfile` (-1: none); `currentProfile` is the one in effect.
    // Returns the profile to switch to, if any.
    std::optional<int> FocusChanged(int pid, int matchedProfile, int currentProfile);

    // Focus on this program's own window changes nothing: the user looks at
    // the settings of the profile in effect, often the game's.
    void SetOwnPid(int pid) { m_ownPid = pid; }

    // The profile the user chose, while an automatic switch is in effect.
    std::optional<int> ChosenProfile() const { return m_returnTo; }

    // The links changed: the program in front is judged again at its next
    // report, with the profile to return to kept.
    void ForgetFocusedProgram() { m_focusedPid = -1; }

    // The feature stopped: forget the focused program,
    // so the next focus event is judged afresh. Returns the profile to go
    // back to when an automatic switch was in effect.
    std::optional<int> Reset(int currentProfile);

private:
    std::optional<int> m_returnTo;
    int m_focusedPid = -1;
    int m_ownPid = -1;
};

} // namespace gm::focus
