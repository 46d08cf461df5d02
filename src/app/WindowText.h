#pragma once

#include <QString>
#include <string>

namespace gm {

// The system's texts (error messages, paths) as the window shows them:
// decoded as UTF-8 the way Qt decodes them everywhere else on screen.
inline std::u16string Utf16(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU16String();
}

inline std::u16string Utf16(const char* utf8) {
    return QString::fromUtf8(utf8).toStdU16String();
}

} // namespace gm
