/*
 * Turns a comma-separated list of key=value items into one EmulatedMouseOptions.
 * ParseSimulateOptions cuts the text at the commas and hands the items from left to right to
 * Apply, which writes straight into the shared options object and sends numeric values through
 * Byte. A repeated key overwrites its earlier value, except refuse, which adds up. The first bad
 * item ends the parse, and the half-filled options are dropped.
 */
#include "device/hid/SimulateOptions.h"

#include <charconv>

namespace gm::hid {

namespace {

std::optional<unsigned> Byte(std::string_view text, unsigned max) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // The whole text must be digits: "12x" stops early, "+5" and " 7" never start, and a number
    // too big for unsigned is reported in error instead of wrapping.
    if (text.empty() || error != std::errc{} || stop != end || value > max) {
        return std::nullopt;
    }
    return value;
}

bool Apply(std::string_view item, EmulatedMouseOptions& options) {
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = item.substr(0, equals);
    const std::string_view value = item.substr(equals + 1);
    if (key == "products") {
        if (value != "primary" && value != "secondary" && value != "both") {
            return false;
        }
        // Each flag is ruled out by the other product's name, so "both" matches neither test and
        // sets both.
        options.primaryPresent = value != "secondary";
        options.secondaryPresent = value != "primary";
        return true;
    }
    // The mouse's nodes exist but this user may not open them: what a
    // machine without the udev rule shows.
    if (key == "access") {
        if (value != "granted" && value != "denied") {
            return false;
        }
        options.permissionDenied = value == "denied";
        return true;
    }
    // A mouse that stalls a command: the factory reset, or every setting.
    if (key == "refuse") {
        // The flags are only ever switched on, so refuse=reset,refuse=apply leaves both set.
        if (value == "reset") {
            options.refuseReset = true;
        } else if (value == "apply") {
            options.refuseSettings = true;
        } else {
            return false;
        }
        return true;
    }
    // The limit is picked before the key is known to be valid: charge=3 fails in Byte, while an
    // unknown key with a number up to 255 gets as far as the last else.
    const unsigned max = key == "charge" ? 2 : key == "presence" ? 1 : 255;
    const auto number = Byte(value, max);
    if (!number) {
        return false;
    }
    const auto byte = static_cast<std::uint8_t>(*number);
    if (key == "sensor") {
        options.sensorCode = byte;
    } else if (key == "battery") {
        options.batteryLevel = byte;
    } else if (key == "charge") {
        options.chargeState = byte;
    } else if (key == "presence") {
        options.presenceFlag = byte != 0;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::optional<EmulatedMouseOptions> ParseSimulateOptions(std::string_view text,
                                                         std::string* error) {
    EmulatedMouseOptions options;
    const std::string_view whole = text;
    const auto fail = [&](std::string_view item) -> std::optional<EmulatedMouseOptions> {
        if (error) {
            // An empty item would read as nothing at all; the whole text shows where it is.
            *error =
                item.empty() ? "an empty item in '" + std::string(whole) + "'" : std::string(item);
        }
        return std::nullopt;
    };
    while (!text.empty()) {
        const auto comma = text.find(',');
        // Without a further comma the count is npos and the item is the rest of the text. Two
        // commas in a row give an empty item, which Apply rejects because it has no '='.
        const std::string_view item = text.substr(0, comma);
        if (!Apply(item, options)) {
            return fail(item);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
        if (text.empty()) { // a trailing comma names an empty item
            return fail({});
        }
    }
    return options;
}

} // namespace gm::hid
