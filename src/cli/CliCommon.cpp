/*
 * Sorts the command line into common options, a command and its leftover words, and gives the
 * commands shared ways to consume those words, report errors and print JSON. A command removes the
 * options it knows from its argument list; whatever still looks like an option afterwards is an
 * error, so the taking must come before the check for leftovers. The error helpers print one
 * message and return the exit code to pass up. The JSON writer keeps a stack of open containers to
 * decide where commas go.
 */
#include "cli/CliCommon.h"

#include "base/TextConvert.h"
#include "cli/RunningWindow.h"
#include "settings/DataFolder.h"
#include "settings/UserData.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace gm::cli {

// "--" itself passes this test, so callers that treat it as the end of the options must look for
// it first.
bool IsOptionWord(std::string_view word) {
    return word.size() > 1 && word[0] == '-';
}

std::vector<std::string>::iterator ArgList::OptionsEnd() {
    return std::find(m_words.begin(), m_words.end(), "--");
}

std::vector<std::string>::const_iterator ArgList::OptionsEnd() const {
    return std::find(m_words.begin(), m_words.end(), "--");
}

// Removes the first match only and needs the exact word. A repeated flag, or one spelt "--name=x",
// stays in the list and is later reported as unknown.
bool ArgList::TakeFlag(std::string_view name) {
    for (auto it = m_words.begin(); it != OptionsEnd(); ++it) {
        if (*it == name) {
            m_words.erase(it);
            return true;
        }
    }
    return false;
}

bool ArgList::Holds(std::string_view name) const {
    for (auto it = m_words.begin(); it != OptionsEnd(); ++it) {
        // The length test keeps the index in range, and the "=" test stops a longer name from
        // matching: "--tracer" is not "--trace".
        if (*it == name || (it->size() > name.size() && it->compare(0, name.size(), name) == 0 &&
                            (*it)[name.size()] == '=')) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ArgList::TakeValue(std::string_view name, bool* missingValue) {
    for (auto it = m_words.begin(); it != OptionsEnd(); ++it) {
        if (*it == name) {
            // A following option is the user's next option, not this one's
            // value: "--index --json" lacks the index.
            if (it + 1 == OptionsEnd() || IsOptionWord(*(it + 1))) {
                m_words.erase(it);
                if (missingValue) {
                    *missingValue = true;
                }
                return std::nullopt;
            }
            // Copied before the erase, which would invalidate the iterator and remove the word.
            std::string value = *(it + 1);
            m_words.erase(it, it + 2);
            return value;
        }
        if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 &&
            (*it)[name.size()] == '=') {
            // "--index=" yields an empty string here, not a missing value; telling the two apart
            // is left to the caller.
            std::string value = it->substr(name.size() + 1);
            m_words.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ArgList::Positional() const {
    std::vector<std::string> words;
    const auto end = OptionsEnd();
    for (auto it = m_words.begin(); it != end; ++it) {
        if (!IsOptionWord(*it)) {
            words.push_back(*it);
        }
    }
    if (end != m_words.end()) {
        // Words after "--" are taken as they are, dashes included, and the "--" itself is skipped.
        words.insert(words.end(), end + 1, m_words.end());
    }
    return words;
}

std::optional<std::string> ArgList::UnknownOption() const {
    for (auto it = m_words.begin(); it != OptionsEnd(); ++it) {
        if (IsOptionWord(*it)) {
            return *it;
        }
    }
    return std::nullopt;
}

// One pass from left to right: "--data-dir d status --index 2 --json" gives the folder d, the
// command "status", json set, and "--index", "2" left over. An unknown option before the command
// does not stop the search for it.
GlobalOptions ParseGlobalOptions(const std::vector<std::string>& words) {
    GlobalOptions parsed;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (endOfOptions) {
            if (!parsed.command) {
                parsed.command = word;
            } else {
                parsed.after.push_back(word);
            }
        } else if (word == "--") {
            endOfOptions = true;
            // The marker is kept among the leftovers so that ArgList finds the same boundary
            // later.
            parsed.after.push_back(word);
        } else if (word == "--data-dir") {
            // A folder whose name starts with a dash is given as --data-dir=-x.
            if (i + 1 == words.size() || IsOptionWord(words[i + 1])) {
                parsed.error = "option '--data-dir' needs a folder";
                return parsed;
            }
            parsed.dataDir = words[++i];
        } else if (word.rfind("--data-dir=", 0) == 0) {
            parsed.dataDir = word.substr(11);
        } else if (word == "--json") {
            parsed.json = true;
        } else if (word == "--help" || word == "-h") {
            parsed.help = true;
        } else if (word == "--version") {
            parsed.version = true;
        } else if (!parsed.command && !IsOptionWord(word)) {
            parsed.command = word;
        } else {
            if (!parsed.firstOption && IsOptionWord(word)) {
                parsed.firstOption = word;
            }
            parsed.after.push_back(word);
        }
    }
    return parsed;
}

bool CliContext::OpenUserData(UserData& data, int* exitCode) const {
    UserDataOptions options;
    options.folder = dataDir;
    std::string error;
    // The qualification is needed: inside this member, the plain name would find the member
    // itself.
    if (gm::OpenUserData(options, data, &error)) {
        return true;
    }
    *exitCode = Failure(error);
    return false;
}

RunningWindow* CliContext::Window() const {
    if (!windowLookup.done) {
        // Set before the search, so a null result is remembered as well and the search is not
        // repeated. The context keeps ownership of the window; callers get a plain pointer.
        windowLookup.done = true;
        windowLookup.window = RunningWindow::Find(ResolveUserDataFolder(dataDir));
    }
    return windowLookup.window.get();
}

int CliContext::RefusedWhileWindowRuns(const std::string& whatToDo) const {
    return Failure("the gaming-mouse window is running for this data folder and owns it and the "
                   "mouse; " +
                   whatToDo);
}

int ReportUsageError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << message << "\nTry '" << kProgramName
        << " --help' for more information.\n";
    return kExitUsage;
}

bool ListHoldsWord(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const std::size_t space = list.find(' ');
        // At the last word space is npos and substr takes the whole rest. Whole words are
        // compared, so "stat" is not found in "list status apply".
        if (list.substr(0, space) == word) {
            return true;
        }
        if (space == std::string_view::npos) {
            break;
        }
        list.remove_prefix(space + 1);
    }
    return false;
}

int CliContext::UsageError(const std::string& message) const {
    return ReportUsageError(err, message);
}

int CliContext::Failure(const std::string& reason) const {
    err << kProgramName << ": " << reason << "\n";
    return kExitFailed;
}

bool CliContext::ExpectWords(std::size_t count, std::vector<std::string>& words,
                             int* exitCode) const {
    // Leftover options are reported before the count, so a mistyped option is named instead of
    // appearing as a wrong number of words.
    if (const auto option = args.UnknownOption()) {
        *exitCode = UsageError("unknown option '" + *option + "'");
        return false;
    }
    words = args.Positional();
    if (words.size() != count) {
        *exitCode = UsageError(words.size() < count ? "missing arguments" : "too many arguments");
        return false;
    }
    return true;
}

std::optional<int> ParseProfileNumber(std::string_view text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '4') {
        return text[0] - '0';
    }
    return std::nullopt;
}

std::string JsonQuote(std::string_view utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (u < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
                quoted += buffer;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

// Runs before each key, value and opening bracket. For an object with a = 1 and b = 2, the first
// key finds the "first" mark and writes no comma, its value only clears m_afterKey, and the second
// key writes the comma.
void JsonWriter::Separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back()) {
            m_out << ',';
        }
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    // Must come before the push: the comma belongs to the enclosing container, not to the new one.
    Separate();
    m_out << '{';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Needs a matching Begin call, since popping an empty stack is undefined. The enclosing
    // container was already marked as non-empty when this one opened.
    m_first.pop_back();
    m_out << '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    m_out << '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    m_first.pop_back();
    m_out << ']';
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Separate();
    m_out << JsonQuote(name) << ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view text) {
    Separate();
    m_out << JsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::Value(const std::u16string& text) {
    return Value(ToUtf8(text));
}

JsonWriter& JsonWriter::Value(std::int64_t number) {
    Separate();
    m_out << number;
    return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
    Separate();
    m_out << (flag ? "true" : "false");
    return *this;
}

void JsonWriter::Finish() {
    m_out << '\n';
}

} // namespace gm::cli
