#include "ImageNameScanner.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace gm::skintest {

namespace {

// A bare ".png" only appends an extension to a name built elsewhere (output
// files of review tools); it names no image by itself.
bool EndsWithImageSuffix(const std::string& text) {
    if (text.size() <= 4) {
        return false;
    }
    std::string suffix = text.substr(text.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".png" || suffix == ".bmp";
}

// A small lexer: enough of C++ to tell string literals from comments,
// character literals and digit separators.
class Lexer {
public:
    Lexer(std::string_view source, const std::string& file) : s_(source), file_(file) {}

    std::vector<ImageReference> Run() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
            } else if (StartsWith("//")) {
                while (i_ < s_.size() && s_[i_] != '\n') {
                    ++i_;
                }
            } else if (StartsWith("/*")) {
                SkipBlockComment();
            } else if (c == 'R' && i_ + 1 < s_.size() && s_[i_ + 1] == '"' &&
                       !PreviousIsIdentifier()) {
                ReadRawString();
            } else if (c == '"') {
                ReadString();
            } else if (c == '\'') {
                if (i_ > 0 && std::isdigit(static_cast<unsigned char>(s_[i_ - 1]))) {
                    ++i_; // digit separator
                } else {
                    SkipCharLiteral();
                }
            } else {
                ++i_;
            }
        }
        return std::move(found_);
    }

private:
    bool StartsWith(std::string_view token) const { return s_.substr(i_, token.size()) == token; }

    bool PreviousIsIdentifier() const {
        if (i_ == 0) {
            return false;
        }
        const char p = s_[i_ - 1];
        // u8R"...", LR"..." and friends are still raw strings.
        const bool prefix = p == '8' || p == 'u' || p == 'U' || p == 'L';
        return !prefix && (std::isalnum(static_cast<unsigned char>(p)) || p == '_');
    }

    void SkipBlockComment() {
        i_ += 2;
        while (i_ < s_.size() && !StartsWith("*/")) {
            line_ += s_[i_] == '\n';
            ++i_;
        }
        i_ = std::min(s_.size(), i_ + 2);
    }

    void SkipCharLiteral() {
        ++i_;
        while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') {
            i_ += s_[i_] == '\\' ? 2 : 1;
        }
        ++i_;
    }

    void ReadString() {
        const int line = line_;
        std::string text;
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') {
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
                text += s_[i_ + 1];
                i_ += 2;
            } else {
                text += s_[i_++];
            }
        }
        ++i_;
        Keep(text, line);
    }

    void ReadRawString() {
        const int line = line_;
        i_ += 2;
        std::string delimiter;
        while (i_ < s_.size() && s_[i_] != '(') {
            delimiter += s_[i_++];
        }
        const std::string end = ")" + delimiter + "\"";
        const size_t close = s_.find(end, i_);
        const size_t stop = close == std::string_view::npos ? s_.size() : close;
        const std::string text(s_.substr(i_ + 1, stop - i_ - 1));
        line_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        i_ = std::min(s_.size(), stop + end.size());
        Keep(text, line);
    }

    void Keep(const std::string& text, int line) {
        if (EndsWithImageSuffix(text)) {
            found_.push_back({text, file_, line});
        }
    }

    std::string_view s_;
    std::string file_;
    size_t i_ = 0;
    int line_ = 1;
    std::vector<ImageReference> found_;
};

bool IsSourceFile(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc";
}

} // namespace

std::vector<ImageReference> FindImageLiterals(std::string_view source, const std::string& file) {
    return Lexer(source, file).Run();
}

std::vector<ImageReference> ScanSourceTree(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        // The gallery names the review pictures it writes, not skin images.
        if (it->is_directory() && it->path().filename() == "gallery") {
            it.disable_recursion_pending();
            continue;
        }
        const auto& entry = *it;
        if (entry.is_regular_file() && IsSourceFile(entry.path())) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<ImageReference> all;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (ImageReference& ref : FindImageLiterals(text.str(), path.string())) {
            all.push_back(std::move(ref));
        }
    }
    return all;
}

std::string RelativeToSkins(const std::string& name) {
    const std::string prefix = "skins/";
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

std::string ImageNameProblem(const std::string& name) {
    if (name.find('\\') != std::string::npos) {
        return "uses backslashes; write image names with '/'";
    }
    if (name.find('%') != std::string::npos || name.find('{') != std::string::npos) {
        return "is a pattern; write every image name as a complete literal";
    }
    return {};
}

} // namespace gm::skintest
