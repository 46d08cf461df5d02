#include "device/hid/HidAccess.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace gm::hid {

namespace {

// strerror shares one buffer between threads; strerror_r comes in two
// flavours (GNU returns the text, XSI fills the buffer), and either will do.
[[maybe_unused]] std::string StrerrorText(int result, const char* buffer) {
    return result == 0 ? buffer : "";
}
[[maybe_unused]] std::string StrerrorText(const char* result, const char*) {
    return result ? result : "";
}

std::string SystemErrorText(int errnoValue) {
    char buffer[128] = {};
    std::string text = StrerrorText(::strerror_r(errnoValue, buffer, sizeof buffer), buffer);
    if (text.empty()) {
        return "error " + std::to_string(errnoValue);
    }
    // It goes in the middle of a sentence.
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

std::string DescribeHidError(const HidError& error) {
    std::string text;
    switch (error.kind) {
    case HidErrorKind::None:
        return "no error";
    case HidErrorKind::PermissionDenied:
        text = "permission denied";
        break;
    case HidErrorKind::Gone:
        text = "the device is gone";
        break;
    case HidErrorKind::TimedOut:
        text = "timed out";
        break;
    case HidErrorKind::Refused:
        text = "refused by the device";
        if (error.systemError != 0) {
            text += ", " + SystemErrorText(error.systemError);
        }
        break;
    case HidErrorKind::Short:
        text = "only " + std::to_string(error.bytesMoved) + " of " +
               std::to_string(kFeatureReportSize) + " bytes moved";
        break;
    case HidErrorKind::Other:
        text = error.systemError != 0 ? SystemErrorText(error.systemError) : "failed";
        break;
    }
    constexpr std::string_view kOpenPrefix = "open ";
    if (error.operation.size() > kOpenPrefix.size() && error.operation.starts_with(kOpenPrefix)) {
        text += " while opening " + error.operation.substr(kOpenPrefix.size());
    } else if (!error.operation.empty()) {
        text += " (" + error.operation + ")";
    }
    return text;
}

HidErrorKind HidErrorKindOfErrno(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return HidErrorKind::None;
    case EACCES:
    case EPERM:
        return HidErrorKind::PermissionDenied;
    // The node vanished, or the USB core refuses a device being removed.
    case ENODEV:
    case ENXIO:
    case ENOENT:
    case ESHUTDOWN:
        return HidErrorKind::Gone;
    // A stalled control transfer: the device is there and said no. An I/O
    // error is the same while the node has not hung up, which only the
    // caller holding the node can tell.
    case EPIPE:
    case EIO:
        return HidErrorKind::Refused;
    // Our callers retry EAGAIN themselves where no time limit applies, so one
    // that reaches here is a wait that gave up.
    case ETIMEDOUT:
    case ETIME:
    case EAGAIN:
        return HidErrorKind::TimedOut;
    default:
        return HidErrorKind::Other;
    }
}

HidError ShortTransferError(std::size_t moved, std::string operation) {
    HidError error{HidErrorKind::Short, 0, std::move(operation)};
    error.bytesMoved = moved;
    return error;
}

bool HidInterfaceInfo::DeclaresInputReport(std::uint8_t id) const {
    for (const ReportIdLength& report : inputReports) {
        if (report.id == id) {
            return true;
        }
    }
    return false;
}

std::uint16_t HidInterfaceInfo::FeatureReportLength(std::uint8_t id) const {
    for (const ReportIdLength& report : featureReports) {
        if (report.id == id) {
            return report.byteLength;
        }
    }
    return 0;
}

} // namespace gm::hid
