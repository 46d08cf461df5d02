#include "device/link/DeviceWorker.h"

#include "device/link/DeviceProtocol.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace gm::device {

namespace {

constexpr std::chrono::milliseconds kSettingWait{kSettingReportWaitMs};
constexpr std::chrono::milliseconds kStatusWait{kStatusAnswerWaitMs};

template <std::size_t N>
hid::FeatureReport SettingFrame(std::uint8_t command, std::uint8_t sequence,
                                std::uint8_t lengthByte,
                                const std::array<std::uint8_t, N>& payload) {
    return BuildCommandFrame(command, sequence, 0x01, lengthByte, payload);
}

std::string FailureOf(const hid::HidDevice& handle, const char* what) {
    return std::string("the ") + what + " failed: " + hid::DescribeHidError(handle.lastError());
}

bool Gone(const hid::HidDevice& handle) {
    return handle.lastError().kind == hid::HidErrorKind::Gone;
}

} // namespace

DeviceWorker::DeviceWorker(hid::HidBackend& backend, Pacer& pacer, DeviceEventQueue& events,
                           ResultSink sink)
    : backend_(backend), pacer_(pacer), sink_(std::move(sink)), discovery_(backend, events) {}

DeviceWorker::~DeviceWorker() {
    stop();
}

void DeviceWorker::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable() || stopped_) {
        return;
    }
    thread_ = std::thread([this] { run(); });
}

std::uint64_t DeviceWorker::post(DeviceRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return posted_;
        }
        if (auto* pass = std::get_if<PassRequest>(&request)) {
            // Newest first; a shadow change queued after the waiting pass
            // must keep seeing that pass before it, so no merging past it.
            for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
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
                    return posted_;
                }
            }
        }
        queue_.push_back(std::move(request));
        ++posted_;
    }
    wake_.signal();
    return posted_;
}

void DeviceWorker::waitForCompleted(std::uint64_t count) {
    std::unique_lock lock(mutex_);
    completedChanged_.wait(lock, [&] { return completed_ >= count || stopped_; });
}

void DeviceWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        stopping_.store(true);
        queue_.clear();
    }
    pacer_.interrupt();
    wake_.signal();
    if (thread_.joinable()) {
        thread_.join();
    }
    discovery_.stopReaders();
    {
        std::lock_guard lock(mutex_);
        completed_ = posted_;
    }
    completedChanged_.notify_all();
}

void DeviceWorker::run() {
    // What changed before we listened is covered by the first enumeration.
    backend_.takeChanges();
    const int changeFd = backend_.changeNotificationFd();
    for (;;) {
        bool queued = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_.load()) {
                return;
            }
            queued = !queue_.empty();
        }
        // Arrivals and removals that happened before a request are handled
        // before it, so the request sees the mouse as it is now.
        pollfd fds[2] = {{wake_.fd(), POLLIN, 0}, {changeFd, POLLIN, 0}};
        const nfds_t count = changeFd >= 0 ? 2 : 1;
        if (::poll(fds, count, queued ? 0 : -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            wake_.clear();
        }
        if (count == 2 && fds[1].revents != 0 && !stopping_.load()) {
            handleDeviceChanges();
        }
        std::optional<DeviceRequest> request;
        {
            std::lock_guard lock(mutex_);
            if (!queue_.empty()) {
                request = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (request) {
            carryOut(*request);
            {
                std::lock_guard lock(mutex_);
                ++completed_;
            }
            completedChanged_.notify_all();
        }
    }
}

void DeviceWorker::carryOut(DeviceRequest& request) {
    std::visit(
        [this](auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, EnumerateRequest>) {
                sink_(enumerate(EnumerationCause::Requested));
            } else if constexpr (std::is_same_v<T, CheckReadersRequest>) {
                for (Product product : {Product::Primary, Product::Secondary}) {
                    if (discovery_.present(product) && !discovery_.readerRunning(product)) {
                        sink_(enumerate(EnumerationCause::ReaderEnded));
                    }
                }
            } else if constexpr (std::is_same_v<T, StatusRequest>) {
                sink_(StatusQueryResult{queryStatus(), r.afterArrival});
            } else if constexpr (std::is_same_v<T, PassRequest>) {
                sink_(runPass(r.snapshot));
            } else if constexpr (std::is_same_v<T, SyncShadowsRequest>) {
                shadows_ = r.images;
                for (const MacroUpload& macro : r.macros) {
                    macroShadows_[macro.slot & 0x0F] = macro.image;
                    // The mouse's pacing counts macro buttons, sent or not.
                    pause(kSettingWait);
                }
                sink_(DoneResult{});
            } else if constexpr (std::is_same_v<T, InvalidateShadowsRequest>) {
                shadows_ = ImagesMatchingNothing(r.images);
                for (MacroImage& image : macroShadows_) {
                    image.fill(0xFF); // no image starts with FF: every macro differs
                }
                sink_(DoneResult{});
            } else if constexpr (std::is_same_v<T, ResetRequest>) {
                sink_(sendFactoryReset());
            } else if constexpr (std::is_same_v<T, BarrierRequest>) {
                sink_(DoneResult{});
            }
        },
        request);
}

// ---- Discovery ----------------------------------------------------------------

void DeviceWorker::handleDeviceChanges() {
    for (const hid::HidChange& change : backend_.takeChanges()) {
        if (change.kind == hid::HidChangeKind::Arrival) {
            // Notifications come for every HID interface of the system; with
            // both products present nothing new can be ours.
            if (!(discovery_.present(Product::Primary) && discovery_.present(Product::Secondary))) {
                sink_(enumerate(EnumerationCause::Arrival));
            }
        } else if (discovery_.present(Product::Primary) || discovery_.present(Product::Secondary)) {
            sink_(enumerate(EnumerationCause::Removal));
        }
    }
}

EnumerationResult DeviceWorker::enumerate(EnumerationCause cause) {
    discovery_.enumerateDevices();
    return {cause, connectionState()};
}

ConnectionState DeviceWorker::connectionState() const {
    ConnectionState state;
    state.deviceConnected = discovery_.deviceConnected();
    state.permissionDenied = discovery_.permissionDenied();
    state.failure = DescribeConnectionFailure(discovery_);
    state.probe = discovery_.lastProbe();
    for (Product product : {Product::Primary, Product::Secondary}) {
        ProductConnection& p = product == Product::Primary ? state.primary : state.secondary;
        p.present = discovery_.present(product);
        p.featurePath = discovery_.featurePath(product);
        p.featureIndex = discovery_.featureIndex(product);
        p.inputPath = discovery_.inputPath(product);
        p.inputIndex = discovery_.inputIndex(product);
        p.featureHandleOpen = discovery_.featureHandleOpen(product);
        p.readerRunning = discovery_.readerRunning(product);
    }
    return state;
}

// ---- Status and reset -----------------------------------------------------------

StatusReply DeviceWorker::queryStatus() {
    StatusReply reply;
    hid::HidDevice* handle = discovery_.selectCommandHandle();
    if (handle == nullptr) {
        reply.noMouse = true;
        return reply;
    }
    // An empty first answer (the mouse not ready yet) is asked for once more.
    for (int attempt = 0; attempt < 2 && !stopping_.load(); ++attempt) {
        const hid::FeatureReport request =
            BuildCommandFrame(command::kStatusRequest, sequenceNumber_.take(), 0x00, 0x00);
        if (!handle->setFeature(request)) {
            reply.failure = FailureOf(*handle, "status request");
            return reply;
        }
        pause(kStatusWait);
        hid::FeatureReport answer;
        answer.fill(0xFF);
        answer[0] = kCommandReportId;
        if (!handle->getFeature(answer)) {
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

ResetResult DeviceWorker::sendFactoryReset() {
    ResetResult result;
    hid::HidDevice* handle = discovery_.selectCommandHandle();
    if (handle == nullptr) {
        result.noMouse = true;
        return result;
    }
    const std::array<std::uint8_t, 1> payload{0xFF};
    const hid::FeatureReport report =
        BuildCommandFrame(command::kFactoryReset, sequenceNumber_.take(), 0x01, 0x01, payload);
    result.delivered = !stopping_.load() && handle->setFeature(report);
    if (!result.delivered) {
        result.failure = FailureOf(*handle, "factory reset");
    }
    return result;
}

// ---- Setting commands ---------------------------------------------------------

bool DeviceWorker::send(hid::HidDevice& handle, const hid::FeatureReport& report,
                        PassResult& result) {
    // Once the mouse is gone, or we are ending, the rest of the pass only
    // counts as refused: the groups stay marked for the next connection.
    if (stopping_.load() || result.deviceGone) {
        return false;
    }
    if (!handle.setFeature(report)) {
        if (result.failure.empty()) {
            result.failure = FailureOf(handle, "setting report");
        }
        result.deviceGone = Gone(handle);
        return false;
    }
    result.somethingSent = true;
    result.reports.push_back(report);
    return true;
}

void DeviceWorker::pause(std::chrono::milliseconds duration) {
    pacer_.wait(duration);
}

void DeviceWorker::pacePass(std::chrono::milliseconds duration, const PassResult& result) {
    // A gone mouse needs no pacing: the pass ends without its waits.
    if (!result.deviceGone) {
        pacer_.wait(duration);
    }
}

PassResult DeviceWorker::runPass(const PassSnapshot& snapshot) {
    PassResult result;
    result.quiet = snapshot.quiet;
    hid::HidDevice* handle = discovery_.selectCommandHandle();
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
    result.refused.buttons = marks.buttons && !sendButtonCommands(*handle, images.buttons, result);
    result.refused.sensorGroup =
        marks.sensorGroup && !sendSensorGroupCommands(*handle, images, result);
    result.refused.power = marks.power && !sendPowerCommand(*handle, images.power, result);
    result.refused.motionWakeup =
        marks.motionWakeup && !sendMotionWakeupCommand(*handle, images.motionWakeup, result);
    result.delivered = {
        marks.buttons && !result.refused.buttons, marks.sensorGroup && !result.refused.sensorGroup,
        marks.power && !result.refused.power, marks.motionWakeup && !result.refused.motionWakeup};
    uploadMacros(*handle, snapshot.macros, result);
    return result;
}

// A group's shadow takes the new bytes only once the mouse took them, so a
// report that failed is tried again by the next pass.
bool DeviceWorker::sendButtonCommands(hid::HidDevice& handle, const ButtonsImage& image,
                                      PassResult& result) {
    bool allTaken = true;
    for (std::size_t d = 0; d < 5; ++d) {
        const auto begin = image.begin() + static_cast<std::ptrdiff_t>(3 * d);
        const auto shadow = shadows_.buttons.begin() + static_cast<std::ptrdiff_t>(3 * d);
        if (!std::equal(begin, begin + 3, shadow)) {
            const std::array<std::uint8_t, 4> payload{static_cast<std::uint8_t>(d), begin[0],
                                                      begin[1], begin[2]};
            const hid::FeatureReport report =
                SettingFrame(command::kButtonFunction, sequenceNumber_.take(), 0x04, payload);
            if (send(handle, report, result)) {
                std::copy(begin, begin + 3, shadow);
            } else {
                allTaken = false;
            }
        }
        // The mouse needs the pause after every button, sent or not.
        pacePass(kSettingWait, result);
    }
    return allTaken;
}

bool DeviceWorker::sendSensorGroupCommands(hid::HidDevice& handle, const GroupImages& images,
                                           PassResult& result) {
    bool allTaken = true;
    // Sends one report of the group and pauses; false when the mouse refused it.
    const auto sendPaced = [&](const hid::FeatureReport& report) {
        const bool taken = send(handle, report, result);
        pacePass(kSettingWait, result);
        allTaken = allTaken && taken;
        return taken;
    };

    if (images.dpiLevels != shadows_.dpiLevels &&
        sendPaced(
            SettingFrame(command::kDpiLevels, sequenceNumber_.take(), 0x12, images.dpiLevels))) {
        shadows_.dpiLevels = images.dpiLevels;
    }
    if (images.dpiColours != shadows_.dpiColours &&
        sendPaced(
            SettingFrame(command::kDpiColours, sequenceNumber_.take(), 0x18, images.dpiColours))) {
        shadows_.dpiColours = images.dpiColours;
    }
    if (images.reportRate != shadows_.reportRate &&
        sendPaced(SettingFrame(command::kReportRate, sequenceNumber_.take(), 0x01,
                               std::array<std::uint8_t, 1>{images.reportRate}))) {
        shadows_.reportRate = images.reportRate;
    }
    if (images.liftOff != shadows_.liftOff &&
        sendPaced(SettingFrame(command::kLiftOff, sequenceNumber_.take(), 0x02,
                               std::array<std::uint8_t, 2>{images.liftOff, 0x00}))) {
        shadows_.liftOff = images.liftOff;
    }
    if (images.debounce != shadows_.debounce &&
        sendPaced(SettingFrame(command::kDebounce, sequenceNumber_.take(), 0x01,
                               std::array<std::uint8_t, 1>{images.debounce}))) {
        shadows_.debounce = images.debounce;
    }
    const LightingImage& lighting = images.lighting;
    const std::size_t compared = std::min<std::size_t>(lighting[0] + 1u, lighting.size());
    if (!std::equal(lighting.begin(), lighting.begin() + static_cast<std::ptrdiff_t>(compared),
                    shadows_.lighting.begin())) {
        // The image's length byte lands in byte 6 of the frame.
        std::array<std::uint8_t, 24> payload{};
        std::copy(lighting.begin() + 1, lighting.end(), payload.begin());
        if (sendPaced(
                SettingFrame(command::kLighting, sequenceNumber_.take(), lighting[0], payload))) {
            shadows_.lighting = lighting;
        }
    }
    return allTaken;
}

bool DeviceWorker::sendPowerCommand(hid::HidDevice& handle, const PowerImage& power,
                                    PassResult& result) {
    if (power == shadows_.power) {
        return true;
    }
    const bool taken = send(
        handle, SettingFrame(command::kPowerSaving, sequenceNumber_.take(), 0x02, power), result);
    pacePass(kSettingWait, result);
    if (taken) {
        shadows_.power = power;
    }
    return taken;
}

bool DeviceWorker::sendMotionWakeupCommand(hid::HidDevice& handle, std::uint8_t wakeup,
                                           PassResult& result) {
    if (wakeup == shadows_.motionWakeup) {
        return true;
    }
    const bool taken = send(handle,
                            SettingFrame(command::kMotionWakeup, sequenceNumber_.take(), 0x01,
                                         std::array<std::uint8_t, 1>{wakeup}),
                            result);
    pacePass(kSettingWait, result);
    if (taken) {
        shadows_.motionWakeup = wakeup;
    }
    return taken;
}

void DeviceWorker::uploadMacros(hid::HidDevice& handle, const std::vector<MacroUpload>& macros,
                                PassResult& result) {
    for (const MacroUpload& macro : macros) {
        MacroImage& shadow = macroShadows_[macro.slot & 0x0F];
        if (macro.image != shadow) {
            // A packet the mouse refused leaves the shadow, so the macro goes
            // out again with the next pass.
            const int count = MacroPacketCount(macro.image);
            bool delivered = true;
            for (int index = 0; index < count && delivered; ++index) {
                delivered = send(
                    handle, BuildMacroPacket(macro.image, index, count, sequenceNumber_.take()),
                    result);
                pacePass(kSettingWait, result);
            }
            if (delivered) {
                shadow = macro.image;
            }
        }
        pacePass(kSettingWait, result);
    }
}

} // namespace gm::device
