/*
 * Picks one text for the state of the connection by testing from best to worst: an open primary
 * handle, an open secondary one, then the reasons why neither is open. The first match wins, so a
 * refused permission hides a pending setup or another failure.
 */
#include "app/ConnectionNotice.h"

#include "app/WindowText.h"
#include "base/TextIds.h"
#include "settings/Language.h"

namespace gm {

std::optional<std::u16string> ConnectionNoticeText(const device::ConnectionState& connection,
                                                   bool presenceFlag) {
    if (connection.primary.featureHandleOpen) {
        return std::nullopt;
    }
    if (connection.secondary.featureHandleOpen) {
        if (presenceFlag) {
            return std::nullopt;
        }
        return Text(textid::ReceiverOnly);
    }
    // The notice is small: one short reason, one thing to do.
    if (connection.permissionDenied) {
        return Utf16("The mouse is connected but may not be opened: install the udev rule "
                     "(README, \"Device access\"), then plug the mouse in again.");
    }
    if (connection.udevPending && !connection.deviceConnected) {
        return Utf16("The mouse was plugged in a moment ago and is still being set up; it is "
                     "opened as soon as it is ready.");
    }
    // The comparison is literal: if the wording set elsewhere changes, that text would be shown as
    // a failure.
    if (!connection.failure.empty() && connection.failure != "no mouse found") {
        return Utf16("The mouse cannot be opened: ") + Utf16(connection.failure) + u'.';
    }
    // An empty language text leaves the hint alone, without a leading space.
    std::u16string text = Text(textid::NoMouse);
    if (!text.empty()) {
        text += u' ';
    }
    text += Utf16("To try the program without it: gaming-mouse --simulate");
    return text;
}

std::u16string InactiveWindowText(const device::ConnectionState& connection, bool presenceFlag) {
    // The fallback covers the cases where the notice has nothing to report.
    return ConnectionNoticeText(connection, presenceFlag).value_or(Text(textid::ReceiverOnly));
}

} // namespace gm
