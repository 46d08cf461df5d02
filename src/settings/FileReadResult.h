#pragma once

namespace gm {

// How reading a settings file ended. failedLine is the 1-based number of the
// line that failed its check or was missing; 0 when the file could not be
// opened at all (opened is false then).
struct FileReadResult {
    bool opened = false;
    bool ok = false;
    int failedLine = 0;

    explicit operator bool() const { return ok; }
    static FileReadResult Success() { return {true, true, 0}; }
    static FileReadResult NotOpened() { return {false, false, 0}; }
    static FileReadResult FailedAt(int line) { return {true, false, line}; }
};

} // namespace gm
