#pragma once

// The inside of the emulated mouse, shared by its files: the nodes it shows
// in the enumeration, the queues of its open handles, and the core they all
// reach under one lock. Nothing outside the emulated mouse includes this.

#include "device/hid/EmulatedMouse.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace gm::hid {

namespace emulated {

inline constexpr std::uint8_t kStatusRequest = 0x20;
inline constexpr std::uint8_t kMacroData = 0x0E;
inline constexpr std::uint8_t kFactoryReset = 0x0F;

enum class NodeRole { Unrelated, Input, Feature };

struct Node {
    int position = 0;
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t inputLength = 0;
    std::uint16_t featureLength = 0;
    NodeRole role = NodeRole::Unrelated;
    EmulatedProduct product = EmulatedProduct::Primary;
    bool plugged = false;
    // Bumped at every plug, so a handle opened before an unplug stays dead.
    unsigned generation = 0;
};

struct InputQueue {
    std::size_t node = 0;
    unsigned generation = 0;
    std::deque<std::vector<std::uint8_t>> pending;
    bool woken = false;
    bool failNext = false;
    int failErrno = 0;
};

struct ChangeChannel {
    int fd = -1;
    std::deque<HidChange> pending;
};

// An injected fault as the system would report it: an errno it cannot
// classify (or none) is still a failure.
inline HidError Fault(int errnoValue, const char* operation) {
    const HidErrorKind kind = HidErrorKindOfErrno(errnoValue);
    return {kind == HidErrorKind::None ? HidErrorKind::Other : kind, errnoValue, operation};
}

inline FeatureReport EmptyFrame() {
    FeatureReport frame{};
    frame[0] = kCommandReportId;
    frame[1] = 0x01;
    return frame;
}

// A backend over the core; it keeps the core alive after the mouse object
// has gone.
std::unique_ptr<HidBackend> MakeEmulatedBackend(std::shared_ptr<EmulatedMouse::Core> core);

} // namespace emulated

// Everything the emulated mouse is, behind one lock: its nodes, what it
// stores, the reports that crossed the wire and the faults waiting to be
// injected. The mouse object, its backends and their open handles share it;
// every member is used with `mutex` held.
struct EmulatedMouse::Core {
    mutable std::mutex mutex;
    std::condition_variable inputArrived;

    std::vector<emulated::Node> nodes;
    std::array<std::size_t, 2> inputNode{};
    std::array<std::size_t, 2> featureNode{};

    EmulatedMouseState state;
    FeatureReport answer = emulated::EmptyFrame();
    int received = 0;
    std::vector<EmulatedReport> log;

    std::deque<StatusFault> statusFaults;
    int writeFailures = 0;
    int writeErrno = EIO;
    int readFailures = 0;
    int readErrno = EIO;
    bool permissionDenied = false;
    bool refuseReset = false;
    bool refuseSettings = false;

    bool Refuses(std::uint8_t command) const {
        if (command == emulated::kFactoryReset) {
            return refuseReset;
        }
        return refuseSettings && command != emulated::kStatusRequest;
    }

    std::vector<std::weak_ptr<emulated::InputQueue>> queues;
    std::vector<std::weak_ptr<emulated::ChangeChannel>> channels;

    // Macro reassembly: whether the last packet for a slot was a full one,
    // so that a packet numbered 0 may continue a long upload whose numbering
    // wrapped past 15.
    std::array<bool, kMacroSlotCount> lastPacketFull{};

    static std::size_t Index(EmulatedProduct p) { return p == EmulatedProduct::Primary ? 0 : 1; }

    bool IsMouseNode(const emulated::Node& n) const {
        return n.role != emulated::NodeRole::Unrelated;
    }

    // Hot-plug: tells every backend's change channel, and wakes the readers
    // of a node that went away.
    void Signal(HidChangeKind kind, const std::string& path);
    void SetPlugged(std::size_t nodeIndex, bool plugged);

    bool Alive(std::size_t node, unsigned generation) const {
        return nodes[node].plugged && nodes[node].generation == generation;
    }

    // Queues an input report for every handle open on the product's input
    // interface, and logs it.
    void DeliverInput(EmulatedProduct via, std::vector<std::uint8_t> report);

    EmulatedProduct DefaultVia() const {
        return nodes[inputNode[0]].plugged ? EmulatedProduct::Primary : EmulatedProduct::Secondary;
    }

    // Input report 5 as the mouse sends it after one of its buttons.
    std::vector<std::uint8_t> EventReport(int levelFromOne) const;

    // The command side: a delivered command frame changes what the mouse
    // stores and sets the answer the next read of a feature report gets.
    void TakeCommand(const FeatureReport& r);
    FeatureReport StatusAnswer(std::uint8_t sequence);
    void StoreMacroPacket(const FeatureReport& r);
    void FactoryReset();
};

} // namespace gm::hid
