/*
 * Gives the macros used by a profile's buttons their slots and cuts a macro image into packets of
 * up to 25 image bytes. MacroPacketCount tells how many packets an image needs; BuildMacroPacket
 * builds one of them from that count and an index starting at 0.
 */
#include "device/link/MacroSlots.h"

#include "device/link/CommandFrame.h"
#include "device/link/DeviceProtocol.h"

#include <utility>
#include <vector>

namespace gm::device {

void AssignMacroSlots(ProfileRecord& profile, const MacroLibraryTree& library, bool refreshCopies,
                      const std::u16string& unassignedName) {
    // At most five buttons, so at most five distinct macros: a short list
    // stands in for a slot number per library position.
    std::vector<std::pair<MacroItemLocation, unsigned>> slotOfLocation;
    // Slots start at 1 so that 0 can mean "not found" below. Buttons using macros A, B, A get
    // slots 1, 2, 1.
    unsigned nextSlot = 1;
    for (ButtonAssignment& button : profile.Buttons) {
        if (button.KeyValue[0] != kMacroFunctionByte) {
            continue;
        }
        const MacroItemLocation location = library.FindMacroByKeyIndex(button.MacroKeyIndex);
        const MacroItem* item = library.ItemAt(location);
        // A button whose macro is no longer in the library is cleared and uses up no slot.
        if (item == nullptr || !item->HoldsMacro()) {
            button.KeyName = unassignedName;
            button.KeyValue = {0, 0, 0};
            continue;
        }
        unsigned slot = 0;
        for (const auto& [known, knownSlot] : slotOfLocation) {
            if (known == location) {
                slot = knownSlot;
            }
        }
        if (slot == 0) {
            slot = nextSlot++;
            slotOfLocation.emplace_back(location, slot);
        }
        if (refreshCopies) {
            button.ButtonMacro.CopyMacroFrom(*item->macro);
        }
        button.KeyValue = MacroButtonCode(slot, *item->macro);
    }
}

int MacroPacketCount(const MacroImage& image) {
    const int eventBytes = 3 * image[3];
    // Rounds up: 9 events are 27 bytes and take 2 packets. An image without events still takes
    // one.
    return eventBytes == 0 ? 1 : (eventBytes + 24) / 25;
}

hid::FeatureReport BuildMacroPacket(const MacroImage& image, int index, int count,
                                    std::uint8_t sequence) {
    // The length also counts payload[0]. For those 27 bytes, packet 0 has length 26 and packet 1,
    // with 2 bytes left, has 3; its packet byte is 0x12, index before count.
    const int remaining = 3 * image[3] - 25 * index;
    const auto lengthByte = static_cast<std::uint8_t>(remaining > 25 ? 26 : remaining + 1);
    const auto packetByte = static_cast<std::uint8_t>(((index << 4) + (count & 0x0F)) & 0xFF);
    std::array<std::uint8_t, 26> payload{};
    payload[0] = image[2];
    for (std::size_t i = 0; i < 25; ++i) {
        const std::size_t at = 4 + 25 * static_cast<std::size_t>(index) + i;
        payload[1 + i] = at < image.size() ? image[at] : 0;
    }
    return BuildCommandFrame(command::kMacroData, sequence, packetByte, lengthByte, payload);
}

} // namespace gm::device
