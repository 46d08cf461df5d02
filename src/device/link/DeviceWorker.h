#pragma once

#include "device/hid/HidAccess.h"
#include "device/link/CommandFrame.h"
#include "device/link/DeviceDiscovery.h"
#include "device/link/DeviceEventQueue.h"
#include "device/link/DeviceRequests.h"
#include "device/link/GroupImages.h"
#include "device/link/MacroSlots.h"
#include "device/link/Pacer.h"
#include "device/link/WakeSignal.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>

namespace gm::device {

struct EnumerateRequest {};
// Enumerates again when a present product's reader has ended.
struct CheckReadersRequest {};
struct StatusRequest {
    bool afterArrival = false; // echoed in the reply for the window's refresh
};
struct PassRequest {
    PassSnapshot snapshot;
};
// The mouse holds the snapshot already: the shadows take it, nothing is sent.
struct SyncShadowsRequest {
    GroupImages images;
    std::vector<MacroUpload> macros;
};
// Shadows that match nothing, so the next pass sends every marked group
// and every macro.
struct InvalidateShadowsRequest {
    GroupImages images;
};
struct ResetRequest {};
// Completes once everything the device thread was told or saw before it is
// done, arrivals and removals included.
struct BarrierRequest {};

using DeviceRequest =
    std::variant<EnumerateRequest, CheckReadersRequest, StatusRequest, PassRequest,
                 SyncShadowsRequest, InvalidateShadowsRequest, ResetRequest, BarrierRequest>;

struct StatusQueryResult {
    StatusReply reply;
    bool afterArrival = false;
};
// Requests without a value of their own (shadow changes, barriers) report this.
struct DoneResult {};

using DeviceResult =
    std::variant<EnumerationResult, StatusQueryResult, PassResult, ResetResult, DoneResult>;

// The one thread that talks to the mouse. It owns the discovery with the
// feature handles and the readers, the shadows and the sequence numbers,
// and carries out the requests in the order they were posted, pacing the
// reports on its own time. It also watches the backend's arrivals and
// removals. Every result goes to the sink, on this thread.
class DeviceWorker {
public:
    using ResultSink = std::function<void(DeviceResult&&)>;

    DeviceWorker(hid::HidBackend& backend, Pacer& pacer, DeviceEventQueue& events, ResultSink sink);
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    void Start();
    // Queues a request. A pass posted while another pass still waits its
    // turn is merged into it: the newest images, the union of the marks.
    // Returns the number of requests whose completion WaitForCompleted
    // waits for (merged passes count once).
    std::uint64_t Post(DeviceRequest request);
    // Blocks until `count` requests have completed or the worker stopped.
    void WaitForCompleted(std::uint64_t count);
    // Ends the thread: a wait in progress is cut short, the request in
    // progress sends nothing more, queued requests are dropped, the readers
    // are joined. Safe to call twice.
    void Stop();

    // Safe from any thread: whether the product's reader runs now, and the
    // input path it holds (emptied when it ends).
    bool ReaderRunning(Product product) const { return m_discovery.ReaderRunning(product); }
    std::string ReaderInputPath(Product product) const { return m_discovery.InputPath(product); }

private:
    void Run();
    void CarryOut(DeviceRequest& request);
    void HandleDeviceChanges();
    EnumerationResult Enumerate(EnumerationCause cause);
    ConnectionState CurrentConnectionState() const;
    StatusReply QueryStatus();
    PassResult RunPass(const PassSnapshot& snapshot);
    ResetResult SendFactoryReset();

    // One report through the handle; nothing goes out once stopping.
    bool Send(hid::HidDevice& handle, const hid::FeatureReport& report, PassResult& result);
    void Pause(std::chrono::milliseconds duration);
    void PacePass(std::chrono::milliseconds duration, const PassResult& result);
    bool SendButtonCommands(hid::HidDevice& handle, const ButtonsImage& image, PassResult& result);
    bool SendSensorGroupCommands(hid::HidDevice& handle, const GroupImages& images,
                                 PassResult& result);
    bool SendPowerCommand(hid::HidDevice& handle, const PowerImage& power, PassResult& result);
    bool SendMotionWakeupCommand(hid::HidDevice& handle, std::uint8_t wakeup, PassResult& result);
    void UploadMacros(hid::HidDevice& handle, const std::vector<MacroUpload>& macros,
                      PassResult& result);

    hid::HidBackend& m_backend;
    Pacer& m_pacer;
    ResultSink m_sink;
    DeviceDiscovery m_discovery;

    // Device thread only.
    GroupImages m_shadows{};
    std::array<MacroImage, kMacroSlotCount> m_macroShadows{};
    SequenceNumber m_sequenceNumber;

    WakeSignal m_wake;
    std::mutex m_mutex;
    std::condition_variable m_completedChanged;
    std::deque<DeviceRequest> m_queue;
    std::uint64_t m_posted = 0;
    std::uint64_t m_completed = 0;
    std::atomic<bool> m_stopping{false};
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace gm::device
