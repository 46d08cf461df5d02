/*
 * Decodes the mouse's own input report into a DPI level and a report-rate code, and supplies the
 * text for such a code.
 */
#include "device/link/InputEvent.h"

#include "device/link/DeviceProtocol.h"

#include <algorithm>

namespace gm::device {

std::optional<DeviceEvent> DecodeInputReport(std::span<const std::uint8_t> report) {
    // The size is tested first because bytes up to report[4] are read below.
    if (report.size() < 5 || report[0] != kInputReportId || report[1] != kInputEventDpiAndRate) {
        return std::nullopt;
    }
    DeviceEvent event;
    // A level byte of 3 gives 2; 0 would give -1 and is held at 0.
    event.dpiLevel = std::clamp(static_cast<int>(report[4]) - 1, 0, 7);
    switch (report[3]) {
    case 8:
        event.rateCode = 0;
        break;
    case 4:
        event.rateCode = 1;
        break;
    case 2:
        event.rateCode = 2;
        break;
    default:
        event.rateCode = 3;
        break;
    }
    return event;
}

const char16_t* RateNameOfCode(std::uint8_t rateCode) {
    switch (rateCode) {
    case 0:
        return u"125Hz";
    case 1:
        return u"250Hz";
    case 2:
        return u"500Hz";
    default:
        return u"1000Hz";
    }
}

} // namespace gm::device
