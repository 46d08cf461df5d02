#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

// Replaces a settings file atomically, unless it already holds exactly these
// bytes: the deferred save rewrites six files after every change, and most of
// them have not changed, so this spares their flush to disk.
bool WriteSettingsFile(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);

} // namespace gm
