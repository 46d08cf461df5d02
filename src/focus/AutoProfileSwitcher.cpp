/*
 * Decides on each focus report whether to switch profile, with m_returnTo marking that a linked
 * program has taken over. It only returns the profile: the caller does the switch and passes in
 * the one then in effect.
 */
#include "focus/AutoProfileSwitcher.h"

namespace gm::focus {

std::optional<int> AutoProfileSwitcher::FocusChanged(int pid, int matchedProfile,
                                                     int currentProfile) {
    // Another window of the same program is no change of program.
    if ((pid == m_focusedPid && pid != 0) || (pid == m_ownPid && pid > 0)) {
        return std::nullopt;
    }
    m_focusedPid = pid;
    if (matchedProfile >= 0) {
        // Kept from one linked program to the next: from profile 0, programs linked to 2 and then
        // 3 leave 0 stored, so leaving them returns 0.
        if (!m_returnTo) {
            m_returnTo = currentProfile;
        }
        if (matchedProfile != currentProfile) {
            return matchedProfile;
        }
        return std::nullopt;
    }
    if (!m_returnTo) {
        return std::nullopt;
    }
    const int back = *m_returnTo;
    m_returnTo.reset();
    if (back != currentProfile) {
        return back;
    }
    return std::nullopt;
}

std::optional<int> AutoProfileSwitcher::Reset(int currentProfile) {
    m_focusedPid = -1;
    if (!m_returnTo) {
        return std::nullopt;
    }
    const int back = *m_returnTo;
    m_returnTo.reset();
    return back != currentProfile ? std::optional<int>(back) : std::nullopt;
}

} // namespace gm::focus
