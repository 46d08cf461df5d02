/*
 * Wraps a HID backend so that the reports of each device opened through it are also written as hex
 * lines to a sink. The backend opens the inner device and puts a tracing device around it, which
 * forwards the calls and passes the inner results back unchanged. Backend and devices share
 * ownership of one locked sink, so their lines are serialised and a device can go on tracing after
 * the backend is destroyed.
 */
#include "device/link/TracingBackend.h"

#include <mutex>

namespace gm::device {

namespace {

// Readers trace from their own threads; one line must never interleave
// with another.
class SharedSink {
public:
    explicit SharedSink(TraceSink sink) : sink_(std::move(sink)) {}
    void write(char marker, const std::uint8_t* bytes, std::size_t count) {
        // Formatting touches only the caller's bytes, so it is done before the lock and other
        // threads wait only for the sink call.
        const std::string line = FormatTraceLine(marker, bytes, count);
        std::lock_guard lock(mutex_);
        // Runs with the mutex held, so a sink that traces through this same object again would
        // deadlock.
        sink_(line);
    }

private:
    std::mutex mutex_;
    TraceSink sink_;
};

class TracingDevice final : public hid::HidDevice {
public:
    TracingDevice(std::unique_ptr<hid::HidDevice> inner, std::shared_ptr<SharedSink> sink)
        : inner_(std::move(inner)), sink_(std::move(sink)) {}

    bool setFeature(const hid::FeatureReport& report) override {
        // Traced before the send, so the line is there even when the send fails and stands ahead
        // of any answer to it.
        sink_->write('>', report.data(), report.size());
        return inner_->setFeature(report);
    }
    bool getFeature(hid::FeatureReport& report) override {
        const bool ok = inner_->getFeature(report);
        // A failed read leaves no line, since the buffer then holds no answer to show.
        if (ok) {
            sink_->write('<', report.data(), report.size());
        }
        return ok;
    }
    hid::ReadResult readInput(std::vector<std::uint8_t>& report) override {
        const hid::ReadResult result = inner_->readInput(report);
        if (result == hid::ReadResult::Report) {
            sink_->write('i', report.data(), report.size());
        }
        return result;
    }
    void wake() override { inner_->wake(); }
    hid::HidError lastError() const override { return inner_->lastError(); }

private:
    std::unique_ptr<hid::HidDevice> inner_;
    std::shared_ptr<SharedSink> sink_;
};

class TracingBackend final : public hid::HidBackend {
public:
    TracingBackend(std::unique_ptr<hid::HidBackend> inner, TraceSink sink)
        : inner_(std::move(inner)), sink_(std::make_shared<SharedSink>(std::move(sink))) {}

    std::vector<hid::HidInterfaceInfo> enumerate() override { return inner_->enumerate(); }
    using hid::HidBackend::open;

    std::unique_ptr<hid::HidDevice> open(const std::string& path, hid::HidError* error) override {
        auto device = inner_->open(path, error);
        // Passes on the inner backend's failure; a wrapper around null would crash at its first
        // forwarded call.
        if (!device) {
            return nullptr;
        }
        return std::make_unique<TracingDevice>(std::move(device), sink_);
    }
    int changeNotificationFd() const override { return inner_->changeNotificationFd(); }
    std::vector<hid::HidChange> takeChanges() override { return inner_->takeChanges(); }

private:
    std::unique_ptr<hid::HidBackend> inner_;
    std::shared_ptr<SharedSink> sink_;
};

} // namespace

std::string FormatTraceLine(char marker, const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    // One marker and three characters a byte, with one to spare: '>' with bytes 0a and ff gives ">
    // 0a ff", 7 of the 8 reserved.
    line.reserve(2 + count * 3);
    line += marker;
    for (std::size_t i = 0; i < count; ++i) {
        line += ' ';
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
    }
    return line;
}

std::unique_ptr<hid::HidBackend> MakeTracingBackend(std::unique_ptr<hid::HidBackend> inner,
                                                    TraceSink sink) {
    return std::make_unique<TracingBackend>(std::move(inner), std::move(sink));
}

} // namespace gm::device
