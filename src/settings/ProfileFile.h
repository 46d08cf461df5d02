#pragma once

// The ".psf" profile file: 87 lines read by position.

#include "settings/FileReadResult.h"
#include "settings/SensorDpiTable.h"
#include "settings/SettingsModel.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

inline constexpr int ProfileFileLineCount = 87;
inline constexpr std::size_t AllActionTextLength = 2688; // 336 actions of 8 hex digits
// Names are typed into a 32-character box; a file from elsewhere may hold a
// longer one, but one past this many characters is refused on import.
inline constexpr std::size_t kProfileNameLimit = 255;

// Parses file bytes into record. On failure record holds whatever was read
// before the failing line: parse into a scratch record and copy on success.
FileReadResult ParseProfile(std::string_view fileBytes, ProfileRecord& record);

// Opens the file for reading only and parses it into a scratch record;
// record changes only on success.
FileReadResult ReadProfileFile(ProfileRecord& record, const std::filesystem::path& file);

std::string SerializeProfile(const ProfileRecord& record);
bool WriteProfileFile(const ProfileRecord& record, const std::filesystem::path& file,
                      std::string* error = nullptr);

// Makes a loaded record safe to use as indexes; true when something changed.
// See the rule at the definition.
bool RepairProfileIndexes(ProfileRecord& record, const SensorDpiTable& table);

} // namespace gm
