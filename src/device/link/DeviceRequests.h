#pragma once

#include "device/hid/HidAccess.h"
#include "device/link/DeviceDiscovery.h"
#include "device/link/GroupImages.h"
#include "device/link/MacroSlots.h"
#include "device/link/StatusAnswer.h"
#include "macro/MacroEvents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gm::device {

// The groups of settings a pass may send, each with its own commands.
struct ChangeMarks {
    bool buttons = false;
    bool sensorGroup = false; // DPI levels and colours, rate, lift-off, debounce, lighting
    bool power = false;
    bool motionWakeup = false;

    bool Any() const { return buttons || sensorGroup || power || motionWakeup; }
    ChangeMarks& operator|=(const ChangeMarks& other) {
        buttons = buttons || other.buttons;
        sensorGroup = sensorGroup || other.sensorGroup;
        power = power || other.power;
        motionWakeup = motionWakeup || other.motionWakeup;
        return *this;
    }
    bool operator==(const ChangeMarks&) const = default;

    static ChangeMarks All() { return {true, true, true, true}; }
};

// One macro button's upload: the slot it was given and the image the mouse
// should hold there.
struct MacroUpload {
    std::uint8_t slot = 0;
    MacroImage image{};
};

// What a pass must send, taken from the model on the window's thread when
// the pass is requested; the device thread never reads the model.
struct PassSnapshot {
    GroupImages images;
    // One entry per macro button, in button order (a macro used by two
    // buttons appears twice, as the mouse expects the pause after each).
    std::vector<MacroUpload> macros;
    ChangeMarks marks;
    // The pass shows no progress notice, whatever it delivers.
    bool quiet = false;
};

// Per product, as the last enumeration left it.
struct ProductConnection {
    bool present = false;
    std::string featurePath;
    int featureIndex = 0;
    std::string inputPath;
    int inputIndex = 0;
    bool featureHandleOpen = false;
    bool readerRunning = false;
};

// What the window may know of the connection, copied from the device
// thread after every enumeration.
struct ConnectionState {
    bool deviceConnected = false;
    // A node of the mouse exists but this user may not open it.
    bool permissionDenied = false;
    // A node of the mouse was refused before udev had finished with it.
    bool udevPending = false;
    // Why no command can be sent, in one line for people; empty when one can.
    std::string failure;
    ProductConnection primary;
    ProductConnection secondary;
    std::vector<ProbedInterface> probe;

    const ProductConnection& Product(Product which) const {
        return which == Product::Primary ? primary : secondary;
    }
    bool CommandHandleOpen() const {
        return primary.featureHandleOpen || secondary.featureHandleOpen;
    }
    // The node commands go to (the primary product's first), empty when none is open.
    std::string CommandPath() const {
        if (primary.featureHandleOpen) {
            return primary.featurePath;
        }
        return secondary.featureHandleOpen ? secondary.featurePath : std::string();
    }
};

// Why an enumeration ran.
enum class EnumerationCause {
    Requested,   // start-up, or the window asked
    ReaderEnded, // the poll found a present product without its reader
    Arrival,     // an interface appeared
    Removal,     // an interface went away
};

struct EnumerationResult {
    EnumerationCause cause = EnumerationCause::Requested;
    ConnectionState connection;
};

// The raw outcome of one status query; the window applies it to the model.
struct StatusReply {
    bool noMouse = false;               // no feature handle was open
    std::optional<StatusAnswer> answer; // a decodable answer with data
    std::string failure;                // why the exchange failed, when it did
};

struct PassResult {
    bool noMouse = false;  // no feature handle: nothing was tried
    ChangeMarks delivered; // groups whose every differing report the mouse took
    ChangeMarks refused;   // groups that stay marked for the next pass
    bool somethingSent = false;
    bool quiet = false;                      // the snapshot's quiet flag
    std::vector<hid::FeatureReport> reports; // delivered, in order
    std::string failure;                     // the reason of the first refused report
    bool deviceGone = false;                 // the mouse went away during the pass
    bool timedOut = false;                   // a report timed out, which ended the pass
};

struct ResetResult {
    bool noMouse = false;
    bool delivered = false;
    std::string failure;
};

} // namespace gm::device
