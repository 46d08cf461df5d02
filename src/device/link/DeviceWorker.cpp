#include "device/link/DeviceWorker.h"

#include "device/link/DeviceProtocol.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <span>

namespace gm::device {

namespace {

constexpr std::chrono::milliseconds kSettingWait{kSettingReportWaitMs};
constexpr std::chrono::milliseconds kStatusWait{kStatusAnswerWaitMs};

// A setting report whose length byte is its image's size. An image that
// outgrew the frame would lose its tail without a word, so it does not build.
template <std::size_t N>
hid::FeatureReport SettingFrame(std::uint8_t command, std::uint8_t sequence,
                                const std::array<std::uint8_t, N>& payload) {
    static_assert(N <= hid::kFeatureReportSize - kFramePayloadOffset,
                  "the image does not fit the frame");
    return BuildCommandFrame(command, sequence, 0x01, static_cast<std::uint8_t>(N), payload);
}

std::string FailureOf(const hid::HidDevice& handle, const char* what) {
    return std::string("the ") + what + " failed: " + hid::DescribeHidError(handle.LastError());
}

} // namespace

DeviceWorker::DeviceWorker(hid::HidBackend& backend, Pacer& pacer, DeviceEventQueue& events,
                           ResultSink sink)
    : m_backend(backend), m_pacer(pacer), m_sink(std::move(sink)), m_discovery(backend, events) {}

DeviceWorker::~DeviceWorker() {
    Stop();
}

void DeviceWorker::Start() {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable() || m_stopped) {
        return;
    }
    m_thread = std::thread([this] { Run(); });
}

std::uint64_t DeviceWorker::Post(DeviceRequest request) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return m_posted;
        }
        if (auto* pass = std::get_if<PassRequest>(&request)) {
            // Newest first; a shadow change queued after the waiting pass
            // must keep seeing that pass before it, so no merging past it.
            for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it) {
                if (std::holds_alternative<SyncShadowsRequest>(*it) ||
                    std::holds_alternative<InvalidateShadowsRequest>(*it)) {
                    break;
                }
                if (auto* earlier = std::get_if<PassRequest>(&*it)) {
                    ChangeMarks marks = earlier->snapshot.marks;
                    marks |= pass->snapshot.marks;
                    const bool quiet = earlier->snapshot.quiet && pass->snapshot.quiet;
                    earlier->snapshot = std::move(pass->snapshot);
                    earlier->snapshot.marks = marks;
                    earlier->snapshot.quiet = quiet;
                    return m_posted;
                }
            }
        }
        m_queue.push_back(std::move(request));
        ++m_posted;
    }
    m_wake.Signal();
    return m_posted;
}

void DeviceWorker::WaitForCompleted(std::uint64_t count) {
    std::unique_lock lock(m_mutex);
    m_completedChanged.wait(lock, [&] { return m_completed >= count || m_stopped; });
}

void DeviceWorker::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        m_stopping.store(true);
        m_queue.clear();
    }
    m_pacer.Interrupt();
    m_wake.Signal();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_discovery.StopReaders();
    {
        std::lock_guard lock(m_mutex);
        m_completed = m_posted;
    }
    m_completedChanged.notify_all();
}

void DeviceWorker::Run() {
    // What changed before we listened is covered by the first enumeration.
    m_backend.TakeChanges();
    const int changeFd = m_backend.ChangeNotificationFd();
    for (;;) {
        bool queued = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping.load()) {
                return;
            }
            queued = !m_queue.empty();
        }
        // Arrivals and removals that happened before a request are handled
        // before it, so the request sees the mouse as it is now.
        pollfd fds[2] = {{m_wake.Fd(), POLLIN, 0}, {changeFd, POLLIN, 0}};
        const nfds_t count = changeFd >= 0 ? 2 : 1;
        if (::poll(fds, count, queued ? 0 : -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            m_wake.Clear();
        }
        if (count == 2 && fds[1].revents != 0 && !m_stopping.load()) {
            HandleDeviceChanges();
        }
        std::optional<DeviceRequest> request;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty()) {
                request = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        if (request) {
            CarryOut(*request);
            {
                std::lock_guard lock(m_mutex);
                ++m_completed;
            }
            m_completedChanged.notify_all();
        }
    }
}

void DeviceWorker::CarryOut(DeviceRequest& request) {
    std::visit(
        [this](auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, EnumerateRequest>) {
                m_sink(Enumerate(EnumerationCause::Requested));
            } else if constexpr (std::is_same_v<T, CheckReadersRequest>) {
                for (Product product : {Product::Primary, Product::Secondary}) {
                    if (m_discovery.Present(product) && !m_discovery.ReaderRunning(product)) {
                        m_sink(Enumerate(EnumerationCause::ReaderEnded));
                    }
                }
            } else if constexpr (std::is_same_v<T, StatusRequest>) {
                m_sink(StatusQueryResult{QueryStatus(), r.afterArrival});
            } else if constexpr (std::is_same_v<T, PassRequest>) {
                m_sink(RunPass(r.snapshot));
            } else if constexpr (std::is_same_v<T, SyncShadowsRequest>) {
                m_shadows = r.images;
                for (const MacroUpload& macro : r.macros) {
                    m_macroShadows[macro.slot & 0x0F] = macro.image;
                    // The mouse's pacing counts macro buttons, sent or not.
                    Pause(kSettingWait);
                }
                m_sink(DoneResult{});
            } else if constexpr (std::is_same_v<T, InvalidateShadowsRequest>) {
                m_shadows = ImagesMatchingNothing(r.images);
                for (MacroImage& image : m_macroShadows) {
                    image.fill(0xFF); // no image starts with FF: every macro differs
                }
                m_sink(DoneResult{});
            } else if constexpr (std::is_same_v<T, ResetRequest>) {
                m_sink(SendFactoryReset());
            } else if constexpr (std::is_same_v<T, BarrierRequest>) {
                m_sink(DoneResult{});
            }
        },
        request);
}

// ---- Discovery ----------------------------------------------------------------

void DeviceWorker::HandleDeviceChanges() {
    for (const hid::HidChange& change : m_backend.TakeChanges()) {
        if (change.kind == hid::HidChangeKind::Lost) {
            // Some arrivals or removals were dropped: look again, and tell
            // the window the one that matters, a mouse gone or a mouse come.
            const bool wasConnected = m_discovery.DeviceConnected();
            EnumerationResult result = Enumerate(EnumerationCause::Removal);
            if (!wasConnected) {
                result.cause = EnumerationCause::Arrival;
            }
            m_sink(std::move(result));
        } else if (change.kind == hid::HidChangeKind::Arrival) {
            // Notifications come for every HID interface of the system; with
            // both products present nothing new can be ours.
            if (!(m_discovery.Present(Product::Primary) &&
                  m_discovery.Present(Product::Secondary))) {
                m_sink(Enumerate(EnumerationCause::Arrival));
            }
        } else if (m_discovery.Present(Product::Primary) ||
                   m_discovery.Present(Product::Secondary)) {
            m_sink(Enumerate(EnumerationCause::Removal));
        }
    }
}

EnumerationResult DeviceWorker::Enumerate(EnumerationCause cause) {
    m_discovery.EnumerateDevices();
    return {cause, CurrentConnectionState()};
}

ConnectionState DeviceWorker::CurrentConnectionState() const {
    ConnectionState state;
    state.deviceConnected = m_discovery.DeviceConnected();
    state.permissionDenied = m_discovery.PermissionDenied();
    state.udevPending = m_discovery.Pending();
    state.failure = DescribeConnectionFailure(m_discovery);
    state.probe = m_discovery.LastProbe();
    for (Product product : {Product::Primary, Product::Secondary}) {
        ProductConnection& p = product == Product::Primary ? state.primary : state.secondary;
        p.present = m_discovery.Present(product);
        p.featurePath = m_discovery.FeaturePath(product);
        p.featureIndex = m_discovery.FeatureIndex(product);
        p.inputPath = m_discovery.InputPath(product);
        p.inputIndex = m_discovery.InputIndex(product);
        p.featureHandleOpen = m_discovery.FeatureHandleOpen(product);
        p.readerRunning = m_discovery.ReaderRunning(product);
    }
    return state;
}

// ---- Status and reset -----------------------------------------------------------

StatusReply DeviceWorker::QueryStatus() {
    StatusReply reply;
    hid::HidDevice* handle = m_discovery.SelectCommandHandle();
    if (handle == nullptr) {
        reply.noMouse = true;
        return reply;
    }
    // An empty first answer (the mouse not ready yet) is asked for once more.
    for (int attempt = 0; attempt < 2 && !m_stopping.load(); ++attempt) {
        const hid::FeatureReport request =
            BuildCommandFrame(command::kStatusRequest, m_sequenceNumber.Take(), 0x00, 0x00);
        if (!handle->SetFeature(request)) {
            reply.failure = FailureOf(*handle, "status request");
            return reply;
        }
        Pause(kStatusWait);
        hid::FeatureReport answer;
        answer.fill(0xFF);
        answer[0] = kCommandReportId;
        if (!handle->GetFeature(answer)) {
            reply.failure = FailureOf(*handle, "status answer");
            return reply;
        }
        if (StatusAnswerCarriesData(answer)) {
            reply.answer = DecodeStatusAnswer(answer);
            return reply;
        }
    }
    return reply;
}

ResetResult DeviceWorker::SendFactoryReset() {
    ResetResult result;
    hid::HidDevice* handle = m_discovery.SelectCommandHandle();
    if (handle == nullptr) {
        result.noMouse = true;
        return result;
    }
    const std::array<std::uint8_t, 1> payload{0xFF};
    const hid::FeatureReport report =
        BuildCommandFrame(command::kFactoryReset, m_sequenceNumber.Take(), 0x01, 0x01, payload);
    result.delivered = !m_stopping.load() && handle->SetFeature(report);
    if (!result.delivered) {
        result.failure = FailureOf(*handle, "factory reset");
    }
    return result;
}

// ---- Setting commands ---------------------------------------------------------

bool DeviceWorker::Send(hid::HidDevice& handle, const hid::FeatureReport& report,
                        PassResult& result) {
    // Once the mouse is gone, a report timed out, or we are ending, the
    // rest of the pass only counts as refused: the groups stay marked for
    // the next pass or connection.
    if (m_stopping.load() || result.deviceGone || result.timedOut) {
        return false;
    }
    if (!handle.SetFeature(report)) {
        if (result.failure.empty()) {
            result.failure = FailureOf(handle, "setting report");
        }
        // A refusal (a stalled transfer, an I/O error on a node still there,
        // a short write) spoils this report only: the rest of the pass goes
        // out, macros included. Every report that times out may block for
        // seconds in the kernel, so the first one ends the pass.
        switch (handle.LastError().kind) {
        case hid::HidErrorKind::Gone:
            result.deviceGone = true;
            break;
        case hid::HidErrorKind::TimedOut:
            result.timedOut = true;
            break;
        default:
            break;
        }
        return false;
    }
    result.somethingSent = true;
    result.reports.push_back(report);
    return true;
}

void DeviceWorker::Pause(std::chrono::milliseconds duration) {
    m_pacer.Wait(duration);
}

void DeviceWorker::PacePass(std::chrono::milliseconds duration, const PassResult& result) {
    // A pass that ended early needs no pacing: it ends without its waits.
    if (!result.deviceGone && !result.timedOut) {
        m_pacer.Wait(duration);
    }
}

PassResult DeviceWorker::RunPass(const PassSnapshot& snapshot) {
    PassResult result;
    result.quiet = snapshot.quiet;
    hid::HidDevice* handle = m_discovery.SelectCommandHandle();
    if (handle == nullptr) {
        // Nothing was tried, so everything marked stays marked for the
        // connection that will come.
        result.noMouse = true;
        result.refused = snapshot.marks;
        return result;
    }
    const ChangeMarks& marks = snapshot.marks;
    const GroupImages& images = snapshot.images;
    // A group the mouse refused a report of stays marked, so the next pass
    // tries again whether or not anything marks it anew.
    result.refused.buttons = marks.buttons && !SendButtonCommands(*handle, images.buttons, result);
    result.refused.sensorGroup =
        marks.sensorGroup && !SendSensorGroupCommands(*handle, images, result);
    result.refused.power = marks.power && !SendPowerCommand(*handle, images.power, result);
    result.refused.motionWakeup =
        marks.motionWakeup && !SendMotionWakeupCommand(*handle, images.motionWakeup, result);
    result.delivered = {
        marks.buttons && !result.refused.buttons, marks.sensorGroup && !result.refused.sensorGroup,
        marks.power && !result.refused.power, marks.motionWakeup && !result.refused.motionWakeup};
    UploadMacros(*handle, snapshot.macros, result);
    return result;
}

// A group's shadow takes the new bytes only once the mouse took them, so a
// report that failed is tried again by the next pass.
bool DeviceWorker::SendButtonCommands(hid::HidDevice& handle, const ButtonsImage& image,
                                      PassResult& result) {
    bool allTaken = true;
    for (std::size_t d = 0; d < 5; ++d) {
        const auto begin = image.begin() + static_cast<std::ptrdiff_t>(3 * d);
        const auto shadow = m_shadows.buttons.begin() + static_cast<std::ptrdiff_t>(3 * d);
        if (!std::equal(begin, begin + 3, shadow)) {
            const std::array<std::uint8_t, 4> payload{static_cast<std::uint8_t>(d), begin[0],
                                                      begin[1], begin[2]};
            const hid::FeatureReport report =
                SettingFrame(command::kButtonFunction, m_sequenceNumber.Take(), payload);
            if (Send(handle, report, result)) {
                std::copy(begin, begin + 3, shadow);
            } else {
                allTaken = false;
            }
        }
        // The mouse needs the pause after every button, sent or not.
        PacePass(kSettingWait, result);
    }
    return allTaken;
}

bool DeviceWorker::SendSensorGroupCommands(hid::HidDevice& handle, const GroupImages& images,
                                           PassResult& result) {
    bool allTaken = true;
    // Sends one report of the group and pauses; false when the mouse refused it.
    const auto sendPaced = [&](const hid::FeatureReport& report) {
        const bool taken = Send(handle, report, result);
        PacePass(kSettingWait, result);
        allTaken = allTaken && taken;
        return taken;
    };

    if (images.dpiLevels != m_shadows.dpiLevels &&
        sendPaced(SettingFrame(command::kDpiLevels, m_sequenceNumber.Take(), images.dpiLevels))) {
        m_shadows.dpiLevels = images.dpiLevels;
    }
    if (images.dpiColours != m_shadows.dpiColours &&
        sendPaced(SettingFrame(command::kDpiColours, m_sequenceNumber.Take(), images.dpiColours))) {
        m_shadows.dpiColours = images.dpiColours;
    }
    if (images.reportRate != m_shadows.reportRate &&
        sendPaced(SettingFrame(command::kReportRate, m_sequenceNumber.Take(),
                               std::array<std::uint8_t, 1>{images.reportRate}))) {
        m_shadows.reportRate = images.reportRate;
    }
    if (images.liftOff != m_shadows.liftOff &&
        sendPaced(SettingFrame(command::kLiftOff, m_sequenceNumber.Take(),
                               std::array<std::uint8_t, 2>{images.liftOff, 0x00}))) {
        m_shadows.liftOff = images.liftOff;
    }
    if (images.debounce != m_shadows.debounce &&
        sendPaced(SettingFrame(command::kDebounce, m_sequenceNumber.Take(),
                               std::array<std::uint8_t, 1>{images.debounce}))) {
        m_shadows.debounce = images.debounce;
    }
    const LightingImage& lighting = images.lighting;
    const std::size_t compared = std::min<std::size_t>(lighting[0] + 1u, lighting.size());
    if (!std::equal(lighting.begin(), lighting.begin() + static_cast<std::ptrdiff_t>(compared),
                    m_shadows.lighting.begin())) {
        // The image's own first byte is the frame's length byte.
        static_assert(std::tuple_size_v<LightingImage> - 1 <=
                          hid::kFeatureReportSize - kFramePayloadOffset,
                      "the lighting image does not fit the frame");
        const std::span<const std::uint8_t> payload(lighting.begin() + 1, lighting.end());
        if (sendPaced(BuildCommandFrame(command::kLighting, m_sequenceNumber.Take(), 0x01,
                                        lighting[0], payload))) {
            m_shadows.lighting = lighting;
        }
    }
    return allTaken;
}

bool DeviceWorker::SendPowerCommand(hid::HidDevice& handle, const PowerImage& power,
                                    PassResult& result) {
    if (power == m_shadows.power) {
        return true;
    }
    const bool taken =
        Send(handle, SettingFrame(command::kPowerSaving, m_sequenceNumber.Take(), power), result);
    PacePass(kSettingWait, result);
    if (taken) {
        m_shadows.power = power;
    }
    return taken;
}

bool DeviceWorker::SendMotionWakeupCommand(hid::HidDevice& handle, std::uint8_t wakeup,
                                           PassResult& result) {
    if (wakeup == m_shadows.motionWakeup) {
        return true;
    }
    const bool taken = Send(handle,
                            SettingFrame(command::kMotionWakeup, m_sequenceNumber.Take(),
                                         std::array<std::uint8_t, 1>{wakeup}),
                            result);
    PacePass(kSettingWait, result);
    if (taken) {
        m_shadows.motionWakeup = wakeup;
    }
    return taken;
}

void DeviceWorker::UploadMacros(hid::HidDevice& handle, const std::vector<MacroUpload>& macros,
                                PassResult& result) {
    for (const MacroUpload& macro : macros) {
        MacroImage& shadow = m_macroShadows[macro.slot & 0x0F];
        if (macro.image != shadow) {
            // A packet the mouse refused leaves the shadow, so the macro goes
            // out again with the next pass.
            const int count = MacroPacketCount(macro.image);
            bool delivered = true;
            for (int index = 0; index < count && delivered; ++index) {
                delivered = Send(
                    handle, BuildMacroPacket(macro.image, index, count, m_sequenceNumber.Take()),
                    result);
                PacePass(kSettingWait, result);
            }
            if (delivered) {
                shadow = macro.image;
            }
        }
        PacePass(kSettingWait, result);
    }
}

} // namespace gm::device
