#pragma once

// "config.ini": a "[Setting]" header and the 17 configuration pairs by position.

#include "settings/FileReadResult.h"
#include "settings/SettingsModel.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

// Parses file bytes into table. The table changes only when the whole file
// parses; a header-only file succeeds and changes nothing, and pairs beyond
// the last line read keep what they held.
FileReadResult ParseAppConfig(std::string_view fileBytes, AppConfigTable& table);

// Opens the file for reading only and parses it.
FileReadResult LoadAppConfig(AppConfigTable& table, const std::filesystem::path& file);

std::string SerializeAppConfig(const AppConfigTable& table);
bool SaveAppConfig(const AppConfigTable& table, const std::filesystem::path& file,
                   std::string* error = nullptr);

// Makes a loaded table safe to use as indexes; true when something changed.
// See the rule at the definition.
bool RepairAppConfig(AppConfigTable& table, const std::filesystem::path& userDataFolder);

struct RelocatedProfileSlot {
    int profile = 0;
    std::filesystem::path from;
    std::filesystem::path to;
};

// A copied or moved data folder keeps the old folder's profile paths: each
// slot whose file does not lie in this folder's "config" folder is pointed at
// the file of the same name there (a name another slot holds, or none, gives
// the slot's default name). Paths inside the folder stay exactly as written.
std::vector<RelocatedProfileSlot> RelocateProfileSlots(AppConfigTable& table,
                                                       const std::filesystem::path& userDataFolder);

} // namespace gm
