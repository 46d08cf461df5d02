#include "device/link/InputReader.h"

#include <vector>

namespace gm::device {

InputReader::InputReader(hid::HidBackend& backend, Product product, DeviceEventQueue& queue)
    : backend_(backend), product_(product), queue_(queue) {}

InputReader::~InputReader() {
    stop();
}

void InputReader::recordInterface(int memberIndex, const std::string& path) {
    std::lock_guard lock(mutex_);
    if (inputPath_.empty()) {
        inputIndex_ = memberIndex;
        inputPath_ = path;
    }
}

std::string InputReader::inputPath() const {
    std::lock_guard lock(mutex_);
    return inputPath_;
}

int InputReader::inputIndex() const {
    std::lock_guard lock(mutex_);
    return inputIndex_;
}

void InputReader::start() {
    if (running_.load()) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join(); // a reader that ended by itself
    }
    int index = 0;
    {
        std::lock_guard lock(mutex_);
        device_.reset();
        stopRequested_ = false;
        index = inputIndex_;
    }
    // The interface now at the recorded index must still be this product's.
    std::unique_ptr<hid::HidDevice> device;
    std::uint16_t inputLength = 0;
    for (const hid::HidInterfaceInfo& info : backend_.enumerate()) {
        if (info.memberIndex != index) {
            continue;
        }
        if (info.vendorId == kMouseVendorId && info.productId == ProductIdOf(product_) &&
            !info.permissionDenied) {
            device = backend_.open(info.path);
            inputLength = info.inputReportByteLength;
        }
        break;
    }
    if (!device || inputLength == 0) {
        finish();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        device_ = std::move(device);
    }
    running_.store(true);
    thread_ = std::thread([this, inputLength] { run(inputLength); });
}

void InputReader::run(std::uint16_t inputReportLength) {
    hid::HidDevice* device = nullptr;
    {
        std::lock_guard lock(mutex_);
        device = device_.get();
    }
    std::vector<std::uint8_t> report;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                break;
            }
        }
        report.assign(inputReportLength, 0xFF);
        report[0] = kInputReportId;
        const hid::ReadResult result = device->readInput(report);
        if (result == hid::ReadResult::Gone) {
            break;
        }
        if (result == hid::ReadResult::Report) {
            if (auto event = DecodeInputReport(report)) {
                queue_.push(*event);
            }
        }
    }
    finish();
    running_.store(false);
}

void InputReader::finish() {
    std::lock_guard lock(mutex_);
    inputPath_.clear();
}

void InputReader::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        if (device_) {
            device_->wake();
        }
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    device_.reset();
}

} // namespace gm::device
