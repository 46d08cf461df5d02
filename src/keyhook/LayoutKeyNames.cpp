/*
 * Finds the names the active keyboard layout gives to letter and symbol keys and hands them to the
 * key tables. Names arrive in two ways: in one pass over the X server's keymap, read through
 * xkbcommon, and singly from key presses as they come in. Both ways turn a key into a virtual key
 * by its evdev position and skip the keys that KeyNameFollowsLayout turns down. The pass also
 * stores empty names, whereas a key press that yields no name leaves the tables alone.
 */
#include "keyhook/LayoutKeyNames.h"

#include "assign/KeyTables.h"
#include "keys/EvdevKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <memory>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace gm {

std::u16string LayoutNameFromKeyEvent(const QKeyEvent& event) {
    const int key = event.key();
    // Qt numbers the keys that stand for a character by that character.
    if (key <= 0x20 || key >= Qt::Key_Escape) {
        // Qt::Key_Escape is 0x01000000, above the last Unicode code point 0x10FFFF, so function
        // keys, modifiers and dead keys end here, and so does Space at 0x20.
        return {};
    }
    const char32_t code = static_cast<char32_t>(key);
    const QString character = QString::fromUcs4(&code, 1);
    if (character.isEmpty() || !character.front().isPrint()) {
        return {};
    }
    if (character.front().isLetter()) {
        // One character each way: "ß" stays itself rather than becoming "SS".
        if (character.size() == 1) {
            return QString(character.front().toUpper()).toStdU16String();
        }
        return character.toUpper().toStdU16String();
    }
    // With Shift held, a US layout reports the 1 key as "!", and accepting that would rename the
    // key after its shifted symbol.
    if (event.modifiers() & (Qt::ShiftModifier | Qt::GroupSwitchModifier)) {
        return {};
    }
    return character.toStdU16String();
}

namespace {

// The name of a key from the symbol it gives without modifiers, as an event
// would give it.
std::u16string NameOfSymbol(xkb_keysym_t symbol) {
    const std::uint32_t code = xkb_keysym_to_utf32(symbol);
    if (code <= 0x20 || code == 0x7F) {
        return {}; // a dead key, or no character at all
    }
    const char32_t character = code;
    const QString text = QString::fromUcs4(&character, 1);
    if (text.isEmpty() || !text.front().isPrint()) {
        return {};
    }
    // Uppercase as in LayoutNameFromKeyEvent, so the symbol "a" gives "A" whichever of the two
    // ways named the key last.
    if (text.size() == 1 && text.front().isLetter()) {
        return QString(text.front().toUpper()).toStdU16String();
    }
    return text.toStdU16String();
}

} // namespace

int ReadLayoutKeyNamesFromWindowSystem() {
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    // The extension has to be set up on a connection before the other xkb_x11 calls use it. The
    // connection is borrowed from Qt and must not be closed here.
    if (connection == nullptr ||
        xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0) {
        return 0;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) {
        return 0;
    }
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    if (!context) {
        return 0;
    }
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                       XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    if (!keymap) {
        return 0;
    }
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(
        xkb_x11_state_new_from_device(keymap.get(), connection, device), &xkb_state_unref);
    if (!state) {
        return 0;
    }
    // The layout the user types with now; level 0 is the key without Shift.
    const xkb_layout_index_t layout =
        xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    int named = 0;
    for (std::uint32_t evdev = 1; evdev < 256; ++evdev) {
        const std::uint8_t virtualKey = VirtualKeyFromEvdev(evdev);
        if (virtualKey == 0 || !KeyNameFollowsLayout(virtualKey)) {
            continue;
        }
        const xkb_keysym_t* symbols = nullptr;
        // For example, evdev 16 is the Q position, virtual key 0x51, looked up as keycode 24; a
        // French layout gives "a" there, so the key is named "A".
        const int count = xkb_keymap_key_get_syms_by_level(
            keymap.get(), evdev + kNativeScanCodeOffset, layout, 0, &symbols);
        // A level can hold several symbols, and the first one names the key. The array belongs to
        // the keymap, so it is not freed.
        std::u16string name = count >= 1 ? NameOfSymbol(symbols[0]) : std::u16string();
        // A key the layout leaves empty or dead keeps its fixed name.
        SetLayoutKeyName(virtualKey, name);
        named += name.empty() ? 0 : 1;
    }
    return named;
#else
    return 0;
#endif
}

// A release, a key with a fixed name or an event without a usable character returns false before
// the tables are touched, so a name learned earlier survives Shift+1 on that key.
bool LearnLayoutKeyName(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    const std::uint8_t virtualKey = VirtualKeyFromNativeScanCode(event.nativeScanCode());
    if (virtualKey == 0 || !KeyNameFollowsLayout(virtualKey)) {
        return false;
    }
    std::u16string name = LayoutNameFromKeyEvent(event);
    if (name.empty()) {
        return false;
    }
    SetLayoutKeyName(virtualKey, std::move(name));
    return true;
}

} // namespace gm
