#pragma once

#include "keys/EvdevKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <cstdint>

namespace gm::test {

// A key event as the window system delivers it: the evdev code behind the
// native scan code, the event time and the repeat mark.
inline void SendKey(QObject* target, QEvent::Type type, std::uint32_t evdevCode,
                    std::uint64_t timestampMs, bool autoRepeat = false) {
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, evdevCode + kNativeScanCodeOffset, 0, 0,
                    QString(), autoRepeat);
    event.setTimestamp(timestampMs);
    QCoreApplication::sendEvent(target, &event);
}
inline void PressKey(QObject* target, std::uint32_t evdevCode, std::uint64_t timestampMs,
                     bool autoRepeat = false) {
    SendKey(target, QEvent::KeyPress, evdevCode, timestampMs, autoRepeat);
}
inline void ReleaseKey(QObject* target, std::uint32_t evdevCode, std::uint64_t timestampMs,
                       bool autoRepeat = false) {
    SendKey(target, QEvent::KeyRelease, evdevCode, timestampMs, autoRepeat);
}
inline void TapKey(QObject* target, std::uint32_t evdevCode, std::uint64_t timestampMs) {
    PressKey(target, evdevCode, timestampMs);
    ReleaseKey(target, evdevCode, timestampMs + 50);
}

} // namespace gm::test
