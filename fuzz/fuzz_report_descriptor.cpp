// Report descriptors come from whatever device is plugged in: the parser must
// survive any bytes and keep its results consistent.
#include "device/hid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto layout = gm::hid::ParseReportDescriptor(std::span(data, size));
    if (!layout)
        return 0;
    // A kind without any report has no length, and a numbered report is
    // at least its id byte long.
    const auto check = [&](std::uint16_t length, const auto& ids) {
        if (ids.empty() && length != 0)
            std::abort();
        if (!ids.empty() && layout->usesReportIds && length == 0)
            std::abort();
    };
    check(layout->inputReportByteLength, layout->inputReportIds);
    check(layout->outputReportByteLength, layout->outputReportIds);
    check(layout->featureReportByteLength, layout->featureReportIds);
    return 0;
}
