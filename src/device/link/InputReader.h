#pragma once

#include "device/hid/HidAccess.h"
#include "device/link/DeviceEventQueue.h"
#include "device/link/DeviceProtocol.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace gm::device {

// The interface declares the mouse's input report 5, whatever else it has.
bool IsMouseInputInterface(const hid::HidInterfaceInfo& info);

// The reader of one product's input interface. It decodes the mouse's own
// changes on a thread of its own and only hands them to the queue. It can
// always be stopped: stop() wakes the blocked read and joins the thread.
class InputReader {
public:
    InputReader(hid::HidBackend& backend, Product product, DeviceEventQueue& queue);
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Records the input interface found by an enumeration, unless one is
    // already recorded (a recorded path stays until its reader ends).
    void RecordInterface(int memberIndex, const std::string& path);
    std::string InputPath() const;
    int InputIndex() const;

    // Opens the recorded input interface and starts the thread; does
    // nothing while a reader of this product runs. Without a recorded
    // interface nothing starts; one that is missing, cannot be opened,
    // belongs to another product or does not declare input report 5 ends
    // the reader at once (its path is emptied so the next enumeration records
    // the interface anew).
    void Start();
    bool Running() const { return m_running.load(); }
    void Stop();

private:
    void Run(std::uint16_t inputReportLength);
    void Finish();

    hid::HidBackend& m_backend;
    const Product m_product;
    DeviceEventQueue& m_queue;

    mutable std::mutex m_mutex;
    std::string m_inputPath;
    int m_inputIndex = 0;
    std::unique_ptr<hid::HidDevice> m_device;
    bool m_stopRequested = false;

    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace gm::device
