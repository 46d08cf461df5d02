#include "base/Utf16LineFile.h"

#include "base/AtomicFile.h"

namespace gm {

Utf16LineReader::Utf16LineReader(std::string_view fileBytes) {
    // Units are little-endian pairs after the two skipped bytes; an odd last
    // byte is half a unit and cannot be text.
    const std::size_t start = fileBytes.size() >= 2 ? 2 : fileBytes.size();
    const std::size_t units = (fileBytes.size() - start) / 2;
    m_text.resize(units);
    for (std::size_t i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(fileBytes[start + 2 * i]);
        const auto hi = static_cast<unsigned char>(fileBytes[start + 2 * i + 1]);
        m_text[i] = static_cast<char16_t>(lo | (hi << 8));
    }
}

std::optional<Utf16LineReader> Utf16LineReader::open(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return Utf16LineReader(*bytes);
}

bool Utf16LineReader::readLine(std::u16string& line) {
    if (m_position >= m_text.size())
        return false;
    const std::size_t end = m_text.find(u'\n', m_position);
    if (end == std::u16string::npos) {
        line.assign(m_text, m_position);
        m_position = m_text.size();
    } else if (end == m_position) {
        line.assign(1, u'\n');
        m_position = end + 1;
    } else {
        line.assign(m_text, m_position, end - m_position);
        m_position = end + 1;
    }
    ++m_lineNumber;
    return true;
}

Utf16LineWriter::Utf16LineWriter() {
    m_bytes.assign("\xFF\xFE", 2);
}

void Utf16LineWriter::write(std::u16string_view text) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        m_bytes[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
        m_bytes[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

void Utf16LineWriter::writeLine(std::u16string_view text) {
    write(text);
    write(u"\n");
}

void Utf16LineWriter::writePair(std::u16string_view key, std::u16string_view value) {
    write(key);
    write(u"=");
    writeLine(value);
}

bool Utf16LineWriter::commit(const std::filesystem::path& path, std::string* error) const {
    return WriteFileAtomically(path, m_bytes, error);
}

bool SplitPairLine(std::u16string_view line, std::u16string& key, std::u16string& value) {
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos || eq == 0 || eq + 1 == line.size())
        return false;
    key.assign(line.substr(0, eq));
    value.assign(line.substr(eq + 1));
    return true;
}

} // namespace gm
