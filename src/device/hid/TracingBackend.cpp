/*
 * Wraps a HID backend and each device it opens, so that reports passing through are also written
 * to a sink as text. TracingBackend::Open puts a TracingDevice around the device it gets; that
 * calls the inner device first and traces from the outcome, handing the result back unchanged. The
 * backend and its devices share one SharedSink, whose mutex keeps lines from different threads
 * apart.
 */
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
    void Write(char marker, const std::uint8_t* bytes, std::size_t count) {
        WriteText(FormatTraceLine(marker, bytes, count));
    }
    void WriteText(const std::string& line) {
        // The sink runs with the mutex held, so it must not cause another trace line on the same
        // thread: std::mutex is not recursive. Formatting is done before the lock is taken.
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
    FeatureTransfer SetFeature(const FeatureReport& report) override {
        const FeatureTransfer transfer = m_inner->SetFeature(report);
        TraceTransfer('>', report, transfer);
        return transfer;
    }
    FeatureTransfer GetFeature(FeatureReport& report) override {
        const FeatureTransfer transfer = m_inner->GetFeature(report);
        TraceTransfer('<', report, transfer);
        return transfer;
    }
    ReadResult ReadInput(std::vector<std::uint8_t>& report) override {
        const ReadResult result = m_inner->ReadInput(report);
        // A read that ends without a report, for instance after Wake, leaves no line.
        if (result == ReadResult::Report) {
            m_sink->Write('i', report.data(), report.size());
        }
        return result;
    }
    void Wake() override { m_inner->Wake(); }
    HidError LastError() const override { return m_inner->LastError(); }

private:
    void TraceTransfer(char marker, const FeatureReport& report, const FeatureTransfer& transfer) {
        // Caps the count at the report's size, so a larger figure from the inner device cannot
        // make the formatter read past the end. A short transfer gives two lines, the bytes that
        // moved and then the reason; one that moved nothing gives only the reason.
        const std::size_t moved = std::min(transfer.bytes, report.size());
        if (moved > 0) {
            m_sink->Write(marker, report.data(), moved);
        }
        if (!transfer.IsComplete()) {
            m_sink->WriteText("! " + DescribeHidError(m_inner->LastError()));
        }
    }

    std::unique_ptr<HidDevice> m_inner;
    // Shared ownership lets a device outlive the backend that opened it and still have a sink to
    // write to.
    std::shared_ptr<SharedSink> m_sink;
};

class TracingBackend final : public HidBackend {
public:
    TracingBackend(std::unique_ptr<HidBackend> inner, TraceSink sink)
        : m_inner(std::move(inner)), m_sink(std::make_shared<SharedSink>(std::move(sink))) {}

    std::vector<HidInterfaceInfo> Enumerate() override { return m_inner->Enumerate(); }
    using HidBackend::Open;

    std::unique_ptr<HidDevice> Open(const std::string& path, HidError* error) override {
        auto device = m_inner->Open(path, error);
        // A failed open is not traced; the caller gets null and whatever the inner backend put in
        // *error.
        if (!device) {
            return nullptr;
        }
        return std::make_unique<TracingDevice>(std::move(device), m_sink);
    }
    int ChangeNotificationFd() const override { return m_inner->ChangeNotificationFd(); }
    std::vector<HidChange> TakeChanges() override { return m_inner->TakeChanges(); }

private:
    std::unique_ptr<HidBackend> m_inner;
    std::shared_ptr<SharedSink> m_sink;
};

} // namespace

std::string FormatTraceLine(char marker, const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    // Each byte takes a space and two digits: two bytes make 1 + 2 * 3 = 7 characters, within the
    // 8 reserved.
    line.reserve(2 + count * 3);
    line += marker;
    for (std::size_t i = 0; i < count; ++i) {
        line += ' ';
        // The high half comes first: 0x0c gives 0 and 12, written as "0c".
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
    }
    return line;
}

std::unique_ptr<HidBackend> MakeTracingBackend(std::unique_ptr<HidBackend> inner, TraceSink sink) {
    return std::make_unique<TracingBackend>(std::move(inner), std::move(sink));
}

} // namespace gm::hid
