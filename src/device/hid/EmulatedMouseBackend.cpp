// The emulated mouse behind the backend interface: enumeration, opening
// its nodes, feature reports and blocking input reads, as hidraw gives them.

#include "device/hid/EmulatedMouseCore.h"

#include <algorithm>
#include <sys/eventfd.h>
#include <unistd.h>

namespace gm::hid::emulated {

namespace {

using Core = EmulatedMouse::Core;

// A handle remembers its node by index and the generation it was opened at, and each transfer
// compares both with the core. The index stays valid only while the core's node list keeps its
// order.
class EmulatedDevice final : public HidDevice {
public:
    EmulatedDevice(std::shared_ptr<Core> core, std::size_t node, unsigned generation)
        : m_core(std::move(core)), m_node(node), m_generation(generation),
          m_queue(std::make_shared<InputQueue>()) {
        m_queue->node = node;
        m_queue->generation = generation;
        // The core keeps only a weak pointer, so this handle alone owns its queue and the entry
        // expires with it. Locking here would deadlock, because Open already holds the mutex,
        // which is not recursive.
        m_core->queues.push_back(m_queue); // the caller holds the lock
    }

    FeatureTransfer SetFeature(const FeatureReport& report) override {
        std::lock_guard lock(m_core->mutex);
        m_lastError = {};
        const Node& n = m_core->nodes[m_node];
        if (!m_core->Alive(m_node, m_generation)) {
            return Fail(Fault(ENODEV, "write"));
        }
        if (n.featureLength == 0) {
            return Fail(Fault(EIO, "write")); // refused by an interface without features
        }
        if (n.role != NodeRole::Feature) {
            return FeatureTransfer::Complete(); // another device took it
        }
        bool delivered = report[0] == kCommandReportId;
        // A refusal is tested first, so a refused command does not use up an injected write
        // failure. A frame with a foreign report id does use one up, and then reports the injected
        // errno instead of EIO.
        if (delivered && m_core->Refuses(report[2])) {
            delivered = false;
            m_lastError = Fault(EPIPE, "write"); // the control transfer stalls
        } else if (m_core->writeFailures > 0) {
            --m_core->writeFailures;
            delivered = false;
            m_lastError = Fault(m_core->writeErrno, "write");
        } else if (!delivered) {
            m_lastError = Fault(EIO, "write"); // a report id the mouse does not have
        }
        // Attempts that reach the feature node are logged even when they fail, with the delivered
        // flag telling them apart. The early returns above leave no trace in the log.
        m_core->log.push_back({EmulatedReport::Kind::FeatureSent, n.product, delivered,
                               std::vector<std::uint8_t>(report.begin(), report.end())});
        if (!delivered) {
            return FeatureTransfer::Failed();
        }
        // Only delivered frames count and change state. TakeCommand runs under the lock taken
        // above and also prepares the answer that GetFeature hands out.
        ++m_core->received;
        m_core->TakeCommand(report);
        return FeatureTransfer::Complete();
    }

    // Reading does not consume the answer: repeated reads return the same frame until another
    // command is delivered.
    FeatureTransfer GetFeature(FeatureReport& report) override {
        std::lock_guard lock(m_core->mutex);
        m_lastError = {};
        const Node& n = m_core->nodes[m_node];
        if (!m_core->Alive(m_node, m_generation)) {
            return Fail(Fault(ENODEV, "read"));
        }
        if (n.featureLength == 0) {
            return Fail(Fault(EIO, "read"));
        }
        // A node of another role answers successfully with zeros, keeping only the caller's report
        // id, and the read is not logged.
        if (n.role != NodeRole::Feature) {
            const std::uint8_t id = report[0];
            report.fill(0);
            report[0] = id;
            return FeatureTransfer::Complete();
        }
        if (report[0] != kCommandReportId) {
            return Fail(Fault(EIO, "read"));
        }
        // Each failing read uses up one injected failure. The id check comes first, so a read with
        // a foreign id leaves the count alone, unlike in SetFeature.
        if (m_core->readFailures > 0) {
            --m_core->readFailures;
            return Fail(Fault(m_core->readErrno, "read"));
        }
        report = m_core->answer;
        m_core->log.push_back({EmulatedReport::Kind::FeatureRead, n.product, true,
                               std::vector<std::uint8_t>(report.begin(), report.end())});
        return FeatureTransfer::Complete();
    }

    ReadResult ReadInput(std::vector<std::uint8_t>& report) override {
        std::unique_lock lock(m_core->mutex);
        // The wait releases the mutex while it sleeps, so other threads can queue reports. The
        // condition is tested before sleeping too, so a Wake that came before this call is not
        // lost.
        m_core->inputArrived.wait(lock, [&] {
            return m_queue->woken || m_queue->failNext || !m_queue->pending.empty() ||
                   !m_core->Alive(m_node, m_generation);
        });
        m_lastError = {};
        // Waking takes precedence over failures and reports, which stay queued for the next call.
        // The flag is not a counter: three Wakes before one read give a single Woken.
        if (m_queue->woken) {
            m_queue->woken = false;
            return ReadResult::Woken;
        }
        // An injected failure strikes once and overtakes queued reports, which later reads can
        // still fetch.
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

    void Wake() override {
        std::lock_guard lock(m_core->mutex);
        m_queue->woken = true;
        // All handles share one condition variable, so every reader must be notified and recheck
        // its own queue. With notify_one, the single wakeup could go to another handle's reader,
        // which would just sleep again.
        m_core->inputArrived.notify_all();
    }

    HidError LastError() const override {
        std::lock_guard lock(m_core->mutex);
        return m_lastError;
    }

private:
    // The caller holds the lock.
    FeatureTransfer Fail(HidError error) {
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
        // Non-blocking mode lets TakeChanges read the descriptor when nothing was signalled. If
        // creation fails, the descriptor is -1, which callers see as notifications not supported.
        m_channel->fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::lock_guard lock(m_core->mutex);
        m_core->channels.push_back(m_channel);
    }

    ~EmulatedBackend() override {
        {
            // The channel leaves the core's list under the lock before its descriptor is closed,
            // so code walking the list under that lock cannot reach a closed or reused descriptor.
            std::lock_guard lock(m_core->mutex);
            auto& list = m_core->channels;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const std::weak_ptr<ChangeChannel>& w) {
                                          auto p = w.lock();
                                          // Expired entries are swept out along with this
                                          // backend's own.
                                          return !p || p == m_channel;
                                      }),
                       list.end());
        }
        if (m_channel->fd >= 0) {
            ::close(m_channel->fd);
        }
    }

    std::vector<HidInterfaceInfo> Enumerate() override {
        std::lock_guard lock(m_core->mutex);
        std::vector<HidInterfaceInfo> out;
        for (const Node& n : m_core->nodes) {
            if (!n.plugged) {
                continue;
            }
            HidInterfaceInfo info;
            // The index counts plugged nodes only: with the second of three nodes unplugged, the
            // third gets index 1, so it can shift between enumerations.
            info.memberIndex = static_cast<int>(out.size());
            info.path = n.path;
            info.vendorId = n.vendorId;
            info.productId = n.productId;
            info.inputReportByteLength = n.inputLength;
            info.featureReportByteLength = n.featureLength;
            // The input interface numbers its reports (report 5); the
            // feature interface is a pointer interface that also carries
            // command report 12; other devices number nothing.
            const bool ours = m_core->IsMouseNode(n);
            if (n.inputLength > 0) {
                info.inputReports.push_back(
                    {static_cast<std::uint8_t>(n.role == NodeRole::Input ? kInputReportId : 0),
                     n.inputLength});
            }
            if (n.featureLength > 0) {
                info.featureReports.push_back(
                    {static_cast<std::uint8_t>(ours ? kCommandReportId : 0), n.featureLength});
            }
            // Open refuses on the same condition, so the listing and the open attempt agree.
            info.permissionDenied = m_core->permissionDenied && m_core->IsMouseNode(n);
            out.push_back(std::move(info));
        }
        return out;
    }

    using HidBackend::Open;

    std::unique_ptr<HidDevice> Open(const std::string& path, HidError* error) override {
        std::lock_guard lock(m_core->mutex);
        // A path that never existed, or a node unplugged since the enumeration.
        int failure = ENOENT;
        for (std::size_t i = 0; i < m_core->nodes.size(); ++i) {
            const Node& n = m_core->nodes[i];
            if (n.path != path) {
                continue;
            }
            // Being unplugged is checked before permissions, so an absent mouse node reports
            // ENODEV even while access is denied.
            if (!n.plugged) {
                failure = ENODEV;
                break;
            }
            if (m_core->permissionDenied && m_core->IsMouseNode(n)) {
                failure = EACCES;
                break;
            }
            if (error) {
                *error = {};
            }
            // The lock is still held here, as the device's constructor requires when it registers
            // its queue.
            return std::make_unique<EmulatedDevice>(m_core, i, n.generation);
        }
        if (error) {
            *error = {HidErrorKindOfErrno(failure), failure, "open " + path};
        }
        return nullptr;
    }

    // The backend keeps ownership of the descriptor and closes it in its destructor, so callers
    // may poll it but must not close it.
    int ChangeNotificationFd() const override { return m_channel->fd; }

    std::vector<HidChange> TakeChanges() override {
        std::lock_guard lock(m_core->mutex);
        std::uint64_t count = 0;
        // One read resets the eventfd counter to zero however many signals it gathered. The result
        // is ignored because failing with EAGAIN is normal when nothing is pending; the changes
        // themselves come from the queue, emptied under the same lock.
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

std::unique_ptr<HidBackend> MakeEmulatedBackend(std::shared_ptr<EmulatedMouse::Core> core) {
    return std::make_unique<EmulatedBackend>(std::move(core));
}

} // namespace gm::hid::emulated
