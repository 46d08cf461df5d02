#pragma once

namespace gm {

// How reading a settings file ended. failedLine is the 1-based line that
// failed the check, or the line that was missing (0
// for a file that could not be opened at all).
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
