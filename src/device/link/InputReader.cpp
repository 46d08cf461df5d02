/*
 * Reads one product's input interface on a separate thread and pushes the decoded events to the
 * queue. RecordInterface stores what an enumeration found, Start checks and opens the interface at
 * that index, and Run loops until Stop is called or the device is gone. Run then empties the path
 * through Finish, which lets RecordInterface accept a new one.
 */
#include "device/link/InputReader.h"

#include <vector>

namespace gm::device {

bool IsMouseInputInterface(const hid::HidInterfaceInfo& info) {
    return info.DeclaresInputReport(kInputReportId);
}

InputReader::InputReader(hid::HidBackend& backend, Product product, DeviceEventQueue& queue)
    : m_backend(backend), m_product(product), m_queue(queue) {}

InputReader::~InputReader() {
    Stop();
}

void InputReader::RecordInterface(int memberIndex, const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (m_inputPath.empty()) {
        m_inputIndex = memberIndex;
        m_inputPath = path;
    }
}

std::string InputReader::InputPath() const {
    std::lock_guard lock(m_mutex);
    return m_inputPath;
}

int InputReader::InputIndex() const {
    std::lock_guard lock(m_mutex);
    return m_inputIndex;
}

void InputReader::Start() {
    if (m_running.load()) {
        return;
    }
    if (m_thread.joinable()) {
        // Assigning a new thread to one that is still joinable would terminate the program.
        m_thread.join(); // a reader that ended by itself
    }
    int index = 0;
    std::string path;
    {
        // Index and path are copied so that the mutex is not held while enumerating and opening.
        std::lock_guard lock(m_mutex);
        m_device.reset();
        m_stopRequested = false;
        index = m_inputIndex;
        path = m_inputPath;
    }
    // No input interface was found: index 0 is then some other device (a
    // keyboard, often), and a reader there would run and never hear the mouse.
    if (path.empty()) {
        return;
    }
    // The interface now at the recorded index must still be this product's
    // input interface.
    std::unique_ptr<hid::HidDevice> device;
    std::uint16_t inputLength = 0;
    for (const hid::HidInterfaceInfo& info : m_backend.Enumerate()) {
        if (info.memberIndex != index) {
            continue;
        }
        if (info.vendorId == kMouseVendorId && info.productId == ProductIdOf(m_product) &&
            !info.permissionDenied && !info.pending && IsMouseInputInterface(info)) {
            device = m_backend.Open(info.path);
            inputLength = info.inputReportByteLength;
        }
        break;
    }
    // A length of 0 must not reach Run, which writes report[0].
    if (!device || inputLength == 0) {
        Finish();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_device = std::move(device);
    }
    // Set before the thread exists: a Run that ended at once could otherwise store false first and
    // have it overwritten with true.
    m_running.store(true);
    m_thread = std::thread([this, inputLength] { Run(inputLength); });
}

void InputReader::Run(std::uint16_t inputReportLength) {
    hid::HidDevice* device = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // The pointer stays valid without the lock because m_device is reset only after this
        // thread has been joined.
        device = m_device.get();
    }
    std::vector<std::uint8_t> report;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopRequested) {
                break;
            }
        }
        // Refilled for each read so that bytes of an earlier report are not decoded again.
        report.assign(inputReportLength, 0xFF);
        report[0] = kInputReportId;
        const hid::ReadResult result = device->ReadInput(report);
        if (result == hid::ReadResult::Gone) {
            break;
        }
        if (result == hid::ReadResult::Report) {
            if (auto event = DecodeInputReport(report)) {
                m_queue.Push(*event);
            }
        }
    }
    // The path is emptied before m_running drops, so whoever sees the reader ended can record an
    // interface at once.
    Finish();
    m_running.store(false);
}

void InputReader::Finish() {
    std::lock_guard lock(m_mutex);
    m_inputPath.clear();
}

void InputReader::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set before the wake-up, so the loop finds it when the read returns. The lock is released
        // before the join because Run and Finish need it.
        m_stopRequested = true;
        if (m_device) {
            m_device->Wake();
        }
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    m_device.reset();
}

} // namespace gm::device
