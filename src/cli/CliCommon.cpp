#include "cli/CliCommon.h"

#include "base/TextConvert.h"
#include "settings/UserData.h"

#include <cstdio>
#include <ostream>

namespace gm::cli {

bool ArgList::takeFlag(std::string_view name) {
    for (auto it = words_.begin(); it != words_.end(); ++it)
        if (*it == name) {
            words_.erase(it);
            return true;
        }
    return false;
}

std::optional<std::string> ArgList::takeValue(std::string_view name, bool* missingValue) {
    for (auto it = words_.begin(); it != words_.end(); ++it) {
        if (*it == name) {
            if (it + 1 == words_.end()) {
                words_.erase(it);
                if (missingValue)
                    *missingValue = true;
                return std::nullopt;
            }
            std::string value = *(it + 1);
            words_.erase(it, it + 2);
            return value;
        }
        if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 &&
            (*it)[name.size()] == '=') {
            std::string value = it->substr(name.size() + 1);
            words_.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ArgList::positional() const {
    std::vector<std::string> words;
    for (const auto& word : words_)
        if (word.rfind("--", 0) != 0)
            words.push_back(word);
    return words;
}

std::optional<std::string> ArgList::unknownOption() const {
    for (const auto& word : words_)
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
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_ << ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ << '{';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    first_.pop_back();
    out_ << '}';
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ << '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    first_.pop_back();
    out_ << ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    out_ << JsonQuote(name) << ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    out_ << JsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::value(const std::u16string& text) {
    return value(ToUtf8(text));
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    separate();
    out_ << number;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_ << (flag ? "true" : "false");
    return *this;
}

void JsonWriter::finish() {
    out_ << '\n';
}

} // namespace gm::cli
