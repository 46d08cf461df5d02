#include "app/AppOptions.h"

#include "device/hid/SimulateOptions.h"

#include <string_view>

namespace gm {

namespace {

constexpr std::string_view kDataDir = "--data-dir";
constexpr std::string_view kSimulate = "--simulate";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

AppOptionsResult ParseAppOptions(const std::vector<std::string>& words) {
    AppOptionsResult result;
    AppOptions& options = result.options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--trace") {
            options.trace = true;
        } else if (word == "--autostart") {
            options.autostart = true;
        } else if (word == kDataDir) {
            if (i + 1 >= words.size() || words[i + 1].empty()) {
                result.error = "--data-dir needs a folder";
                return result;
            }
            options.dataDir = words[++i];
        } else if (StartsWith(word, std::string(kDataDir) + "=")) {
            const std::string_view folder = word.substr(kDataDir.size() + 1);
            if (folder.empty()) {
                result.error = "--data-dir needs a folder";
                return result;
            }
            options.dataDir = std::string(folder);
        } else if (word == kSimulate || StartsWith(word, std::string(kSimulate) + "=")) {
            const std::string_view text =
                word == kSimulate ? std::string_view{} : word.substr(kSimulate.size() + 1);
            std::string bad;
            options.simulate = hid::ParseSimulateOptions(text, &bad);
            if (!options.simulate) {
                result.error = "bad --simulate option: " + bad;
                return result;
            }
        } else if (StartsWith(word, "--")) {
            result.error = "unknown option: " + std::string(word);
            return result;
        }
        // Anything else belongs to Qt ("-platform offscreen", "-style ...").
    }
    return result;
}

const char* AppUsage() {
    return "usage: gaming-mouse [--data-dir DIR] [--simulate[=OPTIONS]] [--trace] [--autostart]\n"
           "\n"
           "  --data-dir DIR        the data folder (default $GAMING_MOUSE_DATA_DIR, else\n"
           "                        $XDG_CONFIG_HOME/GamingMouseData20230515A)\n"
           "  --simulate[=OPTIONS]  an emulated mouse instead of the real one; OPTIONS,\n"
           "                        comma-separated: products=primary|secondary|both,\n"
           "                        sensor=CODE, battery=N, charge=0|1|2, presence=0|1,\n"
           "                        access=granted|denied\n"
           "  --trace               print every report on stderr: '>' sent, '<' read,\n"
           "                        'i' input, then the bytes in hexadecimal\n"
           "  --autostart           started at login or for a mouse just plugged in: end\n"
           "                        quietly when no mouse is there\n";
}

} // namespace gm
