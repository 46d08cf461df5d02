/*
 * Helpers shared by the settings tests: reading files, splitting and joining UTF-16 lines, setting
 * known texts, and turning a start-up report into words that are easy to compare. The fixture
 * class gives each test an empty folder of its own and sets the global text table, so a derived
 * SetUp has to call it before it starts a store.
 */
#pragma once

#include "base/AtomicFile.h"
#include "base/TextIds.h"
#include "base/Utf16LineFile.h"
#include "settings/Language.h"
#include "settings/StartupReport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace gm::test {

namespace fs = std::filesystem;

inline fs::path FixturePath(const std::string& name) {
    return fs::path(GM_FIXTURE_DIR) / "settings" / name;
}

inline std::string FixtureBytes(const std::string& name) {
    auto bytes = ReadFileBytes(FixturePath(name));
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The test is
    // marked as failed and goes on with no bytes.
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// A file that cannot be read gives the same result as an empty one, so equal results do not prove
// that a file exists.
inline std::string FileBytes(const fs::path& path) {
    return ReadFileBytes(path).value_or("");
}

// The lines of a UTF-16 line file, and back.
inline std::vector<std::u16string> SplitLines(std::string_view bytes) {
    Utf16LineReader reader(bytes);
    std::vector<std::u16string> lines;
    std::u16string line;
    while (reader.ReadLine(line)) {
        { lines.push_back(line); }
    }
    return lines;
}

inline std::string JoinLines(const std::vector<std::u16string>& lines) {
    Utf16LineWriter writer;
    for (const auto& line : lines) {
        { writer.WriteLine(line); }
    }
    return writer.Bytes();
}

// The texts the model takes its default names from, as the fixtures expect.
inline void SetTestTexts() {
    // Cleared first, so that no text from an earlier test or a loaded language is left.
    TextTable.fill(u"");
    const char16_t* buttons[] = {u"Left", u"Right", u"Middle", u"Forward", u"Back"};
    for (std::size_t i = 0; i < 5; ++i) {
        TextTable[20 + i] = buttons[i];
        TextTable[85 + i] = u"Profile " + std::u16string(1, static_cast<char16_t>(u'1' + i));
    }
    TextTable[textid::Wave] = u"Lighting";
}

// One word pair per report entry, in order: "config created", "profile2 kept-as-bad".
inline std::vector<std::string> Summary(const StartupReport& report) {
    // Both arrays are indexed by the number of the enumerator, so their order must follow
    // StartupItem and StartupEvent. Extend them together with the enums.
    static const char* const items[] = {"language-files", "language", "config", "profile",
                                        "library"};
    static const char* const events[] = {
        "placed",  "not-found", "not-loaded",      "created",     "kept-as-bad",
        "damaged", "repaired",  "sensor-defaults", "read-failed", "write-failed"};
    std::vector<std::string> words;
    for (const StartupEntry& entry : report.entries) {
        {
            // A negative profile number marks an entry that belongs to no profile, and then no
            // number is added.
            words.push_back(items[static_cast<int>(entry.item)] +
                            (entry.profile >= 0 ? std::to_string(entry.profile) : std::string()) +
                            " " + events[static_cast<int>(entry.event)]);
        }
    }
    return words;
}

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side apart, and the test name
        // separates the tests within one.
        m_folder = fs::temp_directory_path() /
                   ("gm-settings-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        SetTestTexts();
    }
    void TearDown() override {
        std::error_code ec;
        // Without owner rights on the folder its content could not be removed. Errors go into ec,
        // so that clean-up does not throw.
        fs::permissions(m_folder, fs::perms::owner_all, ec);
        fs::remove_all(m_folder, ec);
    }
    fs::path m_folder;
};

} // namespace gm::test
