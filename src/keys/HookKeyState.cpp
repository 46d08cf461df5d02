/*
 * Drops repeats from the stream of key events and turns the rest into press and release messages.
 * OnKey parks the release of a held key until a later key event, FlushPendingRelease or ReleaseAll
 * settles it. The key stays in the held list while its release waits, so a repeat pair can vanish
 * without a message.
 */
#include "keys/HookKeyState.h"

#include <algorithm>

namespace gm {

std::vector<HookKeyMessage> HookKeyState::OnKey(const HookKeyEvent& event) {
    // Noted before the early return, so a dropped repeat still updates the clocks ReleaseAll
    // counts from.
    m_lastTimestampMs = event.timestampMs;
    m_lastReceivedMs = event.receivedMs;
    std::vector<HookKeyMessage> messages;
    if (event.autoRepeat || event.virtualKey == 0) {
        return messages;
    }
    if (m_pending) {
        if (!event.release && event.virtualKey == m_pending->virtualKey &&
            event.timestampMs == m_pending->timestampMs) {
            m_pending.reset(); // an unmarked repeat: the key is still held
            return messages;
        }
        // This must come before the held check below: it takes the key off the list, so a later
        // press of the same key counts as new.
        messages.push_back(*FlushPendingRelease());
    }
    const bool held = std::find(m_held.begin(), m_held.end(), event.virtualKey) != m_held.end();
    if (event.release) {
        if (held) {
            m_pending = PendingRelease{event.virtualKey, event.timestampMs};
        } else {
            // Pressed before the hook started: a repeat pair needs a held
            // key, so this one lets go for real and is told at once.
            messages.push_back({event.virtualKey, MakeHookLParam(event.timestampMs, true)});
        }
        return messages;
    }
    // Some platforms repeat a held key as bare presses.
    if (!held) {
        m_held.push_back(event.virtualKey);
        messages.push_back({event.virtualKey, MakeHookLParam(event.timestampMs, false)});
    }
    return messages;
}

std::optional<HookKeyMessage> HookKeyState::FlushPendingRelease() {
    if (!m_pending) {
        return std::nullopt;
    }
    const PendingRelease release = *m_pending;
    m_pending.reset();
    m_held.erase(std::remove(m_held.begin(), m_held.end(), release.virtualKey), m_held.end());
    return HookKeyMessage{release.virtualKey, MakeHookLParam(release.timestampMs, true)};
}

std::vector<HookKeyMessage> HookKeyState::ReleaseAll(std::uint64_t receivedNowMs) {
    std::vector<HookKeyMessage> releases;
    if (std::optional<HookKeyMessage> waiting = FlushPendingRelease()) {
        releases.push_back(*waiting);
    }
    // If the last event had time 5000 and arrived at 200, a call at 350 times the releases at
    // 5150. An earlier reading counts as 0, as the unsigned difference would wrap.
    const std::uint64_t elapsed =
        receivedNowMs > m_lastReceivedMs ? receivedNowMs - m_lastReceivedMs : 0;
    m_lastTimestampMs += elapsed;
    m_lastReceivedMs += elapsed;
    const std::uint32_t lParam = MakeHookLParam(m_lastTimestampMs, true);
    for (auto key = m_held.rbegin(); key != m_held.rend(); ++key) {
        releases.push_back({*key, lParam});
    }
    m_held.clear();
    return releases;
}

void HookKeyState::Reset() {
    m_held.clear();
    m_pending.reset();
}

} // namespace gm
