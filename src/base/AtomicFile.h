#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gm {

// The whole file, opened for reading only; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Writes a temporary file in the same folder, flushes it to disk and renames it
// over the target, so a crash mid-write leaves the old file whole. False, with
// a reason in *error when given, if any step fails; the old file is then kept.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Keeps one generation of a file that failed to parse as "NAME.bad" before
// defaults replace it, so nothing the user made is deleted silently.
bool KeepAsBad(const std::filesystem::path& path);

} // namespace gm
