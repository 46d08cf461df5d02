// Report descriptors come from whatever device is plugged in: the parser must
// survive any bytes and keep its results consistent.
#include "device/hid/ReportDescriptor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto layout = gm::hid::ParseReportDescriptor(std::span(data, size));
    if (!layout) {
        return 0;
    }
    // A kind without any report has no length, and a numbered report is
    // at least its id byte long.
    const auto check = [&](std::uint16_t length, const auto& ids) {
        if (ids.empty() && length != 0) {
            std::abort();
        }
        if (!ids.empty() && layout->usesReportIds && length == 0) {
            std::abort();
        }
    };
    check(layout->inputReportByteLength, layout->inputReportIds);
    check(layout->outputReportByteLength, layout->outputReportIds);
    check(layout->featureReportByteLength, layout->featureReportIds);
    // The ids of a kind ascend without repeats, an unnumbered descriptor has
    // only id 0, and each id has its report, the longest being the kind's length.
    const auto checkIds = [&](const auto& ids, const auto& reports, std::uint16_t length) {
        if (reports.size() != ids.size()) {
            std::abort();
        }
        std::uint16_t longest = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if ((i > 0 && ids[i] <= ids[i - 1]) || reports[i].id != ids[i] ||
                (!layout->usesReportIds && ids[i] != 0)) {
                std::abort();
            }
            longest = std::max(longest, reports[i].byteLength);
        }
        if (longest != length) {
            std::abort();
        }
    };
    checkIds(layout->inputReportIds, layout->inputReports, layout->inputReportByteLength);
    checkIds(layout->outputReportIds, layout->outputReports, layout->outputReportByteLength);
    checkIds(layout->featureReportIds, layout->featureReports, layout->featureReportByteLength);
    return 0;
}
