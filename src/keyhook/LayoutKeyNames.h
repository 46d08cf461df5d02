#pragma once

#include <string>

class QKeyEvent;

namespace gm {

// The name the active keyboard layout gives the key of a key event, as the
// window system's keyboard map (XKB on X11 and Wayland) turned it into a Qt
// key and text: a letter names its key whatever modifiers are held; another
// character only when neither Shift nor AltGr chose it. Empty when the event
// says nothing about the key's own character (a dead key, a function key).
std::u16string LayoutNameFromKeyEvent(const QKeyEvent& event);

// Tells the key tables the name of the event's key in the active layout, for
// a letter or symbol key (KeyNameFollowsLayout); answers whether it did.
bool LearnLayoutKeyName(const QKeyEvent& event);

// Reads the names of every letter and symbol key from the active layout of
// the X server's keyboard map, so keys show their layout's names before they
// are pressed; answers how many it named (0 off X11: elsewhere the names come
// from the keys as they are pressed).
int ReadLayoutKeyNamesFromWindowSystem();

} // namespace gm
