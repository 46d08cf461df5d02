// The emulated mouse as its tests and the simulate option drive it: its
// nodes laid out in the enumeration, the buttons on it, hot-plug, and the
// faults it injects into the next operations.

#include "device/hid/EmulatedMouse.h"

#include "device/hid/EmulatedMouseCore.h"

#include <algorithm>
#include <bit>
#include <unistd.h>

namespace gm::hid {

using emulated::Node;
using emulated::NodeRole;

namespace {

// What a device other than the mouse shows to discovery: its ids and its report lengths in bytes.
// The constructor copies one of these into each position that no mouse interface takes.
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

// Only the devices that are not the mouse: its own nodes come and go by
// product, both at once.
void SetUnrelatedPlugged(EmulatedMouse::Core& core, int position, bool plugged) {
    // The lock is taken here and not in PlugUnrelated and UnplugUnrelated. SetPlugged and Signal
    // take none themselves and rely on the caller holding it.
    std::lock_guard lock(core.mutex);
    // A position outside the enumeration is ignored. The sign is tested before the cast, which
    // would turn -1 into a huge index.
    if (position < 0 || static_cast<std::size_t>(position) >= core.nodes.size()) {
        return;
    }
    const auto i = static_cast<std::size_t>(position);
    if (!core.IsMouseNode(core.nodes[i])) {
        core.SetPlugged(i, plugged);
    }
}

} // namespace

// Tells each watcher that is still open about a change, with the core's lock held by the caller.
// The list holds weak pointers, so a channel whose owner has gone is dropped here, during the
// walk, and needs no call to unregister.
void EmulatedMouse::Core::Signal(HidChangeKind kind, const std::string& path) {
    for (auto it = channels.begin(); it != channels.end();) {
        if (auto ch = it->lock()) {
            // The change is queued before the descriptor is written, so a watcher woken by it has
            // an entry to take. The result of the write can be ignored because the change itself
            // is in the queue.
            ch->pending.push_back({kind, path});
            const std::uint64_t one = 1;
            [[maybe_unused]] auto w = ::write(ch->fd, &one, sizeof one);
            ++it;
        } else {
            it = channels.erase(it);
        }
    }
}

void EmulatedMouse::Core::SetPlugged(std::size_t nodeIndex, bool plugged) {
    Node& n = nodes[nodeIndex];
    // Asking for the state the node already has does nothing: a second Plug in a row raises no
    // arrival and leaves the generation alone.
    if (n.plugged == plugged) {
        return;
    }
    n.plugged = plugged;
    if (plugged) {
        // A node starts at generation 1 and comes back from its first unplug as 2. A queue opened
        // before that still carries 1, which tells it from one opened on the returned node.
        ++n.generation;
    }
    Signal(plugged ? HidChangeKind::Arrival : HidChangeKind::Removal, n.path);
    // A reader blocked on this condition has to wake to notice that its node is gone; otherwise it
    // would go on waiting for a report.
    inputArrived.notify_all();
}

// Logs the report, then copies it into each live queue open on the product's input node. The
// caller holds the lock. The log entry comes before the plugged test, so a report sent through an
// unplugged product is still recorded, with delivered false.
void EmulatedMouse::Core::DeliverInput(EmulatedProduct via, std::vector<std::uint8_t> report) {
    const Node& n = nodes[inputNode[Index(via)]];
    EmulatedReport entry{EmulatedReport::Kind::InputReport, via, n.plugged, report};
    log.push_back(std::move(entry));
    if (!n.plugged) {
        return;
    }
    for (auto it = queues.begin(); it != queues.end();) {
        if (auto q = it->lock()) {
            // The node index alone is not enough: it is the same before and after a replug, so the
            // generation keeps new reports out of queues opened earlier.
            if (q->node == inputNode[Index(via)] && Alive(q->node, q->generation)) {
                q->pending.push_back(report);
            }
            ++it;
        } else {
            it = queues.erase(it);
        }
    }
    inputArrived.notify_all();
}

// Builds the report from the stored state, so a button must change the state before calling this.
// With an interval of 4 ms and the third enabled level, byte 3 is 4 and byte 4 is 3; bytes not set
// here stay 0.
std::vector<std::uint8_t> EmulatedMouse::Core::EventReport(int levelFromOne) const {
    std::vector<std::uint8_t> r(kFeatureReportSize, 0);
    r[0] = kInputReportId;
    r[1] = 0x06;
    r[3] = state.reportInterval;
    r[4] = static_cast<std::uint8_t>(levelFromOne);
    return r;
}

EmulatedMouse::EmulatedMouse(const EmulatedMouseOptions& options)
    : m_core(std::make_shared<Core>()) {
    Core& c = *m_core;
    // The factory state replaces the whole struct, so it has to come before the values taken from
    // the options.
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
    // Order matters when two entries ask for one position: the earlier one keeps it. A product
    // that is not present is listed too, so its nodes exist unplugged and Plug can bring them in
    // later.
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
    // The list is long enough for interfaceCount and for the highest position asked for; a
    // negative count is taken as 0. By default the highest position is 5 and the count 7, which
    // gives seven slots.
    int size = std::max(options.interfaceCount, 0);
    for (const Wanted& w : wanted) {
        size = std::max(size, w.position + 1);
    }
    std::vector<std::optional<Wanted>> slots(static_cast<std::size_t>(size));
    for (const Wanted& w : wanted) {
        // A negative position is tried as 0. If the slot is taken, the list grows by one: with the
        // default seven slots, a second request for position 1 lands at 7. The size test also
        // covers an empty list, where even 0 is out of range.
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
            // One node is pushed per slot, so i is also the node's index in the core. The other
            // methods find a product's nodes through these two tables.
            const std::size_t p = Core::Index(w.product);
            (w.role == NodeRole::Input ? c.inputNode : c.featureNode)[p] = i;
        } else {
            // The counter advances on free positions alone and wraps after the last kind. In the
            // default layout positions 0, 3 and 6 are free and get the first three kinds.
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

// Backends share the core and can outlive this object, so the mouse's nodes are unplugged here:
// watchers get removals and blocked readers wake. Unrelated devices stay plugged.
EmulatedMouse::~EmulatedMouse() {
    std::lock_guard lock(m_core->mutex);
    for (std::size_t i = 0; i < m_core->nodes.size(); ++i) {
        if (m_core->IsMouseNode(m_core->nodes[i])) {
            m_core->SetPlugged(i, false);
        }
    }
}

std::unique_ptr<HidBackend> EmulatedMouse::MakeBackend() {
    return emulated::MakeEmulatedBackend(m_core);
}

EmulatedMouseState EmulatedMouse::State() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->state;
}

int EmulatedMouse::ReportsReceived() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->received;
}

std::vector<EmulatedReport> EmulatedMouse::ReportLog() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->log;
}

// Filters the log, so reports from before the last ClearReportLog are not included.
std::vector<FeatureReport> EmulatedMouse::FeatureReportsReceived() const {
    std::lock_guard lock(m_core->mutex);
    std::vector<FeatureReport> out;
    for (const EmulatedReport& e : m_core->log) {
        if (e.kind != EmulatedReport::Kind::FeatureSent || !e.delivered) {
            continue;
        }
        FeatureReport r{};
        // A report shorter than FeatureReport is padded with zeros and a longer one is cut to fit.
        std::copy_n(e.bytes.begin(), std::min(e.bytes.size(), r.size()), r.begin());
        out.push_back(r);
    }
    return out;
}

// Empties the log but leaves the count behind ReportsReceived as it is, so the two can differ
// afterwards.
void EmulatedMouse::ClearReportLog() {
    std::lock_guard lock(m_core->mutex);
    m_core->log.clear();
}

void EmulatedMouse::SetSensorCode(std::uint8_t code) {
    std::lock_guard lock(m_core->mutex);
    m_core->state.sensorCode = code;
}

// Both values change under one lock, so State cannot return a new level with the old charge state.
void EmulatedMouse::SetBattery(std::uint8_t level, std::uint8_t chargeState) {
    std::lock_guard lock(m_core->mutex);
    m_core->state.batteryLevel = level;
    m_core->state.chargeState = chargeState;
}

void EmulatedMouse::SetPresenceFlag(bool present) {
    std::lock_guard lock(m_core->mutex);
    m_core->state.presenceFlag = present;
}

// Moves to the next enabled level, wrapping to the first, and reports it. The stored level changes
// even if the report then finds its product unplugged.
void EmulatedMouse::PressDpiButton(std::optional<EmulatedProduct> via) {
    std::lock_guard lock(m_core->mutex);
    EmulatedMouseState& s = m_core->state;
    const int enabled = std::popcount(s.EnabledMask());
    int level = s.CurrentLevel();
    if (enabled > 0) {
        // With four levels enabled, level 1 goes to 2 and level 3 back to 0. A stored high nibble
        // of 0 reads as level -1 and also goes to 0.
        level = (level + 1 >= enabled || level < 0) ? 0 : level + 1;
    } else {
        level = 0;
    }
    // The low nibble, the enabled count, is kept and the high one takes the level counted from 1:
    // 0x24 becomes 0x34, and 0x44 wraps to 0x14.
    s.dpiImage[0] = static_cast<std::uint8_t>((s.dpiImage[0] & 0x0F) | ((level + 1) << 4));
    m_core->DeliverInput(via.value_or(m_core->DefaultVia()), m_core->EventReport(level + 1));
}

// Steps the interval 8, 4, 2, 1 and back to 8; any other stored value also goes to 8. The report
// is built after the step, so it carries the new interval.
void EmulatedMouse::PressReportRateButton(std::optional<EmulatedProduct> via) {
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
    m_core->DeliverInput(via.value_or(m_core->DefaultVia()),
                         m_core->EventReport(s.CurrentLevel() + 1));
}

void EmulatedMouse::SendInputReport(EmulatedProduct via, std::vector<std::uint8_t> report) {
    std::lock_guard lock(m_core->mutex);
    m_core->DeliverInput(via, std::move(report));
}

// Both nodes change under one lock, so no other locked call sees the product half unplugged.
// Watchers get two removals, the input node's first.
void EmulatedMouse::Unplug(EmulatedProduct product) {
    std::lock_guard lock(m_core->mutex);
    const std::size_t p = Core::Index(product);
    m_core->SetPlugged(m_core->inputNode[p], false);
    m_core->SetPlugged(m_core->featureNode[p], false);
}

void EmulatedMouse::Plug(EmulatedProduct product) {
    std::lock_guard lock(m_core->mutex);
    const std::size_t p = Core::Index(product);
    m_core->SetPlugged(m_core->inputNode[p], true);
    m_core->SetPlugged(m_core->featureNode[p], true);
}

bool EmulatedMouse::IsPlugged(EmulatedProduct product) const {
    std::lock_guard lock(m_core->mutex);
    // The feature node can stand for both, since the product's two nodes start alike and are
    // switched together.
    return m_core->nodes[m_core->featureNode[Core::Index(product)]].plugged;
}

void EmulatedMouse::UnplugUnrelated(int position) {
    SetUnrelatedPlugged(*m_core, position, false);
}

void EmulatedMouse::PlugUnrelated(int position) {
    SetUnrelatedPlugged(*m_core, position, true);
}

void EmulatedMouse::QueueStatusFault(StatusFault fault) {
    std::lock_guard lock(m_core->mutex);
    m_core->statusFaults.push_back(fault);
}

void EmulatedMouse::FailFeatureWrites(int count, int errnoValue) {
    std::lock_guard lock(m_core->mutex);
    // The count replaces what is left of an earlier call instead of adding to it, so 0 or a
    // negative number cancels the pending failures.
    m_core->writeFailures = std::max(count, 0);
    m_core->writeErrno = errnoValue;
}

void EmulatedMouse::FailFeatureReads(int count, int errnoValue) {
    std::lock_guard lock(m_core->mutex);
    m_core->readFailures = std::max(count, 0);
    m_core->readErrno = errnoValue;
}

// Marks the queues that are open now; a handle opened later is not affected. Calling it again
// before the read replaces the errno and does not add a second failure.
void EmulatedMouse::FailInputRead(EmulatedProduct product, int errnoValue) {
    std::lock_guard lock(m_core->mutex);
    const std::size_t node = m_core->inputNode[Core::Index(product)];
    for (auto& w : m_core->queues) {
        if (auto q = w.lock(); q && q->node == node && m_core->Alive(node, q->generation)) {
            q->failNext = true;
            q->failErrno = errnoValue;
        }
    }
    m_core->inputArrived.notify_all();
}

void EmulatedMouse::SetPermissionDenied(bool denied) {
    std::lock_guard lock(m_core->mutex);
    m_core->permissionDenied = denied;
}

// Works for an unplugged product too, because its node stays in the list with its path.
std::string EmulatedMouse::InputPath(EmulatedProduct product) const {
    std::lock_guard lock(m_core->mutex);
    return m_core->nodes[m_core->inputNode[Core::Index(product)]].path;
}

std::string EmulatedMouse::FeaturePath(EmulatedProduct product) const {
    std::lock_guard lock(m_core->mutex);
    return m_core->nodes[m_core->featureNode[Core::Index(product)]].path;
}

} // namespace gm::hid
