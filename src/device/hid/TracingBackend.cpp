#include "device/hid/TracingBackend.h"

#include <algorithm>
#include <mutex>

namespace gm::hid {

namespace {

// Readers trace from their own threads; one line must never interleave
// with another.
class SharedSink {
public:
    explicit SharedSink(TraceSink sink) : m_sink(std::move(sink)) {}
    void write(char marker, const std::uint8_t* bytes, std::size_t count) {
        writeText(FormatTraceLine(marker, bytes, count));
    }
    void writeText(const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_sink(line);
    }

private:
    std::mutex m_mutex;
    TraceSink m_sink;
};

class TracingDevice final : public HidDevice {
public:
    TracingDevice(std::unique_ptr<HidDevice> inner, std::shared_ptr<SharedSink> sink)
        : m_inner(std::move(inner)), m_sink(std::move(sink)) {}

    // Only the bytes that moved are shown; a transfer that failed or fell
    // short gets a '!' line with the reason, so a trace never shows a
    // report the mouse did not take or send.
    FeatureTransfer setFeature(const FeatureReport& report) override {
        const FeatureTransfer transfer = m_inner->setFeature(report);
        traceTransfer('>', report, transfer);
        return transfer;
    }
    FeatureTransfer getFeature(FeatureReport& report) override {
        const FeatureTransfer transfer = m_inner->getFeature(report);
        traceTransfer('<', report, transfer);
        return transfer;
    }
    ReadResult readInput(std::vector<std::uint8_t>& report) override {
        const ReadResult result = m_inner->readInput(report);
        if (result == ReadResult::Report) {
            m_sink->write('i', report.data(), report.size());
        }
        return result;
    }
    void wake() override { m_inner->wake(); }
    HidError lastError() const override { return m_inner->lastError(); }

private:
    void traceTransfer(char marker, const FeatureReport& report, const FeatureTransfer& transfer) {
        const std::size_t moved = std::min(transfer.bytes, report.size());
        if (moved > 0) {
            m_sink->write(marker, report.data(), moved);
        }
        if (!transfer.complete()) {
            m_sink->writeText("! " + DescribeHidError(m_inner->lastError()));
        }
    }

    std::unique_ptr<HidDevice> m_inner;
    std::shared_ptr<SharedSink> m_sink;
};

class TracingBackend final : public HidBackend {
public:
    TracingBackend(std::unique_ptr<HidBackend> inner, TraceSink sink)
        : m_inner(std::move(inner)), m_sink(std::make_shared<SharedSink>(std::move(sink))) {}

    std::vector<HidInterfaceInfo> enumerate() override { return m_inner->enumerate(); }
    using HidBackend::open;

    std::unique_ptr<HidDevice> open(const std::string& path, HidError* error) override {
        auto device = m_inner->open(path, error);
        if (!device) {
            return nullptr;
        }
        return std::make_unique<TracingDevice>(std::move(device), m_sink);
    }
    int changeNotificationFd() const override { return m_inner->changeNotificationFd(); }
    std::vector<HidChange> takeChanges() override { return m_inner->takeChanges(); }

private:
    std::unique_ptr<HidBackend> m_inner;
    std::shared_ptr<SharedSink> m_sink;
};

} // namespace

std::string FormatTraceLine(char marker, const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(2 + count * 3);
    line += marker;
    for (std::size_t i = 0; i < count; ++i) {
        line += ' ';
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
    }
    return line;
}

std::unique_ptr<HidBackend> MakeTracingBackend(std::unique_ptr<HidBackend> inner, TraceSink sink) {
    return std::make_unique<TracingBackend>(std::move(inner), std::move(sink));
}

} // namespace gm::hid
