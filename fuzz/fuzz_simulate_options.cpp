// Any text as the OPTIONS of --simulate: no crash; a refusal always names what
// it refused (an item of the text, or an empty item); and what was accepted
// reads back the same from the text that stands for it.
#include "SimulateText.h"
#include "device/hid/SimulateOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gm;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto options = hid::ParseSimulateOptions(text, &error);
    if (!options) {
        if (error.empty()) {
            std::abort();
        }
        const bool namesAnItem =
            ("," + std::string(text) + ",").find("," + error + ",") != std::string::npos;
        if (!namesAnItem && error != "an empty item in '" + std::string(text) + "'") {
            std::abort();
        }
        return 0;
    }
    if (!options->primaryPresent && !options->secondaryPresent) {
        std::abort();
    }
    if (options->chargeState > 2) {
        std::abort();
    }
    std::string again;
    const auto reread = hid::ParseSimulateOptions(fuzz::SimulateText(*options), &again);
    if (!reread || !fuzz::SameSimulation(*options, *reread)) {
        std::abort();
    }
    return 0;
}
