#include "cli/CliCommon.h"

#include "base/TextConvert.h"
#include "settings/UserData.h"

#include <cstdio>
#include <ostream>

namespace gm::cli {

bool ArgList::takeFlag(std::string_view name) {
    for (auto it = m_words.begin(); it != m_words.end(); ++it)
        if (*it == name) {
            m_words.erase(it);
            return true;
        }
    return false;
}

std::optional<std::string> ArgList::takeValue(std::string_view name, bool* missingValue) {
    for (auto it = m_words.begin(); it != m_words.end(); ++it) {
        if (*it == name) {
            if (it + 1 == m_words.end()) {
                m_words.erase(it);
                if (missingValue)
                    *missingValue = true;
                return std::nullopt;
            }
            std::string value = *(it + 1);
            m_words.erase(it, it + 2);
            return value;
        }
        if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 &&
            (*it)[name.size()] == '=') {
            std::string value = it->substr(name.size() + 1);
            m_words.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ArgList::positional() const {
    std::vector<std::string> words;
    for (const auto& word : m_words)
        if (word.rfind("--", 0) != 0)
            words.push_back(word);
    return words;
}

std::optional<std::string> ArgList::unknownOption() const {
    for (const auto& word : m_words)
        if (word.rfind("--", 0) == 0)
            return word;
    return std::nullopt;
}

bool CliContext::openUserData(UserData& data, int* exitCode) const {
    UserDataOptions options;
    options.folder = dataDir;
    std::string error;
    if (OpenUserData(options, data, &error))
        return true;
    *exitCode = failure(error);
    return false;
}

int CliContext::usageError(const std::string& message) const {
    err << "gaming-mouse-ctl: " << message << "\nusage:\n";
    if (group)
        err << group->usage;
    return kExitUsage;
}

int CliContext::failure(const std::string& reason) const {
    err << "gaming-mouse-ctl: " << reason << "\n";
    return kExitFailed;
}

bool CliContext::expectWords(std::size_t count, std::vector<std::string>& words,
                             int* exitCode) const {
    if (const auto option = args.unknownOption()) {
        *exitCode = usageError("unknown option " + *option);
        return false;
    }
    words = args.positional();
    if (words.size() != count) {
        *exitCode = usageError(words.size() < count ? "missing arguments" : "too many arguments");
        return false;
    }
    return true;
}

std::optional<int> ParseProfileNumber(std::string_view text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '4')
        return text[0] - '0';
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

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out << ',';
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    m_out << '{';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    m_first.pop_back();
    m_out << '}';
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    m_out << '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    m_first.pop_back();
    m_out << ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    m_out << JsonQuote(name) << ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    m_out << JsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::value(const std::u16string& text) {
    return value(ToUtf8(text));
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    separate();
    m_out << number;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    m_out << (flag ? "true" : "false");
    return *this;
}

void JsonWriter::finish() {
    m_out << '\n';
}

} // namespace gm::cli
