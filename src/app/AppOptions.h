#pragma once

#include "device/hid/EmulatedMouse.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gm {

// The options of gaming-mouse, spelt as gaming-mouse-ctl spells them.
struct AppOptions {
    std::filesystem::path dataDir; // --data-dir DIR; empty when not given
    // --simulate[=OPTIONS]: the emulated mouse instead of hidraw.
    std::optional<hid::EmulatedMouseOptions> simulate;
    bool trace = false; // --trace: every report on stderr
    // --autostart: started by the session or for a mouse just plugged in;
    // without a mouse the program ends quietly instead of saying so.
    bool autostart = false;
    bool help = false;    // --help
    bool version = false; // --version
};

struct AppOptionsResult {
    AppOptions options;
    std::string error; // the first thing that could not be understood; empty when all was
};

// Reads the words after the program name. The options QApplication
// documents are spelt with one dash and left alone, with their values; any
// other word is an error.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& words);

// What --help prints.
const char* AppUsage();
// What --version prints.
const char* AppVersion();

} // namespace gm
