/*
 * Fixes the order in which the user data folder is chosen, the folder names that are refused, and
 * the variables that decide whether the locale is Chinese. The tested functions take their input
 * from the process environment, so the tests set it through ScopedEnv, whose destructor undoes the
 * change at the end of each scope. The environment is shared by the whole process, so these tests
 * must not run beside other threads that read or change it.
 */
#include "settings/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace gm {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable, which differs from setting it to an empty string.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old text is copied because the pointer from getenv may become invalid once setenv
        // changes the variable.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Not copied, so the name must outlive the object; the callers pass string literals.
    const char* m_name;
    // Empty when the variable was not set, so the destructor removes it instead of leaving an
    // empty one.
    std::optional<std::string> m_old;
};

TEST(DataFolderTest, OptionThenVariableThenXdgThenHome) {
    struct Case {
        const char* name;
        const char* option;
        const char* dataDir;
        const char* xdg;
        const char* expected;
    };
    // The option and GAMING_MOUSE_DATA_DIR name the folder itself and are used as given. The XDG
    // and HOME folders are only parents, so the program's own folder name is added, below .config
    // in the case of HOME.
    const Case cases[] = {
        {"option wins", "/opt/d", "/env/d", "/xdg", "/opt/d"},
        {"variable", "", "/env/d", "/xdg", "/env/d"},
        {"empty variable is unset", "", "", "/xdg", "/xdg/GamingMouseData20230515A/"},
        {"home", "", nullptr, nullptr, "/home/u/.config/GamingMouseData20230515A/"},
    };
    // Relative names are expected to be joined to this folder, so rel/d becomes the current folder
    // plus /rel/d.
    const std::string cwd = std::filesystem::current_path().string();
    const struct {
        const char* name;
        const char* option;
        const char* dataDir;
        std::string expected;
    } relative[] = {
        {"relative option", "rel/d", "/env/d", cwd + "/rel/d"},
        {"relative variable", "", "rel/e", cwd + "/rel/e"},
    };
    // Set for all cases, so the last fallback does not depend on the user who runs the test.
    ScopedEnv home("HOME", "/home/u");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv dataDir("GAMING_MOUSE_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(ResolveUserDataFolder(c.option).string(), c.expected);
    }
    // The profile paths in config.ini must not depend on the folder the
    // program is started from.
    for (const auto& c : relative) {
        SCOPED_TRACE(c.name);
        ScopedEnv dataDir("GAMING_MOUSE_DATA_DIR", c.dataDir);
        EXPECT_EQ(ResolveUserDataFolder(c.option).string(), c.expected);
    }
}

// A name config.ini cannot store is refused before anything is made, however
// the folder was given (here the variable, which no option parser checks).
TEST(DataFolderTest, AFolderNameWithAControlCharacterIsNeitherMadeNorUsed) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / "gm-data-folder-name";
    // The folder name is fixed, so leftovers of an aborted run could otherwise make a refused
    // folder seem to exist.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    struct Case {
        std::string name;
        std::string error; // empty: the folder is made
    };
    // The last name checks that non-ASCII letters pass. In UTF-8 their bytes are 0x80 or higher,
    // which is negative where char is signed, so a plain comparison with 0x20 would wrongly take
    // them for control characters.
    const Case cases[] = {
        {"line\nbreak", "the folder name holds a control character (\\x0A)"},
        {"carriage\rreturn", "the folder name holds a control character (\\x0D)"},
        {"escape\x1B[2J", "the folder name holds a control character (\\x1B)"},
        {"Grüße und Räume", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary path may go at the end of this statement, since setenv copies the value.
        ScopedEnv dataDir("GAMING_MOUSE_DATA_DIR", (scratch / c.name).c_str());
        const std::filesystem::path folder = ResolveUserDataFolder();
        std::string error;
        EXPECT_EQ(EnsureDataFolders(folder, &error), c.error.empty());
        EXPECT_EQ(std::filesystem::exists(scratch / c.name), c.error.empty());
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error + ", which config.ini cannot store"), std::string::npos)
                << error;
            // The message must show the character only in its escaped form, so that it stays on
            // one line and sends no control code to a terminal.
            EXPECT_EQ(error.find_first_of("\n\r\x1B"), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(scratch);
}

TEST(DataFolderTest, ChineseLocaleFollowsTheFirstSetVariable) {
    // LC_ALL outranks the other two, so it has to be absent for LC_MESSAGES to be seen winning
    // over LANG.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "zh_CN.UTF-8");
    ScopedEnv lang("LANG", "en_US.UTF-8");
    EXPECT_TRUE(SystemLocaleIsChinese());
    // A second guard on the same variable works because destruction runs in reverse: this one
    // removes LC_ALL again, then the first restores the original value.
    ScopedEnv allEnglish("LC_ALL", "C");
    EXPECT_FALSE(SystemLocaleIsChinese());
}

} // namespace
} // namespace gm
