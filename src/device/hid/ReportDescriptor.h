#pragma once

#include "device/hid/HidAccess.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gm::hid {

// The report sizes of one HID interface, from its report descriptor.
struct ReportLayout {
    // The largest report of each kind in bytes, plus one for the report id
    // when the descriptor numbers its reports; 0 when there is none of that
    // kind. These are the lengths the Windows HID stack hands out, which the
    // discovery rules compare against.
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;
    bool usesReportIds = false;
    // The report ids of each kind, ascending, without repeats (0 stands for
    // the single report of a descriptor that does not number them).
    std::vector<std::uint8_t> inputReportIds;
    std::vector<std::uint8_t> outputReportIds;
    std::vector<std::uint8_t> featureReportIds;
    // The length of every report, by id in the same order, in bytes with
    // the id byte when reports are numbered. A hidraw node carries all of
    // them, whatever collection they sit in.
    std::vector<ReportIdLength> inputReports;
    std::vector<ReportIdLength> outputReports;
    std::vector<ReportIdLength> featureReports;
};

// Reads a report descriptor. Nothing in it is trusted: a truncated item, an
// unbalanced Pop or a nesting deeper than any real device uses gives nullopt.
std::optional<ReportLayout> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

} // namespace gm::hid
