#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace gm {

// The message the keyboard hook sends its window for every key event:
// wParam the virtual-key code, lParam the event time in milliseconds in bits
// 0..30 and the release flag in bit 31.
inline constexpr std::uint32_t kMessageKeyboardHook = 0x0401;
inline constexpr std::uint32_t kHookReleaseFlag = 0x80000000u;
inline constexpr std::uint32_t kHookTimeMask = 0x7FFFFFFFu;

// The time wraps at 2^31 ms; only differences between events count.
constexpr std::uint32_t MakeHookLParam(std::uint64_t timeMs, bool released) {
    return static_cast<std::uint32_t>(timeMs & kHookTimeMask) | (released ? kHookReleaseFlag : 0u);
}
constexpr std::uint32_t HookEventTime(std::uint32_t lParam) {
    return lParam & kHookTimeMask;
}
constexpr bool HookEventIsRelease(std::uint32_t lParam) {
    return (lParam & kHookReleaseFlag) != 0;
}

struct HookKeyMessage {
    std::uint8_t virtualKey = 0;
    std::uint32_t lParam = 0;
    bool operator==(const HookKeyMessage&) const = default;
};

// What the window system told about one key event.
struct HookKeyEvent {
    std::uint8_t virtualKey = 0; // 0: a key without a code
    bool release = false;
    bool autoRepeat = false;
    std::uint64_t timestampMs = 0; // the window system's event clock
    std::uint64_t receivedMs = 0;  // a steady clock of our own, when it arrived
};

// Turns key events into hook messages so that a held key gives exactly one
// press and one release, and remembers what is held so that losing the
// keyboard can let it all go.
//
// X11 repeats a held key as a release and a press with the same time, and
// the toolkit does not always mark the pair as a repeat. So a release waits
// for the event after it: a press of the same key at the same time makes both
// a repeat, anything else makes the release real. The owner flushes a release
// that waits longer than such a pair can be apart.
class HookKeyState {
public:
    // The messages the event releases, in order (a waiting release first):
    // none for an auto-repeat, a key without a code or a second press of a
    // held key. The release of a key pressed before the hook saw it is told
    // like any other.
    std::vector<HookKeyMessage> OnKey(const HookKeyEvent& event);

    bool HasPendingRelease() const { return m_pending.has_value(); }
    // The waiting release, now known to be real.
    std::optional<HookKeyMessage> FlushPendingRelease();

    // Releases of every held key: a waiting release at its own time, then
    // the others, the last pressed first, timed at `receivedNowMs` carried
    // over to the event clock; nothing is held afterwards. The window system
    // gives no event time for losing the keyboard, so the time is the last
    // event's plus what has passed since.
    std::vector<HookKeyMessage> ReleaseAll(std::uint64_t receivedNowMs);

    // Forgets the held keys without a report (the hook stopped).
    void Reset();

    const std::vector<std::uint8_t>& HeldKeys() const { return m_held; }

private:
    struct PendingRelease {
        std::uint8_t virtualKey;
        std::uint64_t timestampMs;
    };

    std::vector<std::uint8_t> m_held; // in press order
    std::optional<PendingRelease> m_pending;
    std::uint64_t m_lastTimestampMs = 0;
    std::uint64_t m_lastReceivedMs = 0;
};

} // namespace gm
