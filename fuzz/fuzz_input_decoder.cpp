// Input reports come from the mouse in any length: the decoder must never
// read past the report and must give a level and rate the profile can index.
#include "device/link/InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the given length, so a read past it is caught.
    const std::vector<std::uint8_t> report(data, data + size);
    const auto event = gm::device::DecodeInputReport(report);
    if (event) {
        if (event->dpiLevel < 0 || event->dpiLevel > 7 || event->rateCode > 3) {
            std::abort();
        }
        (void)gm::device::RateNameOfCode(event->rateCode);
    }
    return 0;
}
