#pragma once

#include "device/hid/HidAccess.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gm::hid {

// The mouse can be reached through its cable (primary product) or its
// wireless receiver (secondary product); both lead to the same stored settings.
enum class EmulatedProduct { Primary, Secondary };

// Where one product's two interfaces sit in the enumeration while everything
// is plugged in.
struct EmulatedProductLayout {
    int inputIndex = 0;
    int featureIndex = 0;
};

struct EmulatedMouseOptions {
    bool primaryPresent = true;
    bool secondaryPresent = false;
    EmulatedProductLayout primary{1, 2};
    EmulatedProductLayout secondary{4, 5};
    // The enumeration holds at least this many positions; every position not
    // taken by a mouse interface holds an unrelated device (keyboards, other
    // mice, a headset), so the link has to tell them apart.
    int interfaceCount = 7;
    std::uint8_t sensorCode = 149;
    std::uint8_t batteryLevel = 80;
    std::uint8_t chargeState = 0; // 0 not charging, 1 charging, 2 full
    bool presenceFlag = true;
    // The mouse's nodes exist but may not be opened by this user.
    bool permissionDenied = false;
    // The mouse refuses (stalls) the factory reset command, or every setting
    // and macro report, as a mouse in a state it cannot leave would.
    bool refuseReset = false;
    bool refuseSettings = false;
};

// What the host has uploaded into one macro memory, reassembled from the
// macro data packets.
struct EmulatedMacroSlot {
    bool written = false;  // at least one packet arrived for this slot
    bool complete = false; // the last packet of an upload arrived
    int packetsReceived = 0;
    std::uint8_t packetCount = 0;         // the count nibble the upload announced
    std::vector<std::uint8_t> eventBytes; // three bytes per event

    int EventCount() const { return static_cast<int>(eventBytes.size() / 3); }
    // The 512-byte image the host builds for this slot: 09 90, slot, event
    // count, the events, zeros.
    std::array<std::uint8_t, 512> Image(int slotNumber) const;
};

inline constexpr int kMacroSlotCount = 16;
inline constexpr std::size_t kLightingImageSize = 25;

// Everything the mouse holds, as it stores it.
struct EmulatedMouseState {
    // Three function bytes per device button 0..4.
    std::array<std::array<std::uint8_t, 3>, 5> buttons{};
    // The DPI image as received: [0] enabled count + ((current level + 1) << 4),
    // [1] enabled mask, then the low and high byte of each level's step code.
    std::array<std::uint8_t, 18> dpiImage{};
    // Red, green, blue of each level's indicator.
    std::array<std::array<std::uint8_t, 3>, 8> dpiColours{};
    std::uint8_t reportInterval = 1; // milliseconds: 8, 4, 2 or 1
    std::uint8_t liftOff = 2;
    std::uint8_t debounce = 12;
    // [0] is the length, then that many bytes; the rest is 0.
    std::array<std::uint8_t, kLightingImageSize> lighting{};
    std::uint8_t powerDownTime = 6;
    std::uint8_t movingLighting = 1;
    std::uint8_t motionWakeup = 1;
    std::array<EmulatedMacroSlot, kMacroSlotCount> macroSlots{};

    std::uint8_t sensorCode = 149;
    std::uint8_t batteryLevel = 80;
    std::uint8_t chargeState = 0;
    bool presenceFlag = true;

    std::uint8_t EnabledMask() const { return dpiImage[1]; }
    std::uint8_t EnabledLevelCount() const { return dpiImage[0] & 0x0F; }
    // Counted from 0 among the enabled levels.
    int CurrentLevel() const { return (dpiImage[0] >> 4) - 1; }
    std::uint16_t DpiCode(int level) const;
};

// One report as it crossed the emulated wire.
struct EmulatedReport {
    enum class Kind {
        FeatureSent, // host to mouse, SetFeature (accepted or not)
        FeatureRead, // mouse to host, the answer of GetFeature
        InputReport, // mouse to host on an input interface
    };
    Kind kind;
    EmulatedProduct product;
    bool delivered = true; // false when a write fault dropped it
    std::vector<std::uint8_t> bytes;
};

enum class StatusFault {
    EmptyAnswer, // byte 6 = 0: the mouse has nothing to say yet
    Garbage,     // bytes 2 and 3 are not the echo of the request
    MissingTag,  // a well-formed answer without the four tag bytes
};

// An in-process mouse that speaks the device side of the protocol. All
// members are thread-safe: readers may block in ReadInput on their own
// threads while another thread sends features and presses buttons.
class EmulatedMouse {
public:
    explicit EmulatedMouse(const EmulatedMouseOptions& options = {});
    ~EmulatedMouse();
    EmulatedMouse(const EmulatedMouse&) = delete;
    EmulatedMouse& operator=(const EmulatedMouse&) = delete;

    // A backend over this mouse; it stays valid after the mouse object is
    // destroyed (the mouse then looks unplugged).
    std::unique_ptr<HidBackend> MakeBackend();

    // A copy of everything the mouse holds.
    EmulatedMouseState State() const;
    // Feature reports the mouse took (SetFeature calls that were delivered).
    int ReportsReceived() const;
    std::vector<EmulatedReport> ReportLog() const;
    // The delivered feature reports only, in order.
    std::vector<FeatureReport> FeatureReportsReceived() const;
    void ClearReportLog();

    // The status values the mouse reports.
    void SetSensorCode(std::uint8_t code);
    void SetBattery(std::uint8_t level, std::uint8_t chargeState);
    void SetPresenceFlag(bool present);

    // The buttons on the mouse: change the stored level or rate and send
    // input report 5 through the input interface of the given product (by
    // default the primary one when it is plugged, else the secondary one).
    void PressDpiButton(std::optional<EmulatedProduct> via = std::nullopt);
    void PressReportRateButton(std::optional<EmulatedProduct> via = std::nullopt);
    // Sends any input report (unrelated or malformed reports included).
    void SendInputReport(EmulatedProduct via, std::vector<std::uint8_t> report);

    // Hot-plug: the product's two nodes vanish (open handles fail; reads
    // return Gone once the reports queued before are taken) or come back;
    // each node signals a change. Member indexes are positions among the
    // nodes present, so the nodes after a vanished one move up, as on a real
    // bus; paths never change.
    void Unplug(EmulatedProduct product);
    void Plug(EmulatedProduct product);
    bool IsPlugged(EmulatedProduct product) const;
    // The same for the unrelated device at an enumeration position.
    void UnplugUnrelated(int position);
    void PlugUnrelated(int position);

    // Faults, each consumed by the next matching operation. A failed call
    // gives the errno as its reason (ETIMEDOUT for a mouse that does not
    // answer, ENODEV for one going away...), classified as the system's would be.
    void QueueStatusFault(StatusFault fault);
    void FailFeatureWrites(int count, int errnoValue = EIO);
    void FailFeatureReads(int count, int errnoValue = EIO);
    // The next read on every input handle open on the product's input
    // interface fails (a blocked one at once), as a read error would.
    void FailInputRead(EmulatedProduct product, int errnoValue = EIO);
    // Opening the mouse's nodes fails with EACCES; open handles keep working.
    void SetPermissionDenied(bool denied);

    // The path of a product's interface, as enumeration shows it.
    std::string InputPath(EmulatedProduct product) const;
    std::string FeaturePath(EmulatedProduct product) const;

    struct Core; // shared with the backends and the open handles

private:
    std::shared_ptr<Core> m_core;
};

// The settings a freshly reset mouse holds.
EmulatedMouseState FactoryMouseState();

} // namespace gm::hid
