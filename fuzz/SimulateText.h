/*
 * Writes emulated mouse options as comma-separated key=value text and compares two option sets
 * field by field, which together allow a round-trip check.
 */
#pragma once

// The --simulate text that stands for a set of options, so a target can check
// that what was parsed reads back the same.

#include "device/hid/EmulatedMouse.h"

#include <string>

namespace gm::fuzz {

inline std::string SimulateText(const hid::EmulatedMouseOptions& o) {
    std::string text = "products=";
    // "primary" is the fallback, so it also results when neither product is present.
    text += o.primaryPresent && o.secondaryPresent ? "both"
            : o.secondaryPresent                   ? "secondary"
                                                   : "primary";
    text += ",sensor=" + std::to_string(o.sensorCode);
    text += ",battery=" + std::to_string(o.batteryLevel);
    text += ",charge=" + std::to_string(o.chargeState);
    // The std::string wrapper is needed because two character pointers cannot be added.
    text += std::string(",presence=") + (o.presenceFlag ? "1" : "0");
    text += std::string(",access=") + (o.permissionDenied ? "denied" : "granted");
    // Refusals are written only when set; with both, the key appears twice.
    if (o.refuseReset) {
        text += ",refuse=reset";
    }
    if (o.refuseSettings) {
        text += ",refuse=apply";
    }
    return text;
}

// interfaceCount is compared although SimulateText never writes it, so parsing must arrive at the
// same count without being told.
inline bool SameSimulation(const hid::EmulatedMouseOptions& a, const hid::EmulatedMouseOptions& b) {
    return a.primaryPresent == b.primaryPresent && a.secondaryPresent == b.secondaryPresent &&
           a.sensorCode == b.sensorCode && a.batteryLevel == b.batteryLevel &&
           a.chargeState == b.chargeState && a.presenceFlag == b.presenceFlag &&
           a.permissionDenied == b.permissionDenied && a.refuseReset == b.refuseReset &&
           a.refuseSettings == b.refuseSettings && a.interfaceCount == b.interfaceCount;
}

} // namespace gm::fuzz
