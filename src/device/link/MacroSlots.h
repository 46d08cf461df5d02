#pragma once

#include "device/hid/HidAccess.h"
#include "macro/MacroEvents.h"
#include "macro/MacroLibraryTree.h"
#include "settings/SettingsModel.h"

#include <cstdint>
#include <string>

namespace gm::device {

inline constexpr std::uint8_t kMacroFunctionByte = 0x90;
inline constexpr int kMacroSlotCount = 16;

// Numbers the distinct library macros used by the profile's buttons 1, 2,
// 3 ... in the order of the first button that uses each, and writes the slot
// into each macro button's function code (loop settings from the library
// macro). A button whose macro is gone from the library loses its function
// (code 00 00 00, name `unassignedName`). When `refreshCopies` is set, each
// button's own macro copy is refreshed from the library first.
void AssignMacroSlots(ProfileRecord& profile, const MacroLibraryTree& library, bool refreshCopies,
                      const std::u16string& unassignedName);

// Packets needed for an image: 25 event bytes each, at least one.
int MacroPacketCount(const MacroImage& image);

// Macro data packet `index` of `count` for the image (the image's slot in
// byte 7). Image bytes beyond its end are sent as 0.
hid::FeatureReport BuildMacroPacket(const MacroImage& image, int index, int count,
                                    std::uint8_t sequence);

} // namespace gm::device
