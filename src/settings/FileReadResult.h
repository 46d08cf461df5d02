#pragma once

#include <string>

namespace gm {

// How reading a settings file ended. failedLine is the 1-based number of the
// line that failed its check or was missing; 0 when the file could not be
// opened at all (opened is false then) or was refused unread: not a regular
// file, or above the size limit of its kind (opened is true then, as for any
// damaged file). reason names the file and the cause for those two; for a
// failed line it says what form the text has when that is the likely cause
// ("its lines end in CR LF"), and is empty otherwise.
struct FileReadResult {
    bool opened = false;
    bool ok = false;
    int failedLine = 0;
    std::string reason;

    explicit operator bool() const { return ok; }
    static FileReadResult Success() { return {true, true, 0, {}}; }
    static FileReadResult NotOpened(std::string reason = {}) {
        return {false, false, 0, std::move(reason)};
    }
    static FileReadResult Refused(std::string reason) {
        return {true, false, 0, std::move(reason)};
    }
    static FileReadResult FailedAt(int line) { return {true, false, line, {}}; }
};

} // namespace gm
