/*
 * Compares the size first and the content only when the sizes match, then passes the bytes to
 * WriteFileAtomically unless the file proved identical.
 */
#include "settings/SettingsFileWrite.h"

#include "base/AtomicFile.h"

namespace gm {

bool WriteSettingsFile(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == bytes.size() && !ec) {
        const auto existing = ReadFileBytes(path, bytes.size());
        if (existing && *existing == bytes) {
            return true;
        }
    }
    return WriteFileAtomically(path, bytes, error);
}

} // namespace gm
