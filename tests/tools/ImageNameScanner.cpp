/*
 * Finds the image file names written as string literals in C++ source and judges whether they can
 * be checked. ScanSourceTree collects and sorts the source files, then hands each text to
 * FindImageLiterals, which runs a fresh Lexer over it. The Lexer walks the text once with a shared
 * position and line counter, and its string readers pass each finished literal to Keep, which
 * drops those without an image suffix. RelativeToSkins and ImageNameProblem work on the resulting
 * names and hold no state.
 */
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
    // Also keeps the substr below in range. ".png" has four characters and is refused, while
    // "a.png" has five and goes on.
    if (text.size() <= 4) {
        return false;
    }
    std::string suffix = text.substr(text.size() - 4);
    // Lower-casing makes "A.PNG" count too. The unsigned char parameter matters because
    // std::tolower is undefined for negative values.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".png" || suffix == ".bmp";
}

// A small lexer: enough of C++ to tell string literals from comments,
// character literals and digit separators.
class Lexer {
public:
    // The source is held as a view, so it must outlive the lexer; the file name is copied.
    Lexer(std::string_view source, const std::string& file) : m_s(source), m_file(file) {}

    std::vector<ImageReference> Run() {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c == '\n') {
                ++m_line;
                ++m_i;
            } else if (StartsWith("//")) {
                // Stops on the newline without consuming it, so the main loop counts the line.
                while (m_i < m_s.size() && m_s[m_i] != '\n') {
                    ++m_i;
                }
            } else if (StartsWith("/*")) {
                SkipBlockComment();
            } else if (c == 'R' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '"' &&
                       !PreviousIsIdentifier()) {
                ReadRawString();
            } else if (c == '"') {
                ReadString();
            } else if (c == '\'') {
                // In 1'000 the quote follows a digit, so just the quote is skipped; treating it as
                // a character literal would swallow the code after it.
                if (m_i > 0 && std::isdigit(static_cast<unsigned char>(m_s[m_i - 1]))) {
                    ++m_i; // digit separator
                } else {
                    SkipCharLiteral();
                }
            } else {
                ++m_i;
            }
        }
        // Moves the results out, so one Lexer serves one Run.
        return std::move(m_found);
    }

private:
    bool StartsWith(std::string_view token) const { return m_s.substr(m_i, token.size()) == token; }

    // Tells a raw string's R from the last letter of a name: in FOOR"x" the character before R is
    // O, so the quote starts an ordinary string.
    bool PreviousIsIdentifier() const {
        if (m_i == 0) {
            return false;
        }
        const char p = m_s[m_i - 1];
        // u8R"...", LR"..." and friends are still raw strings.
        const bool prefix = p == '8' || p == 'u' || p == 'U' || p == 'L';
        return !prefix && (std::isalnum(static_cast<unsigned char>(p)) || p == '_');
    }

    void SkipBlockComment() {
        m_i += 2;
        while (m_i < m_s.size() && !StartsWith("*/")) {
            m_line += m_s[m_i] == '\n';
            ++m_i;
        }
        m_i = std::min(m_s.size(), m_i + 2);
    }

    void SkipCharLiteral() {
        ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != '\'' && m_s[m_i] != '\n') {
            // An escape takes two characters, so the quote in '\'' does not end the literal early.
            m_i += m_s[m_i] == '\\' ? 2 : 1;
        }
        ++m_i;
    }

    void ReadString() {
        const int line = m_line;
        std::string text;
        ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != '"' && m_s[m_i] != '\n') {
            if (m_s[m_i] == '\\' && m_i + 1 < m_s.size()) {
                // Drops the backslash and keeps the character after it, so a doubled backslash
                // becomes the single one ImageNameProblem looks for, and an escaped quote does not
                // end the string.
                text += m_s[m_i + 1];
                m_i += 2;
            } else {
                text += m_s[m_i++];
            }
        }
        ++m_i;
        Keep(text, line);
    }

    void ReadRawString() {
        const int line = m_line;
        m_i += 2;
        std::string delimiter;
        while (m_i < m_s.size() && m_s[m_i] != '(') {
            delimiter += m_s[m_i++];
        }
        // The closing mark repeats the delimiter: R"x(a.png)x" ends at )x" and not at the first
        // parenthesis.
        const std::string end = ")" + delimiter + "\"";
        const size_t close = m_s.find(end, m_i);
        const size_t stop = close == std::string_view::npos ? m_s.size() : close;
        // m_i stands on the opening parenthesis. For R"(a.png)" at position 0 it is 2 and stop is
        // 8, giving 8 - 2 - 1 = 5 characters from position 3.
        const std::string text(m_s.substr(m_i + 1, stop - m_i - 1));
        // The jump below passes these newlines unseen by the main loop, so they are counted here;
        // the reference keeps the line where the literal began.
        m_line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        m_i = std::min(m_s.size(), stop + end.size());
        Keep(text, line);
    }

    void Keep(const std::string& text, int line) {
        if (EndsWithImageSuffix(text)) {
            m_found.push_back({text, m_file, line});
        }
    }

    std::string_view m_s;
    std::string m_file;
    size_t m_i = 0;
    int m_line = 1;
    std::vector<ImageReference> m_found;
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
            // Must be called before the iterator advances, as it cancels the descent into the
            // directory it stands on.
            it.disable_recursion_pending();
            continue;
        }
        const auto& entry = *it;
        if (entry.is_regular_file() && IsSourceFile(entry.path())) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes the results repeatable.
    std::sort(files.begin(), files.end());
    std::vector<ImageReference> all;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The temporary source text is gone after the call, which is fine because references own
        // copies of their strings.
        for (ImageReference& ref : FindImageLiterals(text.str(), path.string())) {
            all.push_back(std::move(ref));
        }
    }
    return all;
}

std::string RelativeToSkins(const std::string& name) {
    const std::string prefix = "skins/";
    // Searching from position 0 matches the prefix at the start alone, so "mouse/skins/a.png"
    // stays unchanged.
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

std::string ImageNameProblem(const std::string& name) {
    if (name.find('\\') != std::string::npos) {
        return "uses backslashes; write image names with '/'";
    }
    // Covers placeholders such as %1 and {}, whose final name exists only at run time. A name that
    // also has a backslash has already been reported for that.
    if (name.find('%') != std::string::npos || name.find('{') != std::string::npos) {
        return "is a pattern; write every image name as a complete literal";
    }
    return {};
}

} // namespace gm::skintest
