/*
 * Gives the macro tests their input files and a temporary folder for what they write; the build
 * has to define GM_FIXTURE_DIR as a string.
 */
#pragma once

#include "base/AtomicFile.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace gm::test {

inline std::string FixtureBytes(const char* name) {
    // An unreadable file looks the same as an empty one, so tests that need the content check for
    // that.
    return ReadFileBytes(std::filesystem::path(GM_FIXTURE_DIR) / "macro" / name).value_or("");
}

inline std::filesystem::path FixturePath(const char* name) {
    return std::filesystem::path(GM_FIXTURE_DIR) / "macro" / name;
}

// A fresh folder for files a test writes, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag)
        : m_path(std::filesystem::temp_directory_path() /
                 ("gm-macro-" + tag + "-" + std::to_string(::getpid()))) {
        // An earlier run with the same process id may have left files behind.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace gm::test
