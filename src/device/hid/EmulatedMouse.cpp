#include "device/hid/EmulatedMouse.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace gm::hid {

namespace {

constexpr std::uint8_t kStatusRequest = 0x20;
constexpr std::uint8_t kMacroData = 0x0E;
constexpr std::uint8_t kFactoryReset = 0x0F;
constexpr std::size_t kPacketEventBytes = 25;
constexpr std::size_t kMacroImageSize = 512;
// The event area of a slot: the 512-byte image less its four header bytes.
constexpr std::size_t kMacroEventCapacity = kMacroImageSize - 4;

enum class NodeRole { Unrelated, Input, Feature };

struct UnrelatedKind {
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::uint16_t inputLength;
    std::uint16_t featureLength;
};

// Devices a desk usually has besides the mouse. Two of them look like the
// mouse in one respect each (33-byte reports from another vendor; the mouse's
// vendor with another product), so discovery has to check both ids.
constexpr std::array<UnrelatedKind, 4> kUnrelatedKinds{{
    {0x1209, 0x0001, 9, 2},   // keyboard
    {0x1209, 0x0002, 33, 33}, // headset with a vendor page
    {kMouseVendorId, 0x5B30, 33, 33},
    {0x1209, 0x0003, 5, 0}, // plain mouse
}};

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
HidError Fault(int errnoValue, const char* operation) {
    const HidErrorKind kind = HidErrorKindOfErrno(errnoValue);
    return {kind == HidErrorKind::None ? HidErrorKind::Other : kind, errnoValue, operation};
}

FeatureReport emptyFrame() {
    FeatureReport frame{};
    frame[0] = kCommandReportId;
    frame[1] = 0x01;
    return frame;
}

} // namespace

std::array<std::uint8_t, 512> EmulatedMacroSlot::image(int slotNumber) const {
    std::array<std::uint8_t, 512> out{};
    out[0] = 0x09;
    out[1] = 0x90;
    out[2] = static_cast<std::uint8_t>(slotNumber);
    out[3] = static_cast<std::uint8_t>(eventCount());
    const std::size_t n = std::min(eventBytes.size(), kMacroEventCapacity);
    std::copy_n(eventBytes.begin(), n, out.begin() + 4);
    return out;
}

std::uint16_t EmulatedMouseState::dpiCode(int level) const {
    if (level < 0 || level > 7)
        return 0;
    return static_cast<std::uint16_t>(dpiImage[2 + 2 * level] | (dpiImage[3 + 2 * level] << 8));
}

EmulatedMouseState FactoryMouseState() {
    EmulatedMouseState s;
    s.buttons = {{{0x10, 0x01, 0x00},
                  {0x10, 0x02, 0x00},
                  {0x10, 0x04, 0x00},
                  {0x10, 0x08, 0x00},
                  {0x10, 0x10, 0x00}}};
    const std::array<std::uint16_t, 8> codes{15, 31, 47, 63, 127, 255, 319, 379};
    s.dpiImage[0] = 0x08 | (3 << 4); // eight levels, the third active
    s.dpiImage[1] = 0xFF;
    for (int i = 0; i < 8; ++i) {
        s.dpiImage[2 + 2 * i] = static_cast<std::uint8_t>(codes[i] & 0xFF);
        s.dpiImage[3 + 2 * i] = static_cast<std::uint8_t>(codes[i] >> 8);
    }
    s.dpiColours = {{{0xFF, 0x00, 0x00},
                     {0x00, 0xFF, 0x00},
                     {0x7E, 0xD2, 0xFF},
                     {0xFF, 0xFF, 0x00},
                     {0xF1, 0x9E, 0xC2},
                     {0xFF, 0xFF, 0xFF},
                     {0xFF, 0x00, 0xFF},
                     {0xFF, 0x7F, 0x27}}};
    s.reportInterval = 1;
    s.liftOff = 2;
    s.debounce = 12;
    s.lighting = {};
    s.lighting[0] = 3; // breathing in one direction
    s.lighting[1] = 1;
    s.lighting[2] = 0x22;
    s.lighting[3] = 1;
    s.powerDownTime = 6;
    s.movingLighting = 1;
    s.motionWakeup = 1;
    return s;
}

struct EmulatedMouse::Core {
    mutable std::mutex mutex;
    std::condition_variable inputArrived;

    std::vector<Node> nodes;
    std::array<std::size_t, 2> inputNode{};
    std::array<std::size_t, 2> featureNode{};

    EmulatedMouseState state;
    FeatureReport answer = emptyFrame();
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

    bool refuses(std::uint8_t command) const {
        if (command == kFactoryReset)
            return refuseReset;
        return refuseSettings && command != kStatusRequest;
    }

    std::vector<std::weak_ptr<InputQueue>> queues;
    std::vector<std::weak_ptr<ChangeChannel>> channels;

    // Macro reassembly: whether the last packet for a slot was a full one,
    // so that a packet numbered 0 may continue a long upload whose numbering
    // wrapped past 15.
    std::array<bool, kMacroSlotCount> lastPacketFull{};

    static std::size_t index(EmulatedProduct p) { return p == EmulatedProduct::Primary ? 0 : 1; }

    bool isMouseNode(const Node& n) const { return n.role != NodeRole::Unrelated; }

    void signal(HidChangeKind kind, const std::string& path) {
        for (auto it = channels.begin(); it != channels.end();) {
            if (auto ch = it->lock()) {
                ch->pending.push_back({kind, path});
                const std::uint64_t one = 1;
                [[maybe_unused]] auto w = ::write(ch->fd, &one, sizeof one);
                ++it;
            } else {
                it = channels.erase(it);
            }
        }
    }

    void setPlugged(std::size_t nodeIndex, bool plugged) {
        Node& n = nodes[nodeIndex];
        if (n.plugged == plugged)
            return;
        n.plugged = plugged;
        if (plugged)
            ++n.generation;
        signal(plugged ? HidChangeKind::Arrival : HidChangeKind::Removal, n.path);
        inputArrived.notify_all();
    }

    bool alive(std::size_t node, unsigned generation) const {
        return nodes[node].plugged && nodes[node].generation == generation;
    }

    void deliverInput(EmulatedProduct via, std::vector<std::uint8_t> report) {
        const Node& n = nodes[inputNode[index(via)]];
        EmulatedReport entry{EmulatedReport::Kind::InputReport, via, n.plugged, report};
        log.push_back(std::move(entry));
        if (!n.plugged)
            return;
        for (auto it = queues.begin(); it != queues.end();) {
            if (auto q = it->lock()) {
                if (q->node == inputNode[index(via)] && alive(q->node, q->generation))
                    q->pending.push_back(report);
                ++it;
            } else {
                it = queues.erase(it);
            }
        }
        inputArrived.notify_all();
    }

    EmulatedProduct defaultVia() const {
        return nodes[inputNode[0]].plugged ? EmulatedProduct::Primary : EmulatedProduct::Secondary;
    }

    std::vector<std::uint8_t> eventReport(int levelFromOne) const {
        std::vector<std::uint8_t> r(kFeatureReportSize, 0);
        r[0] = kInputReportId;
        r[1] = 0x06;
        r[3] = state.reportInterval;
        r[4] = static_cast<std::uint8_t>(levelFromOne);
        return r;
    }

    FeatureReport statusAnswer(std::uint8_t sequence) {
        FeatureReport a = emptyFrame();
        a[2] = kStatusRequest;
        a[4] = sequence;
        std::optional<StatusFault> fault;
        if (!statusFaults.empty()) {
            fault = statusFaults.front();
            statusFaults.pop_front();
        }
        if (fault == StatusFault::EmptyAnswer)
            return a;
        if (fault == StatusFault::Garbage) {
            for (std::size_t i = 1; i < a.size(); ++i)
                a[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
            a[2] = 0x5A;
            a[3] = 0x3C;
            a[6] = 0x1B;
            return a;
        }
        a[6] = 0x0F; // bytes 7 to 21 carry data
        if (fault != StatusFault::MissingTag) {
            a[8] = 'M';
            a[9] = '2';
            a[10] = '6';
            a[11] = '5';
        }
        a[15] = state.sensorCode;
        a[18] = state.batteryLevel;
        a[19] = state.chargeState;
        a[21] = state.presenceFlag ? 1 : 0;
        return a;
    }

    void storeMacroPacket(const FeatureReport& r) {
        const std::uint8_t slot = r[7];
        if (slot >= kMacroSlotCount)
            return;
        EmulatedMacroSlot& m = state.macroSlots[slot];
        const int packetIndex = r[5] >> 4;
        const std::uint8_t count = r[5] & 0x0F;
        const std::size_t length =
            r[6] == 0 ? 0 : std::min<std::size_t>(r[6] - 1u, kPacketEventBytes);

        const bool continues = m.written && lastPacketFull[slot] &&
                               packetIndex == (m.packetsReceived & 0x0F) && m.packetsReceived > 0;
        if (!continues) {
            // Only the first packet of an upload starts a slot afresh; a
            // stray packet from the middle of an upload is dropped.
            if (packetIndex != 0)
                return;
            m = EmulatedMacroSlot{};
            m.written = true;
            m.packetCount = count;
        }
        const std::size_t offset = kPacketEventBytes * static_cast<std::size_t>(m.packetsReceived);
        if (offset < kMacroEventCapacity) {
            const std::size_t n = std::min(length, kMacroEventCapacity - offset);
            if (m.eventBytes.size() < offset + n)
                m.eventBytes.resize(offset + n, 0);
            std::copy_n(r.begin() + 8, n,
                        m.eventBytes.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        ++m.packetsReceived;
        lastPacketFull[slot] = length == kPacketEventBytes;
        m.complete = length < kPacketEventBytes || (m.packetsReceived & 0x0F) == count;
    }

    void factoryReset() {
        EmulatedMouseState fresh = FactoryMouseState();
        fresh.sensorCode = state.sensorCode;
        fresh.batteryLevel = state.batteryLevel;
        fresh.chargeState = state.chargeState;
        fresh.presenceFlag = state.presenceFlag;
        state = fresh;
        lastPacketFull = {};
    }

    void takeCommand(const FeatureReport& r) {
        answer = emptyFrame();
        answer[2] = r[2];
        answer[4] = r[4];
        if (r[1] != 0x01 || r[3] != 0x00)
            return; // not a frame this mouse knows
        switch (r[2]) {
        case 0x04:
            if (r[7] < state.buttons.size())
                std::copy_n(r.begin() + 8, 3, state.buttons[r[7]].begin());
            break;
        case 0x05:
            std::copy_n(r.begin() + 7, state.dpiImage.size(), state.dpiImage.begin());
            break;
        case 0x06:
            for (std::size_t i = 0; i < state.dpiColours.size(); ++i)
                std::copy_n(r.begin() + 7 + 3 * static_cast<std::ptrdiff_t>(i), 3,
                            state.dpiColours[i].begin());
            break;
        case 0x07:
            state.reportInterval = r[7];
            break;
        case 0x08: {
            const std::size_t length = std::min<std::size_t>(r[6], kLightingImageSize - 1);
            state.lighting = {};
            state.lighting[0] = static_cast<std::uint8_t>(length);
            std::copy_n(r.begin() + 7, length, state.lighting.begin() + 1);
            break;
        }
        case 0x09:
            state.liftOff = r[7];
            break;
        case 0x0A:
            state.debounce = r[7];
            break;
        case 0x0B:
            state.powerDownTime = r[7];
            state.movingLighting = r[8];
            break;
        case 0x0C:
            state.motionWakeup = r[7];
            break;
        case kMacroData:
            storeMacroPacket(r);
            break;
        case kFactoryReset:
            if (r[7] == 0xFF)
                factoryReset();
            break;
        case kStatusRequest:
            answer = statusAnswer(r[4]);
            break;
        default:
            break;
        }
    }
};

namespace {

using Core = EmulatedMouse::Core;

class EmulatedDevice final : public HidDevice {
public:
    EmulatedDevice(std::shared_ptr<Core> core, std::size_t node, unsigned generation)
        : m_core(std::move(core)), m_node(node), m_generation(generation),
          m_queue(std::make_shared<InputQueue>()) {
        m_queue->node = node;
        m_queue->generation = generation;
        m_core->queues.push_back(m_queue); // the caller holds the lock
    }

    FeatureTransfer setFeature(const FeatureReport& report) override {
        std::lock_guard lock(m_core->mutex);
        m_lastError = {};
        const Node& n = m_core->nodes[m_node];
        if (!m_core->alive(m_node, m_generation))
            return fail(Fault(ENODEV, "write"));
        if (n.featureLength == 0)
            return fail(Fault(EIO, "write")); // refused by an interface without features
        if (n.role != NodeRole::Feature)
            return FeatureTransfer::Complete(); // another device took it
        bool delivered = report[0] == kCommandReportId;
        if (delivered && m_core->refuses(report[2])) {
            delivered = false;
            m_lastError = Fault(EPIPE, "write"); // the control transfer stalls
        } else if (m_core->writeFailures > 0) {
            --m_core->writeFailures;
            delivered = false;
            m_lastError = Fault(m_core->writeErrno, "write");
        } else if (!delivered) {
            m_lastError = Fault(EIO, "write"); // a report id the mouse does not have
        }
        m_core->log.push_back({EmulatedReport::Kind::FeatureSent, n.product, delivered,
                               std::vector<std::uint8_t>(report.begin(), report.end())});
        if (!delivered)
            return FeatureTransfer::Failed();
        ++m_core->received;
        m_core->takeCommand(report);
        return FeatureTransfer::Complete();
    }

    FeatureTransfer getFeature(FeatureReport& report) override {
        std::lock_guard lock(m_core->mutex);
        m_lastError = {};
        const Node& n = m_core->nodes[m_node];
        if (!m_core->alive(m_node, m_generation))
            return fail(Fault(ENODEV, "read"));
        if (n.featureLength == 0)
            return fail(Fault(EIO, "read"));
        if (n.role != NodeRole::Feature) {
            const std::uint8_t id = report[0];
            report.fill(0);
            report[0] = id;
            return FeatureTransfer::Complete();
        }
        if (report[0] != kCommandReportId)
            return fail(Fault(EIO, "read"));
        if (m_core->readFailures > 0) {
            --m_core->readFailures;
            return fail(Fault(m_core->readErrno, "read"));
        }
        report = m_core->answer;
        m_core->log.push_back({EmulatedReport::Kind::FeatureRead, n.product, true,
                               std::vector<std::uint8_t>(report.begin(), report.end())});
        return FeatureTransfer::Complete();
    }

    ReadResult readInput(std::vector<std::uint8_t>& report) override {
        std::unique_lock lock(m_core->mutex);
        m_core->inputArrived.wait(lock, [&] {
            return m_queue->woken || m_queue->failNext || !m_queue->pending.empty() ||
                   !m_core->alive(m_node, m_generation);
        });
        m_lastError = {};
        if (m_queue->woken) {
            m_queue->woken = false;
            return ReadResult::Woken;
        }
        if (m_queue->failNext) {
            m_queue->failNext = false;
            m_lastError = Fault(m_queue->failErrno, "read");
            return ReadResult::Gone;
        }
        // As hidraw does, reports queued before an unplug are still handed
        // out; the read fails once the queue is empty.
        if (m_queue->pending.empty()) {
            m_lastError = Fault(ENODEV, "read");
            return ReadResult::Gone;
        }
        report = std::move(m_queue->pending.front());
        m_queue->pending.pop_front();
        return ReadResult::Report;
    }

    void wake() override {
        std::lock_guard lock(m_core->mutex);
        m_queue->woken = true;
        m_core->inputArrived.notify_all();
    }

    HidError lastError() const override {
        std::lock_guard lock(m_core->mutex);
        return m_lastError;
    }

private:
    // The caller holds the lock.
    FeatureTransfer fail(HidError error) {
        m_lastError = std::move(error);
        return FeatureTransfer::Failed();
    }

    std::shared_ptr<Core> m_core;
    std::size_t m_node;
    unsigned m_generation;
    std::shared_ptr<InputQueue> m_queue;
    HidError m_lastError; // guarded by the core's mutex
};

class EmulatedBackend final : public HidBackend {
public:
    explicit EmulatedBackend(std::shared_ptr<Core> core)
        : m_core(std::move(core)), m_channel(std::make_shared<ChangeChannel>()) {
        m_channel->fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::lock_guard lock(m_core->mutex);
        m_core->channels.push_back(m_channel);
    }

    ~EmulatedBackend() override {
        {
            std::lock_guard lock(m_core->mutex);
            auto& list = m_core->channels;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const std::weak_ptr<ChangeChannel>& w) {
                                          auto p = w.lock();
                                          return !p || p == m_channel;
                                      }),
                       list.end());
        }
        if (m_channel->fd >= 0)
            ::close(m_channel->fd);
    }

    std::vector<HidInterfaceInfo> enumerate() override {
        std::lock_guard lock(m_core->mutex);
        std::vector<HidInterfaceInfo> out;
        for (const Node& n : m_core->nodes) {
            if (!n.plugged)
                continue;
            HidInterfaceInfo info;
            info.memberIndex = static_cast<int>(out.size());
            info.path = n.path;
            info.vendorId = n.vendorId;
            info.productId = n.productId;
            info.inputReportByteLength = n.inputLength;
            info.featureReportByteLength = n.featureLength;
            // The input interface numbers its reports (report 5); the
            // feature interface is a pointer interface that also carries
            // command report 12; other devices number nothing.
            const bool ours = m_core->isMouseNode(n);
            if (n.inputLength > 0)
                info.inputReports.push_back(
                    {static_cast<std::uint8_t>(n.role == NodeRole::Input ? kInputReportId : 0),
                     n.inputLength});
            if (n.featureLength > 0)
                info.featureReports.push_back(
                    {static_cast<std::uint8_t>(ours ? kCommandReportId : 0), n.featureLength});
            info.permissionDenied = m_core->permissionDenied && m_core->isMouseNode(n);
            out.push_back(std::move(info));
        }
        return out;
    }

    using HidBackend::open;

    std::unique_ptr<HidDevice> open(const std::string& path, HidError* error) override {
        std::lock_guard lock(m_core->mutex);
        // A path that never existed, or a node unplugged since the enumeration.
        int failure = ENOENT;
        for (std::size_t i = 0; i < m_core->nodes.size(); ++i) {
            const Node& n = m_core->nodes[i];
            if (n.path != path)
                continue;
            if (!n.plugged) {
                failure = ENODEV;
                break;
            }
            if (m_core->permissionDenied && m_core->isMouseNode(n)) {
                failure = EACCES;
                break;
            }
            if (error)
                *error = {};
            return std::make_unique<EmulatedDevice>(m_core, i, n.generation);
        }
        if (error)
            *error = {HidErrorKindOfErrno(failure), failure, "open " + path};
        return nullptr;
    }

    int changeNotificationFd() const override { return m_channel->fd; }

    std::vector<HidChange> takeChanges() override {
        std::lock_guard lock(m_core->mutex);
        std::uint64_t count = 0;
        [[maybe_unused]] auto r = ::read(m_channel->fd, &count, sizeof count);
        std::vector<HidChange> out(m_channel->pending.begin(), m_channel->pending.end());
        m_channel->pending.clear();
        return out;
    }

private:
    std::shared_ptr<Core> m_core;
    std::shared_ptr<ChangeChannel> m_channel;
};

} // namespace

EmulatedMouse::EmulatedMouse(const EmulatedMouseOptions& options)
    : m_core(std::make_shared<Core>()) {
    Core& c = *m_core;
    c.state = FactoryMouseState();
    c.state.sensorCode = options.sensorCode;
    c.state.batteryLevel = options.batteryLevel;
    c.state.chargeState = options.chargeState;
    c.state.presenceFlag = options.presenceFlag;
    c.permissionDenied = options.permissionDenied;
    c.refuseReset = options.refuseReset;
    c.refuseSettings = options.refuseSettings;

    // Lay the mouse's interfaces out at their positions (a position asked for
    // twice goes to the end), then fill every free position with an
    // unrelated device.
    struct Wanted {
        int position;
        NodeRole role;
        EmulatedProduct product;
        bool present;
    };
    const std::array<Wanted, 4> wanted{{
        {options.primary.inputIndex, NodeRole::Input, EmulatedProduct::Primary,
         options.primaryPresent},
        {options.primary.featureIndex, NodeRole::Feature, EmulatedProduct::Primary,
         options.primaryPresent},
        {options.secondary.inputIndex, NodeRole::Input, EmulatedProduct::Secondary,
         options.secondaryPresent},
        {options.secondary.featureIndex, NodeRole::Feature, EmulatedProduct::Secondary,
         options.secondaryPresent},
    }};
    int size = std::max(options.interfaceCount, 0);
    for (const Wanted& w : wanted)
        size = std::max(size, w.position + 1);
    std::vector<std::optional<Wanted>> slots(static_cast<std::size_t>(size));
    for (const Wanted& w : wanted) {
        std::size_t at = static_cast<std::size_t>(std::max(w.position, 0));
        if (at >= slots.size() || slots[at]) {
            at = slots.size();
            slots.emplace_back();
        }
        slots[at] = w;
    }
    int unrelated = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Node n;
        n.position = static_cast<int>(i);
        n.path = "emulated:hidraw" + std::to_string(i);
        n.generation = 1;
        if (slots[i]) {
            const Wanted& w = *slots[i];
            n.role = w.role;
            n.product = w.product;
            n.vendorId = kMouseVendorId;
            n.productId =
                w.product == EmulatedProduct::Primary ? kPrimaryProductId : kSecondaryProductId;
            // The input interface numbers its reports (report 5, 33 bytes);
            // the feature interface is the pointer interface that also
            // carries command report 12.
            n.inputLength = w.role == NodeRole::Input ? 33 : 8;
            n.featureLength = w.role == NodeRole::Feature ? 33 : 0;
            n.plugged = w.present;
            const std::size_t p = Core::index(w.product);
            (w.role == NodeRole::Input ? c.inputNode : c.featureNode)[p] = i;
        } else {
            const UnrelatedKind& k =
                kUnrelatedKinds[static_cast<std::size_t>(unrelated++) % kUnrelatedKinds.size()];
            n.vendorId = k.vendorId;
            n.productId = k.productId;
            n.inputLength = k.inputLength;
            n.featureLength = k.featureLength;
            n.plugged = true;
        }
        c.nodes.push_back(std::move(n));
    }
}

EmulatedMouse::~EmulatedMouse() {
    std::lock_guard lock(m_core->mutex);
    for (std::size_t i = 0; i < m_core->nodes.size(); ++i)
        if (m_core->isMouseNode(m_core->nodes[i]))
            m_core->setPlugged(i, false);
}

std::unique_ptr<HidBackend> EmulatedMouse::makeBackend() {
    return std::make_unique<EmulatedBackend>(m_core);
}

EmulatedMouseState EmulatedMouse::state() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->state;
}

int EmulatedMouse::reportsReceived() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->received;
}

std::vector<EmulatedReport> EmulatedMouse::reportLog() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->log;
}

std::vector<FeatureReport> EmulatedMouse::featureReportsReceived() const {
    std::lock_guard lock(m_core->mutex);
    std::vector<FeatureReport> out;
    for (const EmulatedReport& e : m_core->log) {
        if (e.kind != EmulatedReport::Kind::FeatureSent || !e.delivered)
            continue;
        FeatureReport r{};
        std::copy_n(e.bytes.begin(), std::min(e.bytes.size(), r.size()), r.begin());
        out.push_back(r);
    }
    return out;
}

void EmulatedMouse::clearReportLog() {
    std::lock_guard lock(m_core->mutex);
    m_core->log.clear();
}

void EmulatedMouse::setSensorCode(std::uint8_t code) {
    std::lock_guard lock(m_core->mutex);
    m_core->state.sensorCode = code;
}

void EmulatedMouse::setBattery(std::uint8_t level, std::uint8_t chargeState) {
    std::lock_guard lock(m_core->mutex);
    m_core->state.batteryLevel = level;
    m_core->state.chargeState = chargeState;
}

void EmulatedMouse::setPresenceFlag(bool present) {
    std::lock_guard lock(m_core->mutex);
    m_core->state.presenceFlag = present;
}

void EmulatedMouse::pressDpiButton(std::optional<EmulatedProduct> via) {
    std::lock_guard lock(m_core->mutex);
    EmulatedMouseState& s = m_core->state;
    const int enabled = std::popcount(s.enabledMask());
    int level = s.currentLevel();
    if (enabled > 0)
        level = (level + 1 >= enabled || level < 0) ? 0 : level + 1;
    else
        level = 0;
    s.dpiImage[0] = static_cast<std::uint8_t>((s.dpiImage[0] & 0x0F) | ((level + 1) << 4));
    m_core->deliverInput(via.value_or(m_core->defaultVia()), m_core->eventReport(level + 1));
}

void EmulatedMouse::pressReportRateButton(std::optional<EmulatedProduct> via) {
    std::lock_guard lock(m_core->mutex);
    EmulatedMouseState& s = m_core->state;
    switch (s.reportInterval) {
    case 8:
        s.reportInterval = 4;
        break;
    case 4:
        s.reportInterval = 2;
        break;
    case 2:
        s.reportInterval = 1;
        break;
    default:
        s.reportInterval = 8;
        break;
    }
    m_core->deliverInput(via.value_or(m_core->defaultVia()),
                         m_core->eventReport(s.currentLevel() + 1));
}

void EmulatedMouse::sendInputReport(EmulatedProduct via, std::vector<std::uint8_t> report) {
    std::lock_guard lock(m_core->mutex);
    m_core->deliverInput(via, std::move(report));
}

void EmulatedMouse::unplug(EmulatedProduct product) {
    std::lock_guard lock(m_core->mutex);
    const std::size_t p = Core::index(product);
    m_core->setPlugged(m_core->inputNode[p], false);
    m_core->setPlugged(m_core->featureNode[p], false);
}

void EmulatedMouse::plug(EmulatedProduct product) {
    std::lock_guard lock(m_core->mutex);
    const std::size_t p = Core::index(product);
    m_core->setPlugged(m_core->inputNode[p], true);
    m_core->setPlugged(m_core->featureNode[p], true);
}

bool EmulatedMouse::isPlugged(EmulatedProduct product) const {
    std::lock_guard lock(m_core->mutex);
    return m_core->nodes[m_core->featureNode[Core::index(product)]].plugged;
}

void EmulatedMouse::unplugUnrelated(int position) {
    std::lock_guard lock(m_core->mutex);
    if (position < 0 || static_cast<std::size_t>(position) >= m_core->nodes.size())
        return;
    const auto i = static_cast<std::size_t>(position);
    if (!m_core->isMouseNode(m_core->nodes[i]))
        m_core->setPlugged(i, false);
}

void EmulatedMouse::plugUnrelated(int position) {
    std::lock_guard lock(m_core->mutex);
    if (position < 0 || static_cast<std::size_t>(position) >= m_core->nodes.size())
        return;
    const auto i = static_cast<std::size_t>(position);
    if (!m_core->isMouseNode(m_core->nodes[i]))
        m_core->setPlugged(i, true);
}

void EmulatedMouse::queueStatusFault(StatusFault fault) {
    std::lock_guard lock(m_core->mutex);
    m_core->statusFaults.push_back(fault);
}

void EmulatedMouse::failFeatureWrites(int count, int errnoValue) {
    std::lock_guard lock(m_core->mutex);
    m_core->writeFailures = std::max(count, 0);
    m_core->writeErrno = errnoValue;
}

void EmulatedMouse::failFeatureReads(int count, int errnoValue) {
    std::lock_guard lock(m_core->mutex);
    m_core->readFailures = std::max(count, 0);
    m_core->readErrno = errnoValue;
}

void EmulatedMouse::failInputRead(EmulatedProduct product, int errnoValue) {
    std::lock_guard lock(m_core->mutex);
    const std::size_t node = m_core->inputNode[Core::index(product)];
    for (auto& w : m_core->queues)
        if (auto q = w.lock(); q && q->node == node && m_core->alive(node, q->generation)) {
            q->failNext = true;
            q->failErrno = errnoValue;
        }
    m_core->inputArrived.notify_all();
}

void EmulatedMouse::setPermissionDenied(bool denied) {
    std::lock_guard lock(m_core->mutex);
    m_core->permissionDenied = denied;
}

std::string EmulatedMouse::inputPath(EmulatedProduct product) const {
    std::lock_guard lock(m_core->mutex);
    return m_core->nodes[m_core->inputNode[Core::index(product)]].path;
}

std::string EmulatedMouse::featurePath(EmulatedProduct product) const {
    std::lock_guard lock(m_core->mutex);
    return m_core->nodes[m_core->featureNode[Core::index(product)]].path;
}

} // namespace gm::hid
