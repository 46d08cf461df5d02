#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gm {

// Reads the UTF-16LE line files every settings, language and macro file uses.
// The first two bytes are skipped whatever they hold (they are the byte-order
// mark of a file we wrote). Lines end at a single LF; a CR before it stays part
// of the line, and a line holding only the LF reads as the one-character text
// "\n" so that it is never empty and never holds "=". The last line needs no LF.
class Utf16LineReader {
public:
    explicit Utf16LineReader(std::string_view fileBytes);

    // Reads a regular file of at most `limit` bytes; nullopt when it cannot be read.
    static std::optional<Utf16LineReader> Open(const std::filesystem::path& path,
                                               std::size_t limit);

    // False when no line is left.
    bool ReadLine(std::u16string& line);

    // 1-based number of the line last returned by ReadLine.
    int LineNumber() const { return m_lineNumber; }

private:
    std::u16string m_text;
    std::size_t m_position = 0;
    int m_lineNumber = 0;
};

// Builds the bytes of a UTF-16LE line file: the byte-order mark FF FE first,
// then the text units exactly as given (no conversion, no CR).
class Utf16LineWriter {
public:
    Utf16LineWriter();

    void Write(std::u16string_view text);
    void WriteLine(std::u16string_view text);                           // text and LF
    void WritePair(std::u16string_view key, std::u16string_view value); // key=value LF

    const std::string& Bytes() const { return m_bytes; }

    // Replaces the file atomically; false (and the old file kept) on any error.
    bool Commit(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    std::string m_bytes;
};

// Why the bytes cannot be one of these files when the cause is their form
// rather than a damaged line: "it is empty", "it is UTF-8 text", "it is
// UTF-16BE text", "its lines end in CR LF"; empty when they look like UTF-16LE
// with LF line ends.
std::string DescribeForeignText(std::string_view fileBytes);

// Splits a pair line at the first "=". False when there is no "=", it is the
// first character (empty key) or the last one (empty value).
bool SplitPairLine(std::u16string_view line, std::u16string& key, std::u16string& value);

} // namespace gm
