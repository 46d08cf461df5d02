#include "app/ConnectionNotice.h"

#include "base/TextIds.h"
#include "settings/Language.h"

#include <QString>

namespace gm {

namespace {

std::u16string Utf16(const char* utf8) {
    return QString::fromUtf8(utf8).toStdU16String();
}

std::u16string Utf16(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU16String();
}

} // namespace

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
    if (!connection.failure.empty() && connection.failure != "no mouse found") {
        return Utf16("The mouse cannot be opened: ") + Utf16(connection.failure) + u'.';
    }
    std::u16string text = Text(textid::NoMouse);
    if (!text.empty()) {
        text += u' ';
    }
    text += Utf16("To try the program without it: gaming-mouse --simulate");
    return text;
}

std::u16string InactiveWindowText(const device::ConnectionState& connection, bool presenceFlag) {
    return ConnectionNoticeText(connection, presenceFlag).value_or(Text(textid::ReceiverOnly));
}

} // namespace gm
