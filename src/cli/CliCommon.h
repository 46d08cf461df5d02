#pragma once

// Shared pieces of gaming-mouse-ctl: the command table entry, the options
// every command takes, exit codes and a small JSON writer.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm {
struct UserData;
}

namespace gm::cli {

class RunningWindow;

inline constexpr std::string_view kProgramName = "gaming-mouse-ctl";

enum ExitCode : int {
    kExitOk = 0,     // done
    kExitFailed = 1, // bad input or a failed operation; one line on stderr says why
    kExitUsage = 2,  // the command line itself is wrong; stderr says what and where help is
};

// Whether a word is spelt as an option: a dash and more ("-x", "--name").
// A lone "-" is a word, as is everything after "--".
bool IsOptionWord(std::string_view word);

// The words after the group's first word, with the options not yet taken.
// Options are only looked for before a "--" word.
class ArgList {
public:
    ArgList() = default;
    explicit ArgList(std::vector<std::string> words) : m_words(std::move(words)) {}

    // Removes "--name" and says whether it was there.
    bool TakeFlag(std::string_view name);
    // Whether "--name" or "--name=VALUE" is there; takes nothing.
    bool Holds(std::string_view name) const;
    // Removes "--name VALUE" or "--name=VALUE"; nullopt when absent. A
    // "--name" at the end or followed by another option sets *missingValue
    // (and takes only "--name"): "--name=-x" is how a value starting with a
    // dash is given.
    std::optional<std::string> TakeValue(std::string_view name, bool* missingValue = nullptr);
    // The words that are not options, in order.
    std::vector<std::string> Positional() const;
    // The first remaining word that looks like an option, if any.
    std::optional<std::string> UnknownOption() const;

private:
    // The end of the options: the "--" word, else the end.
    std::vector<std::string>::iterator OptionsEnd();
    std::vector<std::string>::const_iterator OptionsEnd() const;

    std::vector<std::string> m_words;
};

// The words of the command line sorted out: --data-dir, --json, --help and
// --version may stand anywhere before a "--"; the first other word is the
// command and everything else is left, in order, for its group.
struct GlobalOptions {
    std::optional<std::string> command;
    std::optional<std::string> dataDir;
    std::vector<std::string> after;         // for the command's group
    std::optional<std::string> firstOption; // the first option left, for "unknown option"
    bool json = false, help = false, version = false;
    std::string error; // a usage error met on the way ("--data-dir" without a folder)
};
GlobalOptions ParseGlobalOptions(const std::vector<std::string>& words);

struct CliContext;

// One entry of the dispatch table in main.cpp.
struct CommandGroup {
    // The first words this entry handles, separated by spaces ("settings",
    // or "list status apply" for a group of top-level commands).
    std::string_view words;
    // Usage lines shown by --help, each ending in "\n".
    std::string_view usage;
    int (*run)(CliContext& context);
    // The commands with JSON output, separated by spaces: for a group with
    // one first word the word after it ("show"), else the first word itself.
    // --json on any other command is a usage error.
    std::string_view jsonWords;
};

struct CliContext {
    std::string command;           // the first word, e.g. "settings"
    ArgList args;                  // what follows it, common options removed
    std::filesystem::path dataDir; // --data-dir DIR, empty when not given
    bool json = false;             // --json
    std::ostream& out;
    std::ostream& err;
    const CommandGroup* group = nullptr;

    // Filled by the first runningWindow().
    struct WindowLookup {
        bool done = false;
        std::shared_ptr<RunningWindow> window;
    };
    mutable WindowLookup windowLookup = {};

    // Opens the data folder (--data-dir, else $GAMING_MOUSE_DATA_DIR, else
    // the user's configuration folder) as every program does at start:
    // OpenUserData. When not even the folder can be opened, says why on
    // stderr and returns false with kExitFailed in *exitCode.
    bool OpenUserData(UserData& data, int* exitCode) const;

    // The gaming-mouse running for this data folder, looked for once; null
    // when none runs for it. It owns the folder and the mouse then, and the
    // commands that would write either go through it.
    RunningWindow* Window() const;
    // "gaming-mouse-ctl: the window is running ...; WHAT_TO_DO" for a command
    // the window does not take; returns kExitFailed.
    int RefusedWhileWindowRuns(const std::string& whatToDo) const;

    // "gaming-mouse-ctl: MESSAGE" and where help is on stderr; returns kExitUsage.
    int UsageError(const std::string& message) const;
    // "gaming-mouse-ctl: REASON" on stderr; returns kExitFailed.
    int Failure(const std::string& reason) const;

    // The positional words, requiring exactly `count` of them and no option
    // left over; false after reporting a usage error into *exitCode.
    bool ExpectWords(std::size_t count, std::vector<std::string>& words, int* exitCode) const;
};

// A usage error as GNU programs report it: "gaming-mouse-ctl: MESSAGE" and a
// line naming --help, on `err`. Returns kExitUsage.
int ReportUsageError(std::ostream& err, std::string_view message);

// Whether `word` is one of the words in `list` (words separated by spaces).
bool ListHoldsWord(std::string_view list, std::string_view word);

// Parses a profile number 0..4; nullopt for anything else.
std::optional<int> ParseProfileNumber(std::string_view text);

// Writes JSON text in order; commas and quoting are handled here.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name); // inside an object, before each value
    JsonWriter& Value(std::string_view text);
    JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
    JsonWriter& Value(const std::u16string& text); // converted to UTF-8
    JsonWriter& Value(std::int64_t number);
    JsonWriter& Value(int number) { return Value(static_cast<std::int64_t>(number)); }
    JsonWriter& Value(std::uint32_t number) { return Value(static_cast<std::int64_t>(number)); }
    JsonWriter& Value(bool flag);
    // Ends the document with a line feed.
    void Finish();

private:
    void Separate();
    std::ostream& m_out;
    std::vector<bool> m_first; // per open container: no element written yet
    bool m_afterKey = false;
};

// The text in quotes, JSON-escaped.
std::string JsonQuote(std::string_view utf8);

} // namespace gm::cli
