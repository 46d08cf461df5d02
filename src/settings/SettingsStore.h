#pragma once

// The owning object of the settings: the window owns one, tests and the
// command-line tool make as many as they need.

#include "settings/SensorDpiTable.h"
#include "settings/SettingsModel.h"
#include "settings/StartupReport.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace gm {

class SettingsStore {
public:
    // userDataFolder is the data folder itself; its "config" subfolder holds the files.
    explicit SettingsStore(std::filesystem::path userDataFolder = {});

    std::filesystem::path UserDataFolder;
    // The pairs of config.ini. Its "CurrentProfile" is the only record of
    // which profile is current: read it with GetCurrentProfile or
    // CurrentProfile(), change it with SwitchProfile.
    AppConfigTable AppConfig;
    std::array<ProfileRecord, ProfileSlotCount> Profiles;
    std::uint16_t SensorId = 0x3395;
    SensorDpiTable DpiTable;
    // While a profile follows the program in front, the profile the user
    // chose (0..4); -1 otherwise. config.ini keeps it as "CurrentProfile",
    // so the next start begins with the user's profile, not a game's.
    int ChosenProfile = -1;

    std::filesystem::path ConfigFolder() const;
    std::filesystem::path ConfigFilePath() const; // config/config.ini

    // The current profile by "CurrentProfile" (already repaired to 0..4 on load).
    ProfileRecord& CurrentProfile();
    const ProfileRecord& CurrentProfile() const;
};

// Loads (or creates) config.ini and the five profile files of store.UserDataFolder
// and selects the sensor's DPI table; the report lists every file created,
// repaired or kept as .bad and every write that failed. The language is
// loaded before this (OpenUserData does both, and more).
StartupReport RunSettingsStartup(SettingsStore& store);

// Writes profile i to the path of "ProfileSlot<i>URL", for i = 0..4. Every
// file is attempted; false when any write failed (reasons in *error, one line each).
bool WriteAllProfileFiles(const SettingsStore& store, std::string* error = nullptr);

// Writes config.ini (the current profile included, or ChosenProfile while it
// is set) from store.AppConfig.
bool SaveConfigFile(const SettingsStore& store, std::string* error = nullptr);

// Writes config.ini and every profile, each file only when its bytes change;
// the folders they sit in are flushed once each, after the last file. The
// reasons of a failure go to *configError and *profileError.
bool SaveSettingsFiles(const SettingsStore& store, std::string* configError,
                       std::string* profileError);

// The mouse reports another sensor: remember it, give every profile the
// sensor's DPI defaults, write everything and select its table. The window
// then shows or hides the lift-off section by DpiTable.SensorFamilyFlag.
bool ChangeSensor(SettingsStore& store, std::uint16_t sensorId, std::string* error = nullptr);

} // namespace gm
