/*
 * Turns the bytes of a file of two-byte text units into lines and back, in little-endian order on
 * any host. Reading decodes the whole content once into a string, through which a position then
 * moves line by line. Writing collects encoded bytes in memory and passes them on in one piece, so
 * nothing reaches the disk before Commit. The check of a file's form stands apart: it looks at the
 * raw bytes first and uses the reader only to see how the first line ends.
 */
#include "base/Utf16LineFile.h"

#include "base/AtomicFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gm {

Utf16LineReader::Utf16LineReader(std::string_view fileBytes) {
    // Units are little-endian pairs after the two skipped bytes; an odd last
    // byte is half a unit and cannot be text.
    const std::size_t start = fileBytes.size() >= 2 ? 2 : fileBytes.size();
    // Seven bytes give (7 - 2) / 2 = 2 units and the last byte is dropped. With one byte start is
    // 1, so the subtraction cannot wrap and the text is empty.
    const std::size_t units = (fileBytes.size() - start) / 2;
    m_text.resize(units);
    if constexpr (std::endian::native == std::endian::little) {
        if (units > 0) { // an empty view may have no data at all
            std::memcpy(m_text.data(), fileBytes.data() + start, 2 * units);
        }
    } else {
        for (std::size_t i = 0; i < units; ++i) {
            const auto lo = static_cast<unsigned char>(fileBytes[start + 2 * i]);
            const auto hi = static_cast<unsigned char>(fileBytes[start + 2 * i + 1]);
            m_text[i] = static_cast<char16_t>(lo | (hi << 8));
        }
    }
}

std::optional<Utf16LineReader> Utf16LineReader::Open(const std::filesystem::path& path,
                                                     std::size_t limit) {
    auto bytes = ReadFileBytes(path, limit);
    if (!bytes) {
        return std::nullopt;
    }
    // The constructor copies the units into its own string, so the reader does not need these
    // bytes after the return.
    return Utf16LineReader(*bytes);
}

// For "a", LF, LF, "b" the calls give "a", "\n", "b" and then false. A final LF leaves the
// position at the end of the text, so no extra line follows it.
bool Utf16LineReader::ReadLine(std::u16string& line) {
    if (m_position >= m_text.size()) {
        return false;
    }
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

void Utf16LineWriter::Write(std::u16string_view text) {
    if constexpr (std::endian::native == std::endian::little) {
        // The units are already in file order: one copy, where a library of
        // several megabytes would otherwise be zeroed and then filled unit by unit.
        m_bytes.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    } else {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 2 * text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            m_bytes[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
            m_bytes[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
    }
}

void Utf16LineWriter::WriteLine(std::u16string_view text) {
    Write(text);
    Write(u"\n");
}

void Utf16LineWriter::WritePair(std::u16string_view key, std::u16string_view value) {
    Write(key);
    Write(u"=");
    WriteLine(value);
}

bool Utf16LineWriter::Commit(const std::filesystem::path& path, std::string* error) const {
    return WriteFileAtomically(path, m_bytes, error);
}

std::string DescribeForeignText(std::string_view bytes) {
    if (bytes.size() <= 2) {
        return "it is empty";
    }
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (at(0) == 0xFE && at(1) == 0xFF) {
        return "it is UTF-16BE text";
    }
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        return "it is UTF-8 text";
    }
    // Without a byte-order mark: text in the other forms shows in where the
    // zero bytes of its first characters fall.
    const std::size_t sample = std::min<std::size_t>(bytes.size(), 256);
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        if (at(i) == 0) {
            ++(i % 2 == 0 ? evenZeros : oddZeros);
        }
    }
    // With the mark FF FE the byte order is settled, so the guesses from zero bytes are skipped
    // and only the line end is examined.
    const bool littleEndian = at(0) == 0xFF && at(1) == 0xFE;
    if (!littleEndian) {
        if (evenZeros == 0 && oddZeros == 0 && at(0) >= 0x20 && at(0) < 0x7F) {
            return bytes.find("\r\n") != std::string_view::npos
                       ? "it is UTF-8 text with CR LF line ends"
                       : "it is UTF-8 text";
        }
        // ASCII characters in big-endian order have their zero byte first: "A=" is 00 41 00 3D,
        // two zeros at even places and none at odd ones.
        if (evenZeros > oddZeros) {
            return "it is UTF-16BE text";
        }
    }
    Utf16LineReader reader(bytes);
    std::u16string line;
    if (reader.ReadLine(line) && !line.empty() && line.back() == u'\r') {
        return "its lines end in CR LF";
    }
    return {};
}

bool SplitPairLine(std::u16string_view line, std::u16string& key, std::u16string& value) {
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos || eq == 0 || eq + 1 == line.size()) {
        return false;
    }
    // Reached only after the checks, so both outputs keep their old contents on failure. "a=b=c"
    // gives the key "a" and the value "b=c".
    key.assign(line.substr(0, eq));
    value.assign(line.substr(eq + 1));
    return true;
}

} // namespace gm
