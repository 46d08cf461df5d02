#pragma once

#include "device/hid/HidAccess.h"

#include <functional>
#include <memory>
#include <string>

namespace gm::hid {

// Wraps a backend so that every report is written out as one line: ">" for
// a feature report sent, "<" for one read, "i" for an input report, then
// the bytes in lower-case hexadecimal separated by spaces (only those that
// moved). A feature report that failed or moved short adds a line "! "
// followed by the reason.
using TraceSink = std::function<void(const std::string& line)>;

std::unique_ptr<HidBackend> MakeTracingBackend(std::unique_ptr<HidBackend> inner, TraceSink sink);

// "> 0c 01 ..." for the given marker and bytes.
std::string FormatTraceLine(char marker, const std::uint8_t* bytes, std::size_t count);

} // namespace gm::hid
